/*
 * clipbridge.h -- text between the desktop clipboard and the X CLIPBOARD
 * selection, for the X11 view.
 *
 * When a desktop application puts text (CF_TEXT) on the clipboard, the
 * view's window takes the CLIPBOARD selection and serves it from the
 * desktop clipboard (rendering delayed data as the clipboard does). When
 * another X client holds CLIPBOARD and its text changes, the bridge puts
 * that text on the desktop clipboard as an application of its own, so the
 * desktop owner loses its ownership as with any other program. Line ends
 * are CR LF on the desktop and LF in X; text is code page 850 on the
 * desktop and UTF-8 in X.
 */
#ifndef VIEW_CLIPBRIDGE_H
#define VIEW_CLIPBRIDGE_H

#include "view/xlib.h"

#include <cstdint>
#include <string>

namespace view {

class ClipBridge {
public:
    ClipBridge(const Xlib &x, Display *dpy, Window win);

    /* Looks at both clipboards when the application is about to wait. */
    void idle();
    /* Handles selection events; false for other events. Never feeds input. */
    bool handle(XEvent &e);

private:
    /* Asks the owner of CLIPBOARD for it as target, into property_. */
    void ask(Atom target);
    void serve(const XSelectionRequestEvent &rq);
    void received(const XSelectionEvent &ev);
    /* The desktop clipboard's text, as the bridge's application reads it. */
    std::string desktopText();
    void setDesktopText(const std::string &text);

    const Xlib &x_;
    Display *dpy_;
    Window win_;
    Atom clipboard_, targets_, utf8_, text_, timestamp_, property_;
    unsigned long seenSerial_ = 0;
    bool owned_ = false;
    Window foreign_ = 0;        /* the other client that held CLIPBOARD when last asked */
    Time foreignTime_ = 0;      /* when it took it */
    int64_t lastAsked_ = 0;     /* when the last conversion was asked for */
    bool asking_ = false;       /* a conversion is under way */
    std::string fetched_;       /* the text last taken from another client */
};

} // namespace view

#endif
