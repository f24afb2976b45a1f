/*
 * x11view.cpp -- the X11 view of the desktop.
 *
 * The view keeps a copy of what it last sent to the X window (`shown_`,
 * rows in framebuffer order, bottom first). Bringing the window up to date
 * compares the framebuffer with it row by row and sends each run of
 * changed rows, narrowed to the columns that changed, as one image.
 * Expose events are answered from the copy.
 */
#include "view/x11view.h"

#include "gpi/surface.h"
#include "pm/message/clock.h"
#include "pm/input/input.h"
#include "pm/input/pointer.h"
#include "pm/input/source.h"
#include "view/clipbridge.h"
#include "view/cp850.h"
#include "view/cursors.h"
#include "view/xlib.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace view {

namespace {

constexpr int64_t pushInterval = 50;   /* ms between updates while the application is busy */
constexpr uint32_t neverShown = 0xFF000000u;

/* Where a colour component sits in a pel of the visual. */
struct Channel {
    int shift = 0, bits = 0;
    explicit Channel(unsigned long mask = 0)
    {
        while (mask && !(mask & 1)) {
            mask >>= 1;
            shift++;
        }
        while (mask & 1) {
            mask >>= 1;
            bits++;
        }
    }
    unsigned long place(uint32_t v8) const
    {
        return bits >= 8 ? (unsigned long)v8 << (shift + bits - 8) : (unsigned long)(v8 >> (8 - bits)) << shift;
    }
};

struct KeyMap {
    KeySym sym;
    USHORT vk, ch;
};

constexpr KeyMap keyMap[] = {
    {XK_Return, VK_NEWLINE, '\r'}, {XK_KP_Enter, VK_ENTER, '\r'}, {XK_Tab, VK_TAB, '\t'},
    {XK_ISO_Left_Tab, VK_TAB, '\t'}, {XK_Escape, VK_ESC, 0x1B}, {XK_BackSpace, VK_BACKSPACE, 8},
    {XK_space, VK_SPACE, ' '}, {XK_Delete, VK_DELETE, 0}, {XK_KP_Delete, VK_DELETE, 0},
    {XK_Insert, VK_INSERT, 0}, {XK_KP_Insert, VK_INSERT, 0}, {XK_Home, VK_HOME, 0}, {XK_KP_Home, VK_HOME, 0},
    {XK_End, VK_END, 0}, {XK_KP_End, VK_END, 0}, {XK_Prior, VK_PAGEUP, 0}, {XK_KP_Prior, VK_PAGEUP, 0},
    {XK_Next, VK_PAGEDOWN, 0}, {XK_KP_Next, VK_PAGEDOWN, 0}, {XK_Left, VK_LEFT, 0}, {XK_KP_Left, VK_LEFT, 0},
    {XK_Right, VK_RIGHT, 0}, {XK_KP_Right, VK_RIGHT, 0}, {XK_Up, VK_UP, 0}, {XK_KP_Up, VK_UP, 0},
    {XK_Down, VK_DOWN, 0}, {XK_KP_Down, VK_DOWN, 0}, {XK_Shift_L, VK_SHIFT, 0}, {XK_Shift_R, VK_SHIFT, 0},
    {XK_Control_L, VK_CTRL, 0}, {XK_Control_R, VK_CTRL, 0}, {XK_Alt_L, VK_ALT, 0}, {XK_Alt_R, VK_ALT, 0},
    {XK_Meta_L, VK_ALT, 0}, {XK_Meta_R, VK_ALT, 0}, {XK_ISO_Level3_Shift, VK_ALTGRAF, 0},
    {XK_Mode_switch, VK_ALTGRAF, 0}, {XK_Pause, VK_PAUSE, 0}, {XK_Break, VK_BREAK, 0},
    {XK_Caps_Lock, VK_CAPSLOCK, 0}, {XK_Num_Lock, VK_NUMLOCK, 0}, {XK_Scroll_Lock, VK_SCRLLOCK, 0},
    {XK_Print, VK_PRINTSCRN, 0}, {XK_Clear, VK_CLEAR, 0},
};

/* A request the server refused (a clipboard requestor that went away
 * before its answer, ...): reported, and the view goes on. */
int reportError(Display *, XErrorEvent *e)
{
    fprintf(stderr, "OS2HOST_VIEW: the X server refused request %d.%d (error %d)\n", e->request_code,
            e->minor_code, e->error_code);
    return 0;
}

/* Set once the connection broke: nothing may speak to the server again,
 * the exit handlers that end the view included. */
bool connectionLost = false;

/* The connection broke: the process ends, as Xlib would end it, but
 * through the program's own exit, so that its exit handlers run. */
int lostServer(Display *)
{
    connectionLost = true;
    fprintf(stderr, "OS2HOST_VIEW: the connection to the X server is lost\n");
    exit(1);
}

class X11View final : public pm::InputSource {
public:
    explicit X11View(const Xlib &x) : x_(x) {}
    X11View(const X11View &) = delete;
    X11View &operator=(const X11View &) = delete;
    /* Closes the connection; the window goes with it. */
    ~X11View() override;
    bool open(const char *display);

    void descriptors(std::vector<pollfd> &fds) override;
    void ready(std::span<const pollfd> fds) override;
    bool idle() override;
    int64_t msUntilDue() override;

private:
    /* Handles the events Xlib has; true when one of them fed input. */
    bool drainEvents();
    bool handle(XEvent &e);
    bool key(XKeyEvent &e, bool up);
    /* Lets go of keys and buttons held when the window loses the focus. */
    void releaseHeld();
    void push();
    /* Sends a rectangle of `shown_` (X coordinates) to the window. */
    void put(int x, int y, int w, int h);
    void showPointer();

    const Xlib &x_;
    Display *dpy_ = nullptr;
    Window win_ = 0;
    GC gc_ = nullptr;
    Visual *visual_ = nullptr;
    int depth_ = 0;
    int w_ = 0, h_ = 0;
    bool direct_ = false;       /* pels go to X unchanged (32-bit 0x00RRGGBB) */
    Channel red_, green_, blue_;
    Atom wmDelete_ = 0;
    std::vector<uint32_t> shown_;
    int64_t lastPush_ = 0;
    std::string shape_;
    bool hidden_ = false;
    Cursor blank_ = 0;
    std::unique_ptr<ClipBridge> clip_;
};

/* Connects, makes and shows the window; false without a usable server. */
bool X11View::open(const char *display)
{
    x_.XSetErrorHandler(reportError);
    x_.XSetIOErrorHandler(lostServer);
    dpy_ = x_.XOpenDisplay(display);
    if (!dpy_)
        return false;
    int screen = DefaultScreen(dpy_);
    visual_ = DefaultVisual(dpy_, screen);
    depth_ = DefaultDepth(dpy_, screen);
    if (visual_->c_class != TrueColor && visual_->c_class != DirectColor) {
        x_.XCloseDisplay(dpy_);
        dpy_ = nullptr;
        return false;
    }
    red_ = Channel(visual_->red_mask);
    green_ = Channel(visual_->green_mask);
    blue_ = Channel(visual_->blue_mask);
    XImage *probe = x_.XCreateImage(dpy_, visual_, unsigned(depth_), ZPixmap, 0, nullptr, 1, 1, 32, 0);
    direct_ = probe && probe->bits_per_pixel == 32 && visual_->red_mask == 0xFF0000 &&
              visual_->green_mask == 0xFF00 && visual_->blue_mask == 0xFF && probe->byte_order == LSBFirst;
    if (probe)
        XDestroyImage(probe);

    const gpi::Surface &fb = gpi::screenSurface();
    w_ = fb.width;
    h_ = fb.height;
    shown_.assign(size_t(w_) * size_t(h_), neverShown);
    win_ = x_.XCreateSimpleWindow(dpy_, RootWindow(dpy_, screen), 0, 0, unsigned(w_), unsigned(h_), 0,
                                  BlackPixel(dpy_, screen), BlackPixel(dpy_, screen));
    XSizeHints *hints = x_.XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = w_;
    hints->min_height = hints->max_height = h_;
    x_.XSetWMNormalHints(dpy_, win_, hints);
    x_.XFree(hints);
    x_.XStoreName(dpy_, win_, "Desktop");
    wmDelete_ = x_.XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    x_.XSetWMProtocols(dpy_, win_, &wmDelete_, 1);
    x_.XSelectInput(dpy_, win_,
                    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                        KeyReleaseMask | FocusChangeMask);
    Bool detectable;
    x_.XkbSetDetectableAutoRepeat(dpy_, True, &detectable);
    gc_ = x_.XCreateGC(dpy_, win_, 0, nullptr);
    char none = 0;
    Pixmap empty = x_.XCreateBitmapFromData(dpy_, win_, &none, 1, 1);
    XColor black{};
    blank_ = x_.XCreatePixmapCursor(dpy_, empty, empty, &black, &black, 0, 0);
    x_.XFreePixmap(dpy_, empty);
    clip_ = std::make_unique<ClipBridge>(x_, dpy_, win_);
    x_.XMapWindow(dpy_, win_);
    showPointer();
    x_.XFlush(dpy_);
    return true;
}

X11View::~X11View()
{
    if (!dpy_)
        return;
    clip_.reset();
    x_.XFreeCursor(dpy_, blank_);
    x_.XFreeGC(dpy_, gc_);
    x_.XDestroyWindow(dpy_, win_);
    x_.XCloseDisplay(dpy_);
}

/* The connection's descriptor; a busy application is shown every pushInterval. */
void X11View::descriptors(std::vector<pollfd> &fds)
{
    if (pm::nowMs() - lastPush_ >= pushInterval)
        push();
    fds.push_back({ConnectionNumber(dpy_), POLLIN, 0});
}

void X11View::ready(std::span<const pollfd>)
{
    drainEvents();
}

/* Before the application waits: events, clipboard, screen and pointer. */
bool X11View::idle()
{
    bool fed = drainEvents();
    clip_->idle();
    push();
    showPointer();
    x_.XFlush(dpy_);
    return fed;
}

/* Events Xlib has read already cannot wake a poll: come back at once. */
int64_t X11View::msUntilDue()
{
    return x_.XQLength(dpy_) > 0 ? 0 : -1;
}

bool X11View::drainEvents()
{
    bool fed = false;
    while (x_.XPending(dpy_)) {
        XEvent e;
        x_.XNextEvent(dpy_, &e);
        fed |= handle(e);
    }
    return fed;
}

bool X11View::handle(XEvent &e)
{
    switch (e.type) {
    case Expose:
        put(e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height);
        return false;
    case MotionNotify:
        pm::feedPointer({e.xmotion.x, h_ - 1 - e.xmotion.y});
        return true;
    case ButtonPress:
    case ButtonRelease: {
        /* X's middle and right buttons are the desktop's third and second. */
        int b = e.xbutton.button == Button1 ? 1 : e.xbutton.button == Button3 ? 2 : e.xbutton.button == Button2 ? 3 : 0;
        if (!b)
            return false;
        pm::feedPointer({e.xbutton.x, h_ - 1 - e.xbutton.y});
        pm::feedButton(b, e.type == ButtonPress);
        return true;
    }
    case KeyPress:
    case KeyRelease:
        return key(e.xkey, e.type == KeyRelease);
    case FocusOut:
        releaseHeld();
        return true;
    case ClientMessage:
        if (Atom(e.xclient.data.l[0]) == wmDelete_) {
            WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
            return true;
        }
        return false;
    default:
        return clip_->handle(e);
    }
}

bool X11View::key(XKeyEvent &e, bool up)
{
    /* The character comes without the Control modifier: Ctrl+C carries "c". */
    XKeyEvent plain = e;
    plain.state &= ~ControlMask;
    char buf[8];
    KeySym sym = NoSymbol;
    int n = x_.XLookupString(&plain, buf, sizeof buf, &sym, nullptr);
    pm::KeyStroke k;
    k.up = up;
    const KeyMap *m = std::find_if(std::begin(keyMap), std::end(keyMap), [sym](const KeyMap &km) { return km.sym == sym; });
    if (m != std::end(keyMap)) {
        k.vk = m->vk;
        k.ch = m->ch;
    } else if (sym >= XK_F1 && sym <= XK_F24) {
        k.vk = USHORT(VK_F1 + (sym - XK_F1));
    } else {
        uint32_t cp = 0;
        if (n == 1 && static_cast<unsigned char>(buf[0]) >= 0x20)
            cp = static_cast<unsigned char>(buf[0]);
        else if (sym >= 0x20 && sym < 0x100)
            cp = uint32_t(sym);
        else if ((sym & 0xFF000000) == 0x01000000)
            cp = uint32_t(sym & 0xFFFFFF);
        k.ch = toCp850(cp);
    }
    if (!k.vk && !k.ch)
        return false;
    pm::feedKey(k);
    return true;
}

void X11View::releaseHeld()
{
    for (USHORT vk : {VK_SHIFT, VK_CTRL, VK_ALT, VK_ALTGRAF})
        if (WinGetPhysKeyState(HWND_DESKTOP, vk) & 0x8000) {
            pm::KeyStroke k;
            k.vk = vk;
            k.up = true;
            pm::feedKey(k);
        }
    for (int b = 1; b <= 3; b++)
        if (WinGetPhysKeyState(HWND_DESKTOP, VK_BUTTON1 + b - 1) & 0x8000)
            pm::feedButton(b, false);
}

/* Sends what changed in the framebuffer since it was last shown. */
void X11View::push()
{
    lastPush_ = pm::nowMs();
    const gpi::Surface &fb = gpi::screenSurface();
    size_t rowBytes = size_t(w_) * sizeof(uint32_t);
    int y = 0;
    while (y < h_) {
        if (!memcmp(fb.row(y), &shown_[size_t(y) * size_t(w_)], rowBytes)) {
            y++;
            continue;
        }
        /* A run of changed rows [y, end) and the columns that changed in it. */
        int end = y, left = w_, right = 0;
        while (end < h_) {
            const uint32_t *a = fb.row(end), *b = &shown_[size_t(end) * size_t(w_)];
            if (!memcmp(a, b, rowBytes))
                break;
            int l = 0, r = w_;
            while (a[l] == b[l])
                l++;
            while (a[r - 1] == b[r - 1])
                r--;
            left = std::min(left, l);
            right = std::max(right, r);
            memcpy(&shown_[size_t(end) * size_t(w_)], a, rowBytes);
            end++;
        }
        put(left, h_ - end, right - left, end - y);
        y = end;
    }
}

void X11View::put(int x, int y, int w, int h)
{
    x = std::clamp(x, 0, w_);
    y = std::clamp(y, 0, h_);
    w = std::min(w, w_ - x);
    h = std::min(h, h_ - y);
    if (w <= 0 || h <= 0)
        return;
    XImage *img = x_.XCreateImage(dpy_, visual_, unsigned(depth_), ZPixmap, 0, nullptr, unsigned(w), unsigned(h), 32, 0);
    if (!img)
        return;
    std::vector<char> data(size_t(img->bytes_per_line) * size_t(h));
    img->data = data.data();
    for (int r = 0; r < h; r++) {
        /* X row y + r is framebuffer row h_ - 1 - (y + r). */
        const uint32_t *src = &shown_[size_t(h_ - 1 - (y + r)) * size_t(w_) + size_t(x)];
        if (direct_) {
            auto *dst = reinterpret_cast<uint32_t *>(img->data + size_t(img->bytes_per_line) * size_t(r));
            for (int c = 0; c < w; c++)
                dst[c] = src[c] == neverShown ? 0 : src[c];
            continue;
        }
        for (int c = 0; c < w; c++) {
            uint32_t p = src[c] == neverShown ? 0 : src[c];
            XPutPixel(img, c, r, red_.place((p >> 16) & 0xFF) | green_.place((p >> 8) & 0xFF) | blue_.place(p & 0xFF));
        }
    }
    x_.XPutImage(dpy_, win_, gc_, img, 0, 0, x, y, unsigned(w), unsigned(h));
    img->data = nullptr;
    XDestroyImage(img);
}

/* Gives the window the cursor of the desktop's pointer. */
void X11View::showPointer()
{
    bool hidden = pm::pointerHidden();
    std::string shape = pm::pointerShape(WinQueryPointer(HWND_DESKTOP));
    if (hidden == hidden_ && shape == shape_ && !shape_.empty())
        return;
    hidden_ = hidden;
    shape_ = shape.empty() ? "arrow" : shape;
    if (hidden) {
        x_.XDefineCursor(dpy_, win_, blank_);
        return;
    }
    Cursor c = x_.XCreateFontCursor(dpy_, cursorGlyph(shape_));
    x_.XDefineCursor(dpy_, win_, c);
    x_.XFreeCursor(dpy_, c);
}

/* The open view, if any. */
X11View *&openView()
{
    static X11View *view = nullptr;
    return view;
}

} // namespace

bool startX11(const char *display, std::string *why)
{
    stopX11();
    const Xlib *x = xlib(why);
    if (!x)
        return false;
    auto v = std::make_unique<X11View>(*x);
    if (!v->open(display))
        return false;
    openView() = v.release();
    pm::addInputSource(openView());
    return true;
}

void stopX11()
{
    if (X11View *v = openView()) {
        pm::removeInputSource(v);
        openView() = nullptr;
        /* After a lost connection the process is ending: the view is left
         * as it is rather than closed through the broken connection. */
        if (!connectionLost)
            delete v;
    }
}

} // namespace view
