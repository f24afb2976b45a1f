/*
 * clipbridge.cpp -- exchanging clipboard text with other X clients.
 *
 * Another client's CLIPBOARD is looked at, at most every 250 ms while the
 * application waits: its TIMESTAMP tells whether the text changed, and
 * only then is the text itself asked for (UTF8_STRING, else STRING). A
 * client that does not answer within 2 s is asked again later.
 */
#include "view/clipbridge.h"

#include "gpi/codepage.h"
#include "os2dos.h"
#include "os2pm.h"
#include "pm/clipboard/clipboard.h"
#include "pm/message/clock.h"
#include "view/cp850.h"

#include <X11/Xatom.h>

#include <cstring>

namespace view {

namespace {

/* The bridge's application identity on the desktop clipboard. */
constexpr int bridgeApp = 0x5831;
constexpr int64_t askInterval = 250;
/* A conversion not answered by then is given up (its owner may have gone
 * without a word), so that the next look can start. */
constexpr int64_t giveUpAfter = 2000;

/* Desktop text (code page 850, CR LF) as UTF-8 (or Latin-1, where what
 * lies outside it becomes "?") with LF. */
std::string toX(const std::string &s, bool utf8)
{
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        uint32_t cp = c < 0x80 ? c : gpi::toUnicode(c, 850);
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (!utf8) {
            out.push_back(cp < 0x100 ? char(cp) : '?');
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

/* X text (UTF-8, or Latin-1 when !utf8) as desktop text; characters the
 * code page lacks become "?". */
std::string fromX(const unsigned char *p, size_t n, bool utf8)
{
    std::string out;
    for (size_t i = 0; i < n;) {
        uint32_t cp = p[i];
        size_t len = 1;
        if (utf8 && cp >= 0xC0) {
            len = cp >= 0xF0 ? 4 : cp >= 0xE0 ? 3 : 2;
            if (i + len > n) {
                len = 1;
            } else {
                cp &= 0xFF >> (len + 1);
                for (size_t k = 1; k < len; k++)
                    cp = (cp << 6) | (p[i + k] & 0x3F);
            }
        }
        i += len;
        if (cp == '\n')
            out += "\r\n";
        else if (cp == '\t' || cp >= 0x20)
            out.push_back(cp < 0x7F ? char(cp) : toCp850(cp) ? char(toCp850(cp)) : '?');
    }
    return out;
}

} // namespace

ClipBridge::ClipBridge(const Xlib &x, Display *dpy, Window win) : x_(x), dpy_(dpy), win_(win)
{
    clipboard_ = x_.XInternAtom(dpy, "CLIPBOARD", False);
    targets_ = x_.XInternAtom(dpy, "TARGETS", False);
    utf8_ = x_.XInternAtom(dpy, "UTF8_STRING", False);
    text_ = x_.XInternAtom(dpy, "TEXT", False);
    timestamp_ = x_.XInternAtom(dpy, "TIMESTAMP", False);
    property_ = x_.XInternAtom(dpy, "OS2HOST_CLIPBOARD", False);
    seenSerial_ = pm::clipboardSerial();
}

void ClipBridge::idle()
{
    unsigned long serial = pm::clipboardSerial();
    if (serial != seenSerial_) {
        seenSerial_ = serial;
        ULONG info;
        if (pm::clipboardChanger() != bridgeApp && WinQueryClipbrdFmtInfo(0, CF_TEXT, &info)) {
            x_.XSetSelectionOwner(dpy_, clipboard_, win_, CurrentTime);
            owned_ = x_.XGetSelectionOwner(dpy_, clipboard_) == win_;
            fetched_.clear();
        }
    }
    if (pm::nowMs() - lastAsked_ < (asking_ ? giveUpAfter : askInterval))
        return;
    lastAsked_ = pm::nowMs();
    asking_ = false;
    Window owner = x_.XGetSelectionOwner(dpy_, clipboard_);
    if (owner == None || owner == win_)
        return;
    owned_ = false;
    ask(owner == foreign_ ? timestamp_ : utf8_);
    if (owner != foreign_) {
        foreign_ = owner;
        foreignTime_ = 0;
    }
}

void ClipBridge::ask(Atom target)
{
    asking_ = true;
    lastAsked_ = pm::nowMs();
    x_.XConvertSelection(dpy_, clipboard_, target, property_, win_, CurrentTime);
}

bool ClipBridge::handle(XEvent &e)
{
    switch (e.type) {
    case SelectionRequest:
        serve(e.xselectionrequest);
        return true;
    case SelectionClear:
        if (e.xselectionclear.selection == clipboard_) {
            owned_ = false;
            lastAsked_ = 0;     /* look at the new owner's text soon */
        }
        return true;
    case SelectionNotify:
        received(e.xselection);
        return true;
    default:
        return false;
    }
}

std::string ClipBridge::desktopText()
{
    int app = pm::setClipboardApplication(bridgeApp);
    std::string text;
    WinOpenClipbrd(0);
    if (auto *p = reinterpret_cast<const char *>(WinQueryClipbrdData(0, CF_TEXT)))
        text = p;
    WinCloseClipbrd(0);
    pm::setClipboardApplication(app);
    return text;
}

void ClipBridge::setDesktopText(const std::string &text)
{
    PVOID mem = nullptr;
    if (DosAllocSharedMem(&mem, nullptr, ULONG(text.size() + 1), OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE))
        return;
    memcpy(mem, text.c_str(), text.size() + 1);
    int app = pm::setClipboardApplication(bridgeApp);
    WinOpenClipbrd(0);
    WinEmptyClipbrd(0);
    if (!WinSetClipbrdData(0, uintptr_t(mem), CF_TEXT, CFI_POINTER))
        DosFreeMem(mem);
    WinSetClipbrdOwner(0, NULLHANDLE);
    WinCloseClipbrd(0);
    pm::setClipboardApplication(app);
    seenSerial_ = pm::clipboardSerial();
}

/* Answers another client's request for CLIPBOARD while the view holds it. */
void ClipBridge::serve(const XSelectionRequestEvent &rq)
{
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = rq.display;
    reply.requestor = rq.requestor;
    reply.selection = rq.selection;
    reply.target = rq.target;
    reply.time = rq.time;
    Atom property = rq.property != None ? rq.property : rq.target;
    reply.property = None;
    if (rq.selection == clipboard_ && owned_) {
        if (rq.target == targets_) {
            Atom list[] = {targets_, utf8_, XA_STRING, text_};
            x_.XChangeProperty(dpy_, rq.requestor, property, XA_ATOM, 32, PropModeReplace,
                               reinterpret_cast<unsigned char *>(list), 4);
            reply.property = property;
        } else if (rq.target == utf8_ || rq.target == XA_STRING || rq.target == text_) {
            std::string s = toX(desktopText(), rq.target != XA_STRING);
            Atom type = rq.target == XA_STRING ? XA_STRING : utf8_;
            x_.XChangeProperty(dpy_, rq.requestor, property, type, 8, PropModeReplace,
                               reinterpret_cast<const unsigned char *>(s.data()), int(s.size()));
            reply.property = property;
        }
    }
    x_.XSendEvent(dpy_, rq.requestor, False, 0, reinterpret_cast<XEvent *>(&reply));
    x_.XFlush(dpy_);
}

/* The answer to a conversion the bridge asked for: a timestamp, or text. */
void ClipBridge::received(const XSelectionEvent &ev)
{
    if (ev.selection != clipboard_ || !asking_)
        return;
    asking_ = false;
    if (ev.property == None) {
        /* Without UTF-8 the text may still come as Latin-1. */
        if (ev.target == utf8_)
            ask(XA_STRING);
        else if (ev.target == timestamp_)
            ask(utf8_);
        return;
    }
    Atom type = None;
    int format = 0;
    unsigned long n = 0, left = 0;
    unsigned char *data = nullptr;
    if (x_.XGetWindowProperty(dpy_, win_, property_, 0, 0x1000000, True, AnyPropertyType, &type, &format, &n, &left,
                              &data) != Success)
        return;
    if (ev.target == timestamp_) {
        Time t = format == 32 && n >= 1 ? Time(reinterpret_cast<unsigned long *>(data)[0]) : 0;
        /* Unchanged text is not fetched again. */
        if (t == 0 || t != foreignTime_) {
            foreignTime_ = t;
            ask(utf8_);
        }
    } else if (format == 8) {
        std::string text = fromX(data, n, ev.target == utf8_);
        if (text != fetched_) {
            fetched_ = text;
            setDesktopText(text);
        }
    }
    if (data)
        x_.XFree(data);
}

} // namespace view
