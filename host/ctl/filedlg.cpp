/*
 * filedlg.cpp -- WinFileDlg: the modal open and save-as dialog.
 *
 * The dialog shows a directory of its own (it never changes the process's
 * current drive or directory): its subdirectories, ".." and the drives in
 * one list, the files that match the patterns in another, and a name
 * field. It starts in the directory szFullFile names, else in the current
 * one; a last part of szFullFile with "*" or "?" gives the patterns
 * (separated by ";"), any other last part the name shown first. Without
 * patterns every file is listed.
 *
 * OK takes the name field: patterns replace the dialog's patterns, a
 * directory becomes the one shown, a file ends the dialog with its full
 * name ("X:\dir\name"). An open dialog only takes files that exist; a
 * save-as dialog takes any name in a directory that exists. What it does
 * not take sounds the alarm. Cancel, Esc and closing the dialog end it
 * with DID_CANCEL, as does the end of the session (WM_QUIT, which is then
 * posted again for the application's own loop).
 *
 * Tab and Shift+Tab move the focus among the name field, the two lists and
 * the buttons. A click on a file puts its name in the field, a double
 * click (or Enter) on a file takes it, on a directory or drive enters it.
 */
#include "ctl/filedlg.h"

#include "ctl/classes.h"
#include "ctl/fontinfo.h"
#include "pm/input/focus.h"
#include "pm/window/state.h"
#include "pm/window/thread.h"
#include "pm/window/window.h"

#include "os2dos.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace ctl {

namespace {

constexpr const char *dialogClass = "#filedlg";
constexpr ULONG labelName = 0x110, labelDirs = 0x111, labelFiles = 0x112;

struct ObserverSlot {
    FileDialogObserver fn = nullptr;
    void *context = nullptr;
};

/* The observer of every dialog the process shows. */
ObserverSlot &observer() { return pm::persistent<ObserverSlot>(); }

struct Dialog {
    bool save = false;
    ULONG drive = 3;                    /* 1 = A: */
    std::string dir;                    /* below the drive's root, "" for the root */
    std::vector<std::string> patterns;  /* empty: every file */
    bool done = false;
    LONG result = DID_CANCEL;
    std::string chosen;
};

/* The state a dialog's client keeps in its window word. */
Dialog *dialogOf(HWND client)
{
    return static_cast<Dialog *>(WinQueryWindowPtr(client, 0));
}

/* "X:" of a drive number. */
std::string driveName(ULONG drive)
{
    return std::string(1, char('A' + drive - 1)) + ":";
}

/* "X:\dir", or "X:\" for the root. */
std::string fullDir(const Dialog &d)
{
    return driveName(d.drive) + "\\" + d.dir;
}

/* The full name of a name in the dialog's directory. */
std::string inDir(const Dialog &d, const std::string &name)
{
    return d.dir.empty() ? fullDir(d) + name : fullDir(d) + "\\" + name;
}

/* Names and attributes of the entries that match spec. */
std::vector<std::pair<std::string, ULONG>> find(const std::string &spec, ULONG attrs)
{
    std::vector<std::pair<std::string, ULONG>> out;
    HDIR h = HDIR_CREATE;
    std::vector<char> buf(16 * 1024);
    ULONG count = 64;
    APIRET rc = DosFindFirst(spec.c_str(), &h, attrs, buf.data(), ULONG(buf.size()), &count, FIL_STANDARD);
    while (rc == NO_ERROR && count > 0) {
        size_t off = 0;
        for (ULONG i = 0; i < count; i++) {
            auto *f = reinterpret_cast<const FILEFINDBUF3 *>(buf.data() + off);
            out.emplace_back(std::string(f->achName, f->cchName), f->attrFile);
            if (!f->oNextEntryOffset)
                break;
            off += f->oNextEntryOffset;
        }
        count = 64;
        rc = DosFindNext(h, buf.data(), ULONG(buf.size()), &count);
    }
    if (h != HDIR_CREATE)
        DosFindClose(h);
    return out;
}

/* Whether a name is a pattern. */
bool hasWildcard(const std::string &s)
{
    return s.find_first_of("*?") != std::string::npos;
}

/* The patterns of a list separated by ";". */
std::vector<std::string> splitPatterns(const std::string &s)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(';', start);
        std::string p = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!p.empty())
            out.push_back(p);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

/* The patterns as the dialog shows them; "*" for none. */
std::string joinPatterns(const std::vector<std::string> &ps)
{
    std::string s;
    for (const std::string &p : ps)
        s += (s.empty() ? "" : ";") + p;
    return s.empty() ? "*" : s;
}

/* A name typed or given, as a drive and a path below its root (components
 * "." and ".." resolved, never above the root). False for a drive letter
 * that is no drive. */
bool resolve(const Dialog &d, std::string name, ULONG &drive, std::string &path)
{
    std::replace(name.begin(), name.end(), '/', '\\');
    drive = d.drive;
    std::string base = d.dir;
    if (name.size() >= 2 && name[1] == ':' && isalpha(static_cast<unsigned char>(name[0]))) {
        ULONG other = ULONG(toupper(static_cast<unsigned char>(name[0])) - 'A' + 1);
        if (other != d.drive) {
            char cur[CCHMAXPATH];
            ULONG len = sizeof cur;
            if (DosQueryCurrentDir(other, cur, &len) != NO_ERROR)
                return false;
            base = cur;
        }
        drive = other;
        name = name.substr(2);
    }
    if (!name.empty() && name[0] == '\\')
        base.clear();
    std::vector<std::string> parts;
    for (const std::string *s : {&base, &name}) {
        size_t start = 0;
        while (start <= s->size()) {
            size_t end = s->find('\\', start);
            std::string p = s->substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (p == "..") {
                if (!parts.empty())
                    parts.pop_back();
            } else if (!p.empty() && p != ".") {
                parts.push_back(p);
            }
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    path.clear();
    for (const std::string &p : parts)
        path += (path.empty() ? "" : "\\") + p;
    return true;
}

/* The attribute of a full name, or false when it does not exist. */
bool exists(const std::string &full, ULONG *attr)
{
    FILESTATUS3 st{};
    if (DosQueryPathInfo(full.c_str(), FIL_STANDARD, &st, sizeof st) != NO_ERROR)
        return false;
    *attr = st.attrFile;
    return true;
}

/* Lists the directory's subdirectories, the drives and the matching files. */
void refill(HWND client, Dialog &d)
{
    HWND dirs = WinWindowFromID(client, FDLG_DIRS), files = WinWindowFromID(client, FDLG_FILES);
    WinSendMsg(dirs, LM_DELETEALL, nullptr, nullptr);
    WinSendMsg(files, LM_DELETEALL, nullptr, nullptr);
    std::string spec = inDir(d, "*");
    std::set<std::string> subdirs, names;
    for (auto &[name, attr] : find(spec, FILE_DIRECTORY | FILE_READONLY | FILE_ARCHIVED | FILE_HIDDEN | FILE_SYSTEM))
        if ((attr & FILE_DIRECTORY) && name != "." && name != "..")
            subdirs.insert(name);
    std::vector<std::string> patterns = d.patterns.empty() ? std::vector<std::string>{"*"} : d.patterns;
    for (const std::string &p : patterns)
        for (auto &[name, attr] : find(inDir(d, p), FILE_READONLY | FILE_ARCHIVED | FILE_HIDDEN | FILE_SYSTEM))
            if (!(attr & FILE_DIRECTORY))
                names.insert(name);
    if (!d.dir.empty())
        WinSendMsg(dirs, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(".."));
    for (const std::string &s : subdirs)
        WinSendMsg(dirs, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(s.c_str()));
    ULONG current = 0, map = 0;
    DosQueryCurrentDisk(&current, &map);
    for (ULONG drive = 1; drive <= 26; drive++) {
        if (!(map & (1u << (drive - 1))))
            continue;
        std::string item = driveName(drive);
        item.insert(item.begin(), '[');
        item.push_back(']');
        WinSendMsg(dirs, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(item.c_str()));
    }
    for (const std::string &s : names)
        WinSendMsg(files, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(s.c_str()));
    WinSetWindowText(WinWindowFromID(client, FDLG_PATH), ("Directory: " + fullDir(d)).c_str());
    WinSetWindowText(WinWindowFromID(client, FDLG_FILTER), ("Files: " + joinPatterns(d.patterns)).c_str());
}

/* Shows another directory; false when it is not one. */
bool enter(HWND client, Dialog &d, ULONG drive, const std::string &path)
{
    Dialog probe = d;
    probe.drive = drive;
    probe.dir = path;
    ULONG attr = 0;
    if (!exists(fullDir(probe), &attr) || !(attr & FILE_DIRECTORY))
        return false;
    d.drive = drive;
    d.dir = path;
    refill(client, d);
    return true;
}

/* The name field's text without blanks around it. */
std::string fieldText(HWND client)
{
    char buf[CCHMAXPATH * 2];
    WinQueryWindowText(WinWindowFromID(client, FDLG_NAME), sizeof buf, buf);
    std::string s = buf;
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

/* OK: what the name field says decides. */
void accept(HWND client, Dialog &d)
{
    std::string text = fieldText(client);
    HWND field = WinWindowFromID(client, FDLG_NAME);
    ULONG drive;
    std::string path;
    if (text.empty() || !resolve(d, text, drive, path)) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return;
    }
    if (hasWildcard(text)) {
        size_t cut = text.find_last_of("\\/:");
        std::string where = cut == std::string::npos ? "" : text.substr(0, cut + 1);
        if (!where.empty()) {
            ULONG wd;
            std::string wp;
            if (!resolve(d, where, wd, wp) || !enter(client, d, wd, wp)) {
                WinAlarm(HWND_DESKTOP, WA_ERROR);
                return;
            }
        }
        d.patterns = splitPatterns(cut == std::string::npos ? text : text.substr(cut + 1));
        refill(client, d);
        WinSetWindowText(field, "");
        return;
    }
    Dialog target = d;
    target.drive = drive;
    target.dir = path;
    std::string full = fullDir(target);
    ULONG attr = 0;
    if (exists(full, &attr) && (attr & FILE_DIRECTORY)) {
        enter(client, d, drive, path);
        WinSetWindowText(field, "");
        return;
    }
    size_t slash = full.find_last_of('\\');
    ULONG parentAttr = 0;
    bool parentOk = exists(slash <= 2 ? full.substr(0, 3) : full.substr(0, slash), &parentAttr) &&
                    (parentAttr & FILE_DIRECTORY);
    bool fileOk = d.save ? parentOk : exists(full, &attr);
    if (!fileOk || path.empty() || full.size() >= CCHMAXPATH) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return;
    }
    d.chosen = full;
    d.result = DID_OK;
    d.done = true;
}

/* The selected item of a list, or "". */
std::string selectedItem(HWND list)
{
    LONG i = LONG(LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), nullptr)));
    if (i < 0)
        return {};
    char buf[CCHMAXPATH];
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), buf);
    return buf;
}

/* A list's LN_SELECT or LN_ENTER: a file goes to the name field (and is
 * taken on Enter); a directory or drive is entered on Enter. */
void listNotice(HWND client, Dialog &d, USHORT id, USHORT code)
{
    HWND list = WinWindowFromID(client, id);
    std::string item = selectedItem(list);
    if (item.empty())
        return;
    if (id == FDLG_FILES) {
        WinSetWindowText(WinWindowFromID(client, FDLG_NAME), item.c_str());
        if (code == LN_ENTER)
            accept(client, d);
        return;
    }
    if (code != LN_ENTER)
        return;
    if (item.size() == 4 && item[0] == '[' && item[2] == ':') {
        ULONG drive = ULONG(item[1] - 'A' + 1);
        char cur[CCHMAXPATH];
        ULONG len = sizeof cur;
        if (DosQueryCurrentDir(drive, cur, &len) != NO_ERROR || !enter(client, d, drive, cur))
            if (!enter(client, d, drive, ""))
                WinAlarm(HWND_DESKTOP, WA_ERROR);
        return;
    }
    ULONG drive;
    std::string path;
    if (!resolve(d, item, drive, path) || !enter(client, d, drive, path))
        WinAlarm(HWND_DESKTOP, WA_ERROR);
}

/* Moves the focus along the dialog's controls (step +1 or -1). */
void cycleFocus(HWND client, int step)
{
    const ULONG order[] = {FDLG_NAME, FDLG_DIRS, FDLG_FILES, DID_OK, DID_CANCEL};
    constexpr int n = sizeof order / sizeof order[0];
    int at = 0;
    for (int i = 0; i < n; i++)
        if (WinWindowFromID(client, order[i]) == WinQueryFocus(HWND_DESKTOP))
            at = i;
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(client, order[(at + step + n) % n]));
}

/* Ends the dialog's loop with an answer. */
void finish(Dialog &d, LONG result)
{
    d.result = result;
    d.done = true;
}

/* The window procedure of the dialog's client. */
MRESULT dialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Dialog *d = msg == WM_CREATE ? nullptr : dialogOf(hwnd);
    switch (msg) {
    case WM_CREATE:
        WinSetWindowPtr(hwnd, 0, mp1);
        return nullptr;
    case WM_PAINT: {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinQueryWindowRect(hwnd, &r);
        fill(hps, r, SYSCLR_DIALOGBACKGROUND);
        WinEndPaint(hps);
        return nullptr;
    }
    case WM_CONTROL:
        if (d)
            listNotice(hwnd, *d, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
        return nullptr;
    case WM_COMMAND:
        if (d && SHORT1FROMMP(mp1) == DID_OK)
            accept(hwnd, *d);
        else if (d && SHORT1FROMMP(mp1) == DID_CANCEL)
            finish(*d, DID_CANCEL);
        return nullptr;
    case WM_CLOSE:
        if (d)
            finish(*d, DID_CANCEL);
        return nullptr;
    case WM_CHAR: {
        USHORT fl = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
        if (!d || (fl & KC_KEYUP) || !(fl & KC_VIRTUALKEY))
            return MRFROMLONG(TRUE);
        if (vk == VK_ESC)
            finish(*d, DID_CANCEL);
        else if (vk == VK_NEWLINE || vk == VK_ENTER)
            accept(hwnd, *d);
        else if (vk == VK_TAB)
            cycleFocus(hwnd, 1);
        else if (vk == VK_BACKTAB)
            cycleFocus(hwnd, -1);
        return MRFROMLONG(TRUE);
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

/* Makes the dialog's windows; returns the frame. */
HWND build(HWND parent, HWND owner, const PFILEDLG fd, Dialog &d, const std::string &title, const std::string &name)
{
    FontInfo font;
    {
        HPS hps = WinGetPS(HWND_DESKTOP);
        font = FontInfo::of(hps);
        WinReleasePS(hps);
    }
    const LONG m = 10, lh = font.lineHeight, cx = 460, cy = 340;
    const LONG bx = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME), by = WinQuerySysValue(HWND_DESKTOP, SV_CYDLGFRAME);
    const LONG fx = cx + 2 * bx, fy = cy + 2 * by + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    LONG x = fd->x, y = fd->y;
    if (fd->fl & FDS_CENTER) {
        x = std::max<LONG>(0, (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - fx) / 2);
        y = std::max<LONG>(0, (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - fy) / 2);
    }
    FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 0, 0};
    HWND frame = WinCreateWindow(parent, WC_FRAME, title.c_str(), WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_SAVEBITS,
                                 x, y, fx, fy, owner, HWND_TOP, fd->usDlgId, &fcd, nullptr);
    if (!frame)
        return 0;
    HWND client = WinCreateWindow(frame, dialogClass, "", WS_VISIBLE | WS_CLIPCHILDREN, bx, by, cx, cy, frame,
                                  HWND_BOTTOM, FID_CLIENT, &d, nullptr);
    auto make = [&](PCSZ cls, const std::string &text, ULONG style, LONG l, LONG b, LONG w, LONG h, ULONG id) {
        return WinCreateWindow(client, cls, text.c_str(), WS_VISIBLE | style, l, b, w, h, client, HWND_TOP, id,
                               nullptr, nullptr);
    };
    LONG top = cy - m;
    make(WC_STATIC, "", SS_TEXT | DT_LEFT, m, top - lh, cx - 2 * m, lh, FDLG_PATH);
    top -= lh + 4;
    make(WC_STATIC, "", SS_TEXT | DT_LEFT, m, top - lh, cx - 2 * m, lh, FDLG_FILTER);
    top -= lh + 10;
    make(WC_STATIC, "File name:", SS_TEXT | DT_LEFT, m, top - lh, cx - 2 * m, lh, labelName);
    top -= lh + 2;
    HWND field = make(WC_ENTRYFIELD, "", ES_MARGIN, m, top - lh - 8, cx - 2 * m, lh + 8, FDLG_NAME);
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), nullptr);
    WinSetWindowText(field, name.c_str());
    top -= lh + 8 + 10;
    LONG half = (cx - 3 * m) / 2;
    make(WC_STATIC, "Directories:", SS_TEXT | DT_LEFT, m, top - lh, half, lh, labelDirs);
    make(WC_STATIC, "Files:", SS_TEXT | DT_LEFT, 2 * m + half, top - lh, half, lh, labelFiles);
    top -= lh + 2;
    const LONG btnH = lh + 12, btnW = 90, listBottom = m + btnH + m;
    make(WC_LISTBOX, "", 0, m, listBottom, half, top - listBottom, FDLG_DIRS);
    make(WC_LISTBOX, "", 0, 2 * m + half, listBottom, half, top - listBottom, FDLG_FILES);
    make(WC_BUTTON, fd->pszOKButton ? fd->pszOKButton : "OK", BS_PUSHBUTTON | BS_DEFAULT, m, m, btnW, btnH, DID_OK);
    make(WC_BUTTON, "Cancel", BS_PUSHBUTTON, 2 * m + btnW, m, btnW, btnH, DID_CANCEL);
    refill(client, d);
    WinSendMsg(frame, WM_UPDATEFRAME, nullptr, nullptr);
    return frame;
}

/* Where the dialog starts: the directory and the patterns or name of
 * szFullFile. */
std::string start(const PFILEDLG fd, Dialog &d)
{
    ULONG map = 0;
    DosQueryCurrentDisk(&d.drive, &map);
    char cur[CCHMAXPATH];
    ULONG len = sizeof cur;
    if (DosQueryCurrentDir(d.drive, cur, &len) == NO_ERROR)
        d.dir = cur;
    std::string given(fd->szFullFile, strnlen(fd->szFullFile, sizeof fd->szFullFile));
    size_t cut = given.find_last_of("\\/:");
    std::string last = cut == std::string::npos ? given : given.substr(cut + 1);
    if (cut != std::string::npos) {
        ULONG drive;
        std::string path;
        Dialog probe = d;
        ULONG attr = 0;
        if (resolve(d, given.substr(0, cut + 1), drive, path)) {
            probe.drive = drive;
            probe.dir = path;
            if (exists(fullDir(probe), &attr) && (attr & FILE_DIRECTORY)) {
                d.drive = drive;
                d.dir = path;
            }
        }
    }
    if (hasWildcard(last)) {
        d.patterns = splitPatterns(last);
        return {};
    }
    return last;
}

} // namespace

FileDialogObserver setFileDialogObserver(FileDialogObserver fn, void *context, void **previousContext)
{
    ObserverSlot old = observer();
    observer() = {fn, context};
    if (previousContext)
        *previousContext = old.context;
    return old.fn;
}

void registerFileDialogClass()
{
    pm::registerSystemClass(dialogClass, dialogProc, 0, 4);
}

} // namespace ctl

extern "C" HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild)
{
    using namespace ctl;
    if (!pfild || (pfild->cbSize != 328 && pfild->cbSize != sizeof(FILEDLG))) {
        pm::fail(PMERR_INVALID_PARAMETER);
        if (pfild) {
            pfild->lReturn = 0;
            pfild->lSRC = PMERR_INVALID_PARAMETER;
        }
        return NULLHANDLE;
    }
    pfild->lReturn = 0;
    pfild->lSRC = 0;
    if (!pm::currentQueue()) {
        pm::fail(PMERR_NO_MSG_QUEUE);
        pfild->lSRC = PMERR_NO_MSG_QUEUE;
        return NULLHANDLE;
    }
    Dialog d;
    d.save = (pfild->fl & FDS_SAVEAS_DIALOG) != 0;
    std::string name = start(pfild, d);
    std::string title = pfild->pszTitle ? pfild->pszTitle : d.save ? "Save As" : "Open";
    HWND parent = pm::findWindow(hwndParent) ? hwndParent : HWND_DESKTOP;
    HWND owner = pm::findWindow(hwndOwner) ? hwndOwner : NULLHANDLE;
    HWND frame = build(parent, owner, pfild, d, title, name);
    if (!frame) {
        pfild->lSRC = PMERR_INVALID_PARAMETER;
        return NULLHANDLE;
    }
    HWND client = WinWindowFromID(frame, FID_CLIENT);

    /* The owner's top-level window takes no input while the dialog runs. */
    pm::Window *top = pm::topLevelOf(pm::findWindow(owner));
    HWND disabled = top && top->hwnd != frame && WinIsWindowEnabled(top->hwnd) ? top->hwnd : 0;
    if (disabled)
        WinEnableWindow(disabled, FALSE);
    HWND prevFocus = pm::focusWindow();
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    HWND field = WinWindowFromID(client, FDLG_NAME);
    WinSetFocus(HWND_DESKTOP, field);
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, CCHMAXPATH), nullptr);

    if (observer().fn) {
        std::string answer;
        ULONG a = observer().fn(observer().context, frame, title.c_str(), &answer);
        if (a == DID_CANCEL) {
            finish(d, DID_CANCEL);
        } else if (a == DID_OK) {
            WinSetWindowText(field, answer.c_str());
            accept(client, d);
        }
    }
    QMSG m;
    while (!d.done) {
        if (!pm::findWindow(frame)) {
            finish(d, DID_CANCEL);
            break;
        }
        if (!WinGetMsg(0, &m, 0, 0, 0)) {
            WinPostMsg(0, WM_QUIT, m.mp1, m.mp2);
            fprintf(stderr, "%s: no answer\n", title.c_str());
            finish(d, DID_CANCEL);
            break;
        }
        WinDispatchMsg(0, &m);
    }
    if (disabled && pm::findWindow(disabled))
        WinEnableWindow(disabled, TRUE);
    if (pm::findWindow(frame))
        WinDestroyWindow(frame);
    if (prevFocus && pm::findWindow(prevFocus))
        WinSetFocus(HWND_DESKTOP, prevFocus);
    if (d.result == DID_OK) {
        memset(pfild->szFullFile, 0, sizeof pfild->szFullFile);
        memcpy(pfild->szFullFile, d.chosen.data(), std::min(d.chosen.size(), sizeof pfild->szFullFile - 1));
    }
    pfild->lReturn = d.result;
    return frame;
}
