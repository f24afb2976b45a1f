/*
 * script.h -- the language of input scripts: one action per line.
 *
 *     move X Y                 the pointer moves to (X, Y)
 *     press [B] / release [B]  mouse button B (1, 2 or 3; default 1) goes down or up
 *     click [X Y] [B]          press and release, after moving to (X, Y) if given
 *     double-click [X Y] [B]   two clicks, timed as one quick gesture
 *     drag X1 Y1 X2 Y2 [B]     press at (X1, Y1), move in steps to (X2, Y2), release
 *     type TEXT                each character of the rest of the line, pressed and
 *                              released; \n is Enter, \t Tab, \\ a backslash
 *     key SPEC [N]             a key with modifiers, N times: "enter", "ctrl+c",
 *                              "shift+tab", "alt+f4", "f1", "x" ...
 *     wait MS                  nothing is fed for MS milliseconds
 *     snapshot FILE            the desktop is written to a PNG file
 *     answer TEXT              the next dialog (or the one showing) answers TEXT
 *     clipboard TEXT           another program puts TEXT on the clipboard (escapes as
 *                              for type, \n a line end), taking it from its owner
 *
 * Coordinates are desktop coordinates: the origin is the bottom-left corner
 * of the screen and y grows upwards. Blank lines and lines starting with
 * "#" are ignored; words are separated by blanks.
 */
#ifndef VIEW_SCRIPT_H
#define VIEW_SCRIPT_H

#include "pm/input/input.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace view {

/* One thing an action does; each step is fed on its own. */
struct Step {
    enum class Kind { Move, Button, Key, Wait, Snapshot, Answer, Clipboard } kind = Kind::Move;
    POINTL at{};            /* Move */
    int button = 0;         /* Button */
    bool down = false;      /* Button */
    /* Button: -1, stamped when fed; else the step belongs to a quick
     * gesture and is stamped this many ms after the gesture's first step
     * (0 is the first), however long the application took in between. */
    int64_t gestureMs = -1;
    pm::KeyStroke key;      /* Key */
    int64_t ms = 0;         /* Wait */
    std::string text;       /* Snapshot (file), Answer, Clipboard (code page 850, CR LF) */
};

/* Appends the steps of one line; false (with a message) when the line is
 * not understood, and then nothing is appended. */
bool parseLine(std::string_view line, std::vector<Step> &out, std::string &error);

} // namespace view

#endif
