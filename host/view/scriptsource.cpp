/*
 * scriptsource.cpp -- feeding input scripts to the desktop, and answering
 * dialogs for them.
 */
#include "view/scriptsource.h"

#include "ctl/filedlg.h"
#include "gpi/snapshot.h"
#include "os2dos.h"
#include "pm/clipboard/clipboard.h"
#include "pm/message/clock.h"
#include "pm/control/msgbox.h"
#include "pm/window/state.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace view {

namespace {

/* The MBID_* of a button name or number, or 0. */
ULONG buttonId(const std::string &text)
{
    static const struct {
        const char *name;
        ULONG id;
    } names[] = {{"ok", MBID_OK},       {"cancel", MBID_CANCEL}, {"abort", MBID_ABORT}, {"retry", MBID_RETRY},
                 {"ignore", MBID_IGNORE}, {"yes", MBID_YES},       {"no", MBID_NO}};
    for (auto &n : names)
        if (!strcasecmp(text.c_str(), n.name))
            return n.id;
    char *end = nullptr;
    unsigned long v = strtoul(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' && v >= MBID_OK && v <= MBID_NO ? ULONG(v) : 0;
}

/* The MBID_* of an answer that names one of the box's buttons, as a
 * person can only press those; else 0, and the script hears why. */
ULONG boxButton(HWND box, const std::string &text)
{
    ULONG id = buttonId(text);
    if (!id) {
        fprintf(stderr, "input script: \"%s\" is no message box answer\n", text.c_str());
        return 0;
    }
    if (!WinWindowFromID(WinWindowFromID(box, FID_CLIENT), id)) {
        fprintf(stderr, "input script: the message box has no button \"%s\"\n", text.c_str());
        return 0;
    }
    return id;
}

/* The clipboard identity of the program a script's clipboard line acts as. */
constexpr int scriptApp = 0x5343;

/* Another program puts CF_TEXT on the clipboard: the owner, if any, loses
 * it. False when the text could not be placed. */
bool putOnClipboard(const std::string &text)
{
    PVOID memory = nullptr;
    if (DosAllocSharedMem(&memory, nullptr, ULONG(text.size() + 1),
                          OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR) {
        fprintf(stderr, "input script: no memory for the clipboard's text\n");
        return false;
    }
    memcpy(memory, text.c_str(), text.size() + 1);
    int previous = pm::setClipboardApplication(scriptApp);
    WinOpenClipbrd(0);
    WinEmptyClipbrd(0);
    WinSetClipbrdData(0, reinterpret_cast<uintptr_t>(memory), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(0);
    pm::setClipboardApplication(previous);
    return true;
}

/* One line on standard error for a dialog the script answered. */
void logDialog(const char *kind, PCSZ title, const std::string &text, const std::string &answer)
{
    fprintf(stderr, "%s \"%s\": %s -> %s\n", kind, title ? title : "", text.c_str(), answer.c_str());
    fflush(stderr);
}

} // namespace

/* Registers the source with the wait and as the dialogs' observer. */
ScriptSource::ScriptSource()
{
    pm::addInputSource(this);
    pm::setMessageBoxObserver(boxShown, this);
    ctl::setFileDialogObserver(fileDialogShown, this);
}

ScriptSource &ScriptSource::get()
{
    /* Never destroyed: the wait may consult it while the process exits. */
    static ScriptSource *source = new ScriptSource;
    return *source;
}

void ScriptSource::append(std::string_view text, const std::string &origin)
{
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        lines_.push_back({std::string(line), origin, ++number});
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

/* Read with the C library's streams rather than the C++ ones: those would
   bring the C++ library's locale machinery into the host library, and its
   set-up into the start of every program. */
bool ScriptSource::appendFile(const char *path)
{
    FILE *in = std::fopen(path, "rb");
    if (!in)
        return false;
    std::string text;
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0)
        text.append(block, got);
    std::fclose(in);
    append(text, path);
    return true;
}

bool ScriptSource::pending() const
{
    return !lines_.empty() || !steps_.empty() || (until_ >= 0 && until_ > pm::nowMs());
}

void ScriptSource::reset()
{
    lines_.clear();
    steps_.clear();
    until_ = -1;
    gestureStart_ = 0;
    answer_.reset();
    box_ = fileDialog_ = 0;
    boxText_.clear();
}

/* Feeds the next step that makes input; lines are parsed as they are reached. */
bool ScriptSource::idle()
{
    for (;;) {
        if (until_ >= 0) {
            if (pm::nowMs() < until_)
                return false;
            until_ = -1;
        }
        while (steps_.empty()) {
            if (lines_.empty())
                return false;
            Line line = lines_.front();
            lines_.pop_front();
            std::vector<Step> steps;
            std::string error;
            if (!parseLine(line.text, steps, error)) {
                fprintf(stderr, "%s:%d: %s\n", line.origin.c_str(), line.number, error.c_str());
                continue;
            }
            steps_.insert(steps_.end(), steps.begin(), steps.end());
        }
        Step s = steps_.front();
        steps_.pop_front();
        if (run(s))
            return true;
    }
}

/* A running wait's rest; 0 while steps are left, so the wait comes back. */
int64_t ScriptSource::msUntilDue()
{
    if (until_ >= 0)
        return std::max<int64_t>(0, until_ - pm::nowMs());
    return steps_.empty() && lines_.empty() ? -1 : 0;
}

bool ScriptSource::run(const Step &s)
{
    switch (s.kind) {
    case Step::Kind::Move:
        pm::feedPointer(s.at);
        return true;
    case Step::Kind::Button:
        if (s.gestureMs == 0)
            gestureStart_ = ULONG(pm::nowMs());
        pm::feedButton(s.button, s.down, s.gestureMs < 0 ? 0 : gestureStart_ + ULONG(s.gestureMs));
        return true;
    case Step::Kind::Key:
        pm::feedKey(s.key);
        return true;
    case Step::Kind::Wait:
        until_ = pm::nowMs() + s.ms;
        return false;
    case Step::Kind::Snapshot:
        if (!gpi::writeScreenPng(s.text.c_str()))
            fprintf(stderr, "input script: cannot write snapshot \"%s\"\n", s.text.c_str());
        return false;
    case Step::Kind::Answer:
        return answer(s.text);
    case Step::Kind::Clipboard:
        return putOnClipboard(s.text);
    }
    return false;
}

bool ScriptSource::answer(const std::string &text)
{
    if (box_ && WinIsWindow(0, box_)) {
        ULONG id = boxButton(box_, text);
        if (!id)
            return false;
        char title[256] = "";
        WinQueryWindowText(box_, sizeof title, title);
        logDialog("message box", title, boxText_, text);
        return WinPostMsg(WinWindowFromID(box_, FID_CLIENT), WM_COMMAND, MPFROMSHORT(id),
                          MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    }
    if (fileDialog_ && WinIsWindow(0, fileDialog_)) {
        HWND client = WinWindowFromID(fileDialog_, FID_CLIENT);
        char title[256] = "";
        WinQueryWindowText(fileDialog_, sizeof title, title);
        logDialog("file dialog", title, "", text);
        bool cancel = !strcasecmp(text.c_str(), "cancel");
        if (!cancel)
            WinSetWindowText(WinWindowFromID(client, ctl::FDLG_NAME), text.c_str());
        return WinPostMsg(client, WM_COMMAND, MPFROMSHORT(cancel ? DID_CANCEL : DID_OK),
                          MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    }
    answer_ = text;
    return false;
}

/* A message box shows: the answer kept for it, if any. */
ULONG ScriptSource::boxShown(void *context, HWND box, PCSZ title, PCSZ text, ULONG)
{
    auto *self = static_cast<ScriptSource *>(context);
    self->box_ = box;
    self->boxText_ = text ? text : "";
    if (!self->answer_)
        return 0;
    std::string a = *self->answer_;
    self->answer_.reset();
    ULONG id = boxButton(box, a);
    if (!id)
        return 0;
    logDialog("message box", title, text ? text : "", a);
    return id;
}

/* A file dialog shows: the answer kept for it, if any. */
ULONG ScriptSource::fileDialogShown(void *context, HWND dialog, PCSZ title, std::string *name)
{
    auto *self = static_cast<ScriptSource *>(context);
    self->fileDialog_ = dialog;
    if (!self->answer_)
        return 0;
    std::string a = *self->answer_;
    self->answer_.reset();
    logDialog("file dialog", title, "", a);
    if (!strcasecmp(a.c_str(), "cancel"))
        return DID_CANCEL;
    *name = a;
    return DID_OK;
}

} // namespace view
