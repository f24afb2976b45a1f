/*
 * input.h -- mouse and keyboard input of the desktop, and the calls through
 * which a view or an input script feeds it.
 *
 * Fed input waits in the desktop's input queue as a person made it. It
 * becomes a message only when a retrieval reaches it (after the posted
 * messages): mouse input then goes to the window holding the capture, else
 * to the deepest visible window under the pointer (not to disabled ones);
 * key input goes to the focus window (else the active window). Taking a key
 * message out of the queue first offers it to the focus window as
 * WM_TRANSLATEACCEL, and updates the key state that WinGetKeyState reports.
 * Two presses of a button on one window within SV_DBLCLKTIME and
 * SV_CXDBLCLK/SV_CYDBLCLK make the second one WM_BUTTONnDBLCLK.
 */
#ifndef PM_INPUT_H
#define PM_INPUT_H

#include "os2pm.h"

namespace pm {

struct Queue;
struct MsgFilter;

/* The pointer position in desktop coordinates. */
POINTL pointerPosition();

/* Takes the next input message of the queue that the filter accepts. */
bool takeInput(Queue &q, const MsgFilter &f, bool remove, QMSG *out);

/* ---- Feeding input (views, input scripts, tests) ---- */

/* time 0 stands for the moment of the call. */

/* The pointer moves to p (desktop coordinates). Moves not yet taken are
 * merged into one. */
void feedPointer(POINTL p, ULONG time = 0);
/* Mouse button 1, 2 or 3 goes down or up where the pointer is. */
void feedButton(int button, bool down, ULONG time = 0);

/* One key stroke: its virtual key (VK_*, 0 for none), the character it
 * types (0 for none), its scan code (0 for none), press or release, and how
 * many auto-repeated strokes it stands for. The host adds the KC_* flags
 * from the keyboard state (shift, control, alt, previous state, toggles):
 * with Ctrl or Alt down a character comes without KC_CHAR, and Tab with
 * Shift down comes as VK_BACKTAB. */
struct KeyStroke {
    USHORT vk = 0;
    USHORT ch = 0;
    UCHAR scan = 0;
    bool up = false;
    UCHAR repeat = 1;
};
void feedKey(const KeyStroke &k, ULONG time = 0);

} // namespace pm

#endif
