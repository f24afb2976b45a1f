// Keyboard mapping between the port's keycodes and X keysyms, the
// characters of key events and the modifier map.
#include "vekTest.h"

#include <cstring>

// Character keys use the character code itself as keycode, while the others wrap a virtual key
// code in VEK_OS2_VK_KEYCODE. For the keys in the table the mapping must work both ways.
TEST(Keys, KeycodesToKeysymsAndBack)
{
    struct Case {
        unsigned int keycode;
        KeySym keysym;
    } cases[] = {
        {'A', 'A'},
        {' ', XK_space},
        {0xE9, 0xE9},
        {VEK_OS2_VK_KEYCODE(VK_F1), XK_F1},
        {VEK_OS2_VK_KEYCODE(VK_F10), XK_F10},
        {VEK_OS2_VK_KEYCODE(VK_F24), XK_F24},
        {VEK_OS2_VK_KEYCODE(VK_NEWLINE), XK_Return},
        {VEK_OS2_VK_KEYCODE(VK_BREAK), XK_Cancel},
        {VEK_OS2_VK_KEYCODE(VK_DELETE), XK_Delete},
        {VEK_OS2_VK_KEYCODE(VK_SCRLLOCK), XK_Scroll_Lock},
        {VEK_OS2_VK_KEYCODE(VK_ALTGRAF), XK_Alt_R},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(XKeycodeToKeysym(nullptr, c.keycode, 0), c.keysym) << c.keycode;
        // Index 3 gives the same keysym as index 0: the index makes no difference for these keys.
        EXPECT_EQ(XKeycodeToKeysym(nullptr, c.keycode, 3), c.keysym) << c.keycode;
        EXPECT_EQ(XKeysymToKeycode(nullptr, c.keysym), c.keycode) << c.keysym;
    }
    // Return goes back to the newline key, not Enter; unknown ones to 0.
    EXPECT_EQ(XKeycodeToKeysym(nullptr, VEK_OS2_VK_KEYCODE(VK_ENTER), 0), KeySym(XK_Return));
    EXPECT_EQ(XKeycodeToKeysym(nullptr, VEK_OS2_VK_KEYCODE(VK_BACKTAB), 0), KeySym(NoSymbol));
    EXPECT_EQ(XKeycodeToKeysym(nullptr, 7, 0), KeySym(NoSymbol));
    EXPECT_EQ(XKeycodeToKeysym(nullptr, 0, 0), KeySym(NoSymbol));
    // Two keys give XK_Return, but the way back knows only one of them, and the keypad's own
    // keysym has no keycode at all.
    EXPECT_EQ(XKeysymToKeycode(nullptr, XK_KP_Enter), 0u);
    // Keysym names are not supported in either direction, not even for a keysym that the mapping
    // knows.
    EXPECT_EQ(XStringToKeysym("Return"), KeySym(NoSymbol));
    EXPECT_EQ(XKeysymToString(XK_Return), nullptr);
}

TEST(Keys, PortKeyEventsGiveTheirCharactersWithinTheBuffer)
{
    XEvent event = {};
    // The port's event is laid over the XEvent. The mark in send_event tells XLookupString that
    // the characters come with the event in trans_chars and need not be worked out from the
    // keycode.
    auto *key = reinterpret_cast<VekOS2KeyEvent *>(&event);
    key->key.type = KeyPress;
    key->key.send_event = VEK_OS2_KEY_EVENT;
    memcpy(key->trans_chars, "wxyz", 4);
    key->nchars = 4;
    char buffer[8];
    // The filler shows where writing stopped: with room for 2 the buffer begins "wx#", so neither
    // a third character nor a terminating NUL was stored.
    memset(buffer, '#', sizeof(buffer));
    // A value other than NoSymbol, so that the change made by the call shows.
    KeySym keysym = 99;
    EXPECT_EQ(XLookupString(&event.xkey, buffer, 2, &keysym, nullptr), 2);
    EXPECT_EQ(std::string(buffer, 3), "wx#");
    EXPECT_EQ(keysym, KeySym(NoSymbol));
    EXPECT_EQ(XLookupString(&event.xkey, buffer, 8, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(buffer, 5), "wxyz#");
    // No room and no buffer both give 0 characters.
    EXPECT_EQ(XLookupString(&event.xkey, buffer, 0, nullptr, nullptr), 0);
    EXPECT_EQ(XLookupString(&event.xkey, nullptr, 8, nullptr, nullptr), 0);
    // A count the event should never hold is still bounded by its four bytes.
    key->nchars = 100;
    EXPECT_EQ(XLookupString(&event.xkey, buffer, 8, nullptr, nullptr), 4);
}

TEST(Keys, OtherKeyEventsGiveTheCharacterOfTheirKeysym)
{
    // Without the port's mark in send_event, the character is worked out from the keycode.
    XEvent event = {};
    event.xkey.type = KeyPress;
    event.xkey.keycode = 'q';
    char buffer[4] = {};
    KeySym keysym = 7;
    EXPECT_EQ(XLookupString(&event.xkey, buffer, sizeof(buffer), &keysym, nullptr), 1);
    EXPECT_EQ(buffer[0], 'q');
    // For this kind of event the keysym argument is left as it was, here at 7.
    EXPECT_EQ(keysym, 7u);
    // The keysym of an arrow key stands for no character, so the count is 0; the space key below
    // is also a virtual key but gives one.
    event.xkey.keycode = VEK_OS2_VK_KEYCODE(VK_LEFT);
    EXPECT_EQ(XLookupString(&event.xkey, buffer, sizeof(buffer), nullptr, nullptr), 0);
    event.xkey.keycode = VEK_OS2_VK_KEYCODE(VK_SPACE);
    EXPECT_EQ(XLookupString(&event.xkey, buffer, sizeof(buffer), nullptr, nullptr), 1);
    EXPECT_EQ(buffer[0], ' ');
}

TEST(Keys, ModifierMapHasOneKeyPerModifier)
{
    XModifierKeymap *map = XGetModifierMapping(nullptr);
    ASSERT_EQ(map->max_keypermod, 1);
    // In X's order: Shift, Lock, Control, then Mod1 to Mod5. With one key per modifier, entry i of
    // the map belongs to modifier i.
    const KeySym expected[8] = {XK_Shift_L, XK_Caps_Lock, XK_Control_L, XK_Num_Lock,
                                XK_F10,     XK_Scroll_Lock, XK_Alt_L,   NoSymbol};
    for (int i = 0; i < 8; i++) {
        // The map holds keycodes, so each is turned into its keysym first; the last modifier has
        // no key and gives NoSymbol.
        EXPECT_EQ(XKeycodeToKeysym(nullptr, map->modifiermap[i], 0), expected[i]) << i;
    }
    XFreeModifiermap(map);
}
