// The modifier information of a display, read from the port's modifier
// mapping while it is stale: how the lock key acts, which modifier bits
// carry Mode_switch, Meta and Alt, and which keycodes are modifier keys;
// and the keysym of a key event from its keycode and modifier state.
#include "vekBindInt.h"

#include <algorithm>

namespace {

constexpr int lockIgnore = 0;
constexpr int lockCaps = 1;
constexpr int lockShift = 2;

// Adds keycode to the display's modifier keys unless it is there.
void AddModifierKey(VekDisplay *dispPtr, KeyCode keycode, int *capacity)
{
    KeyCode *end = dispPtr->modifierKeys + dispPtr->modifierKeyCount;
    if (std::find(dispPtr->modifierKeys, end, keycode) != end) {
        return;
    }
    if (dispPtr->modifierKeyCount >= *capacity) {
        *capacity *= 2;
        dispPtr->modifierKeys = static_cast<KeyCode *>(Kel_Realloc(
            dispPtr->modifierKeys, static_cast<size_t>(*capacity) * sizeof(KeyCode)));
    }
    dispPtr->modifierKeys[dispPtr->modifierKeyCount++] = keycode;
}

// Upper-case letters of Latin-1, which a caps lock shifts.
bool IsUpperCaseLetter(KeySym keysym)
{
    return (keysym >= 'A' && keysym <= 'Z') || (keysym >= 0xc0 && keysym <= 0xd6) ||
           (keysym >= 0xd8 && keysym <= 0xde);
}

}  // namespace

// Reads the display's modifier mapping: lock usage, the masks of
// Mode_switch, Meta and Alt, and the modifier keys.
void InitModifierInfo(VekDisplay *dispPtr)
{
    dispPtr->modifierInfoStale = 0;
    XModifierKeymap *map = XGetModifierMapping(dispPtr->display);
    const int perModifier = map->max_keypermod;

    dispPtr->lockUsage = lockIgnore;
    const KeyCode *lockRow = &map->modifiermap[LockMapIndex * perModifier];
    for (int i = 0; i < perModifier; i++) {
        KeySym keysym = XKeycodeToKeysym(dispPtr->display, lockRow[i], 0);
        if (keysym == XK_Shift_Lock) {
            dispPtr->lockUsage = lockShift;
            break;
        }
        if (keysym == XK_Caps_Lock) {
            dispPtr->lockUsage = lockCaps;
            break;
        }
    }

    dispPtr->modeSwitchMask = 0;
    dispPtr->metaMask = 0;
    dispPtr->altMask = 0;
    int capacity = 20;
    if (dispPtr->modifierKeys != nullptr) {
        Kel_Free(dispPtr->modifierKeys);
    }
    dispPtr->modifierKeys = static_cast<KeyCode *>(Kel_Alloc(capacity * sizeof(KeyCode)));
    dispPtr->modifierKeyCount = 0;
    for (int i = 0; i < 8 * perModifier; i++) {
        KeyCode keycode = map->modifiermap[i];
        if (keycode == 0) {
            continue;
        }
        const unsigned int bit = 1u << (i / perModifier);
        switch (XKeycodeToKeysym(dispPtr->display, keycode, 0)) {
        case XK_Mode_switch:
            dispPtr->modeSwitchMask |= bit;
            break;
        case XK_Meta_L:
        case XK_Meta_R:
            dispPtr->metaMask |= bit;
            break;
        case XK_Alt_L:
        case XK_Alt_R:
            dispPtr->altMask |= bit;
            break;
        default:
            break;
        }
        AddModifierKey(dispPtr, keycode, &capacity);
    }
    XFreeModifiermap(map);
}

// Whether keycode is bound to a modifier on the display.
int VekIsModifierKey(VekDisplay *dispPtr, KeyCode keycode)
{
    if (dispPtr->modifierInfoStale) {
        InitModifierInfo(dispPtr);
    }
    const KeyCode *begin = dispPtr->modifierKeys;
    const KeyCode *end = begin + dispPtr->modifierKeyCount;
    return std::find(begin, end, keycode) != end;
}

// The keysym of a key event: Mode_switch picks the second pair of keysyms,
// Shift (or a lock key that counts) the shifted one of a pair; a caps lock
// shifts letters only.
KeySym KeysymOfEvent(VekDisplay *dispPtr, XEvent *eventPtr)
{
    if (dispPtr->modifierInfoStale) {
        InitModifierInfo(dispPtr);
    }
    const unsigned int state = eventPtr->xkey.state;
    const unsigned int keycode = eventPtr->xkey.keycode;
    int index = 0;
    if (state & dispPtr->modeSwitchMask) {
        index += 2;
    }
    if ((state & ShiftMask) || ((state & LockMask) && dispPtr->lockUsage != lockIgnore)) {
        index += 1;
    }
    KeySym keysym = XKeycodeToKeysym(dispPtr->display, keycode, index);
    if ((index & 1) && !(state & ShiftMask) && dispPtr->lockUsage == lockCaps &&
        !IsUpperCaseLetter(keysym)) {
        index &= ~1;
        keysym = XKeycodeToKeysym(dispPtr->display, keycode, index);
    }
    if ((index & 1) && keysym == NoSymbol) {
        keysym = XKeycodeToKeysym(dispPtr->display, keycode, index & ~1);
    }
    return keysym;
}
