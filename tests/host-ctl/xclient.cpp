/*
 * xclient.cpp -- the tests' own X connection (libxcb).
 */
#include "xclient.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// Opens a connection to an X server, looks up windows, pels and keycodes over it, and sends
// made-up input to a window. The constructor stores the first screen's root window in root_, which
// ok() tests, desktopView() searches below and the events name as their root. Each look-up waits
// at once for its reply, while input goes out as events without one. The xcb connection is kept in
// this struct so that the header needs no xcb type.
struct XClient::Connection {
    xcb_connection_t *c;
};

namespace {

template <class T> using Reply = std::unique_ptr<T, decltype(&free)>;

template <class E> void sendEvent(xcb_connection_t *c, xcb_window_t w, const E *e)
{
    // xcb_send_event reads 32 bytes from the pointer, the fixed size of a core X event, so a
    // shorter struct would be read past its end.
    static_assert(sizeof(E) == 32);
    // With an event mask of 0 the server delivers to the client that created the window, whatever
    // events it selected.
    xcb_send_event(c, 0, w, 0, reinterpret_cast<const char *>(e));
    xcb_flush(c);
}

} // namespace

XClient::XClient(const std::string &display) : c_(new Connection{xcb_connect(display.c_str(), nullptr)})
{
    // xcb_connect returns an object even when it fails, so the error state is asked for instead;
    // on failure root_ stays 0.
    if (!xcb_connection_has_error(c_->c))
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_->c)).data->root;
}

XClient::~XClient()
{
    xcb_disconnect(c_->c);
    delete c_;
}

uint32_t XClient::desktopView()
{
    xcb_connection_t *c = c_->c;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root_), nullptr), free);
    if (!tree)
        return 0;
    const xcb_window_t *kids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); i++) {
        Reply<xcb_get_property_reply_t> name(
            xcb_get_property_reply(c, xcb_get_property(c, 0, kids[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64),
                                   nullptr),
            free);
        // The property value has no terminating NUL, so its length must bound the string.
        if (name && std::string(static_cast<const char *>(xcb_get_property_value(name.get())),
                                size_t(xcb_get_property_value_length(name.get()))) == "Desktop")
            return kids[i];
    }
    return 0;
}

uint32_t XClient::pel(uint32_t window, int x, int y)
{
    xcb_connection_t *c = c_->c;
    Reply<xcb_get_image_reply_t> img(
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(x), int16_t(y), 1, 1, ~0u),
                            nullptr),
        free);
    if (!img || xcb_get_image_data_length(img.get()) < 4)
        return ~0u;
    uint32_t p;
    memcpy(&p, xcb_get_image_data(img.get()), 4);
    // Clearing the top byte also keeps a real pel from equalling the ~0 that reports failure.
    return p & 0xFFFFFF;
}

void XClient::button(uint32_t window, bool down, uint8_t detail, int x, int y)
{
    xcb_button_press_event_t e{};
    e.response_type = down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
    e.detail = detail;
    e.root = root_;
    e.event = window;
    e.event_x = e.root_x = int16_t(x);
    e.event_y = e.root_y = int16_t(y);
    e.same_screen = 1;
    sendEvent(c_->c, window, &e);
}

void XClient::keyDown(uint32_t window, uint8_t keycode)
{
    xcb_key_press_event_t e{};
    e.response_type = XCB_KEY_PRESS;
    e.detail = keycode;
    e.root = root_;
    e.event = window;
    e.same_screen = 1;
    sendEvent(c_->c, window, &e);
}

uint8_t XClient::keycodeOf(uint32_t sym)
{
    xcb_connection_t *c = c_->c;
    const xcb_setup_t *setup = xcb_get_setup(c);
    uint8_t first = setup->min_keycode, count = uint8_t(setup->max_keycode - first + 1);
    Reply<xcb_get_keyboard_mapping_reply_t> map(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr), free);
    if (!map)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
    // Every keycode owns keysyms_per_keycode entries in a row: with 7 of them and first 8, k = 2
    // reads syms[14] for keycode 10.
    for (int k = 0; k < count; k++)
        if (syms[k * map->keysyms_per_keycode] == sym)
            return uint8_t(first + k);
    return 0;
}
