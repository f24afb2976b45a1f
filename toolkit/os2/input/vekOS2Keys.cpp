// Keyboard mapping between the port's key events and X: keycodes are
// character codes (1 to 255) or PM virtual keys (VEK_OS2_VK_BASE + the
// virtual key), keysyms are X keysyms, and the modifier map names the keys
// behind the port's modifier bits.
#include "vekOS2Int.h"

#include <algorithm>
#include <cstring>

namespace {

struct KeyRow {
    USHORT vk;
    KeySym keysym;
};

// Virtual keys and their keysyms, searched in this order (so Return maps
// back to VK_NEWLINE, not VK_ENTER).
const KeyRow keyTable[] = {
    {VK_BREAK, XK_Cancel},      {VK_BACKSPACE, XK_BackSpace}, {VK_TAB, XK_Tab},
    {VK_CLEAR, XK_Clear},       {VK_NEWLINE, XK_Return},      {VK_ENTER, XK_Return},
    {VK_SHIFT, XK_Shift_L},     {VK_CTRL, XK_Control_L},      {VK_ALT, XK_Alt_L},
    {VK_ALTGRAF, XK_Alt_R},     {VK_PAUSE, XK_Pause},         {VK_CAPSLOCK, XK_Caps_Lock},
    {VK_ESC, XK_Escape},        {VK_SPACE, XK_space},         {VK_PAGEUP, XK_Prior},
    {VK_PAGEDOWN, XK_Next},     {VK_END, XK_End},             {VK_HOME, XK_Home},
    {VK_LEFT, XK_Left},         {VK_UP, XK_Up},               {VK_RIGHT, XK_Right},
    {VK_DOWN, XK_Down},         {VK_PRINTSCRN, XK_Print},     {VK_INSERT, XK_Insert},
    {VK_DELETE, XK_Delete},     {VK_F1, XK_F1},               {VK_F2, XK_F2},
    {VK_F3, XK_F3},             {VK_F4, XK_F4},               {VK_F5, XK_F5},
    {VK_F6, XK_F6},             {VK_F7, XK_F7},               {VK_F8, XK_F8},
    {VK_F9, XK_F9},             {VK_F10, XK_F10},             {VK_F11, XK_F11},
    {VK_F12, XK_F12},           {VK_F13, XK_F13},             {VK_F14, XK_F14},
    {VK_F15, XK_F15},           {VK_F16, XK_F16},             {VK_F17, XK_F17},
    {VK_F18, XK_F18},           {VK_F19, XK_F19},             {VK_F20, XK_F20},
    {VK_F21, XK_F21},           {VK_F22, XK_F22},             {VK_F23, XK_F23},
    {VK_F24, XK_F24},           {VK_NUMLOCK, XK_Num_Lock},    {VK_SCRLLOCK, XK_Scroll_Lock},
};

// The keys behind the modifier bits, Shift to Mod5 (0: none).
const KeyCode modifierKeys[8] = {
    VEK_OS2_VK_KEYCODE(VK_SHIFT),   VEK_OS2_VK_KEYCODE(VK_CAPSLOCK),
    VEK_OS2_VK_KEYCODE(VK_CTRL),    VEK_OS2_VK_KEYCODE(VK_NUMLOCK),
    VEK_OS2_VK_KEYCODE(VK_F10),     VEK_OS2_VK_KEYCODE(VK_SCRLLOCK),
    VEK_OS2_VK_KEYCODE(VK_ALT),     0,
};

}  // namespace

extern "C" {

// The characters of a key event, at most bytesBuffer of them.  Events made
// by the port carry what was typed (keysym NoSymbol); any other key event
// gives the keysym of its keycode as one character when it is 1 to 255.
int XLookupString(XKeyEvent *event, char *bufferReturn, int bytesBuffer, KeySym *keysymReturn,
                  XComposeStatus *statusInOut)
{
    if (bufferReturn == nullptr || bytesBuffer <= 0) {
        return 0;
    }
    if (event->send_event == VEK_OS2_KEY_EVENT) {
        auto *key = reinterpret_cast<VekOS2KeyEvent *>(event);
        int count = std::min({key->nchars, bytesBuffer, 4});
        if (count <= 0) {
            return 0;
        }
        memcpy(bufferReturn, key->trans_chars, static_cast<size_t>(count));
        if (keysymReturn != nullptr) {
            *keysymReturn = NoSymbol;
        }
        return count;
    }
    int index = ((event->state & ShiftMask) ? 1 : 0) + ((event->state & Mod1Mask) ? 2 : 0);
    KeySym keysym = XKeycodeToKeysym(event->display, event->keycode, index);
    if (keysym >= 1 && keysym <= 255) {
        bufferReturn[0] = static_cast<char>(keysym);
        return 1;
    }
    return 0;
}

// Character codes 32 to 255 are their own keysyms; virtual keys map through
// the key table; anything else is NoSymbol.  The index is not used.
KeySym XKeycodeToKeysym(Display *display, unsigned int keycode, int index)
{
    if (keycode >= VEK_OS2_VK_BASE) {
        for (const KeyRow &row : keyTable) {
            if (VEK_OS2_VK_KEYCODE(row.vk) == keycode) {
                return row.keysym;
            }
        }
        return NoSymbol;
    }
    if (keycode >= 32 && keycode <= 255) {
        return keycode;
    }
    return NoSymbol;
}

// The keycode of a keysym: 32 to 255 themselves, others the first virtual
// key with that keysym; 0 when there is none.
KeyCode XKeysymToKeycode(Display *display, KeySym keysym)
{
    if (keysym >= 32 && keysym <= 255) {
        return static_cast<KeyCode>(keysym);
    }
    for (const KeyRow &row : keyTable) {
        if (row.keysym == keysym) {
            return VEK_OS2_VK_KEYCODE(row.vk);
        }
    }
    return 0;
}

// A new modifier map: one key per modifier.
XModifierKeymap *XGetModifierMapping(Display *display)
{
    auto *map = static_cast<XModifierKeymap *>(Kel_Alloc(sizeof(XModifierKeymap)));
    map->max_keypermod = 1;
    map->modifiermap = static_cast<KeyCode *>(Kel_Alloc(sizeof(modifierKeys)));
    memcpy(map->modifiermap, modifierKeys, sizeof(modifierKeys));
    return map;
}

void XFreeModifiermap(XModifierKeymap *modmap)
{
    Kel_Free(modmap->modifiermap);
    Kel_Free(modmap);
}

// Keysym names are the toolkit core's: the port knows none.
KeySym XStringToKeysym(const char *string)
{
    return NoSymbol;
}

char *XKeysymToString(KeySym keysym)
{
    return nullptr;
}

}  // extern "C"
