// Tag bindings and the current character: pointer events keep the mark
// "current" on the character under the pointer and send Leave and Enter to
// the tags left and entered; key, button and motion events run the
// bindings of the tags of the current character, lowest priority first.
// While a button is held the current character stays where it was.
#include "vekTextWidget.h"

#include <cstring>
#include <vector>

namespace {

constexpr unsigned int kAllButtons = Button1Mask | Button2Mask | Button3Mask | Button4Mask |
                                     Button5Mask;

// The state bit of a button number, 0 for others.
unsigned int ButtonBit(unsigned int button)
{
    return button >= 1 && button <= 5 ? Button1Mask << (button - 1) : 0;
}

// Runs the bindings of tags for a copy of the stored pick event turned into
// a crossing of the given type.
void SendCrossing(VekText *widget, int type, std::vector<VekTextTag *> &tags)
{
    if (widget->bindingTable == nullptr || widget->window == nullptr || tags.empty()) {
        return;
    }
    XEvent event = widget->pickEvent;
    event.type = type;
    event.xcrossing.detail = NotifyAncestor;
    Vek_BindEvent(widget->bindingTable, &event, widget->window, static_cast<int>(tags.size()),
                  reinterpret_cast<ClientData *>(tags.data()));
}

}  // namespace

// Follows the pointer: stores the event, works out the tags under its
// point, sends Leave to the tags left and Enter to those entered, and
// moves "current".
void VekTextPickCurrent(VekText *widget, XEvent *eventPtr)
{
    if (widget->flags & VEK_TEXT_BUTTON_DOWN) {
        if ((eventPtr->type == EnterNotify || eventPtr->type == LeaveNotify) &&
            (eventPtr->xcrossing.mode == NotifyGrab || eventPtr->xcrossing.mode == NotifyUngrab)) {
            widget->flags &= ~VEK_TEXT_BUTTON_DOWN;
        } else {
            return;
        }
    }
    if (eventPtr != &widget->pickEvent) {
        if (eventPtr->type == ButtonRelease || eventPtr->type == MotionNotify) {
            XEvent &pick = widget->pickEvent;
            pick = XEvent{};
            pick.xcrossing.type = EnterNotify;
            pick.xcrossing.serial = eventPtr->xmotion.serial;
            pick.xcrossing.send_event = eventPtr->xmotion.send_event;
            pick.xcrossing.display = eventPtr->xmotion.display;
            pick.xcrossing.window = eventPtr->xmotion.window;
            pick.xcrossing.root = eventPtr->xmotion.root;
            pick.xcrossing.subwindow = None;
            pick.xcrossing.time = eventPtr->xmotion.time;
            pick.xcrossing.x = eventPtr->xmotion.x;
            pick.xcrossing.y = eventPtr->xmotion.y;
            pick.xcrossing.x_root = eventPtr->xmotion.x_root;
            pick.xcrossing.y_root = eventPtr->xmotion.y_root;
            pick.xcrossing.mode = NotifyNormal;
            pick.xcrossing.detail = NotifyNonlinear;
            pick.xcrossing.same_screen = eventPtr->xmotion.same_screen;
            pick.xcrossing.focus = False;
            pick.xcrossing.state = eventPtr->xmotion.state;
        } else {
            widget->pickEvent = *eventPtr;
        }
    }

    std::vector<VekTextTag *> newTags;
    VekTextIndex index;
    VekTextPixelIndex(widget, widget->pickEvent.xcrossing.x, widget->pickEvent.xcrossing.y,
                      &index);
    if (widget->pickEvent.type != LeaveNotify) {
        int count = 0;
        VekTextTag **found = VekBTreeGetTags(&index, &count);
        newTags.assign(found, found + count);
        Kel_Free(found);
        SortTagArray(static_cast<int>(newTags.size()), newTags.data());
    }
    std::vector<VekTextTag *> oldTags(widget->curTagArrayPtr,
                                      widget->curTagArrayPtr + widget->numCurTags);
    SortTagArray(static_cast<int>(oldTags.size()), oldTags.data());

    // Tags in both arrays are neither left nor entered.
    std::vector<VekTextTag *> entered = newTags;
    for (VekTextTag *&oldTag : oldTags) {
        for (VekTextTag *&newTag : entered) {
            if (oldTag != nullptr && oldTag == newTag) {
                oldTag = nullptr;
                newTag = nullptr;
            }
        }
    }
    if (widget->curTagArrayPtr != nullptr) {
        Kel_Free(widget->curTagArrayPtr);
        widget->curTagArrayPtr = nullptr;
    }
    widget->numCurTags = static_cast<int>(newTags.size());
    if (!newTags.empty()) {
        widget->curTagArrayPtr = static_cast<VekTextTag **>(
            Kel_Alloc(sizeof(VekTextTag *) * newTags.size()));
        memcpy(widget->curTagArrayPtr, newTags.data(), sizeof(VekTextTag *) * newTags.size());
    }

    SendCrossing(widget, LeaveNotify, oldTags);
    // The Leave bindings may have destroyed the widget's window; the record
    // is held by the caller.
    if (widget->window == nullptr) {
        return;
    }
    VekTextSetMark(widget, "current", &index);
    SendCrossing(widget, EnterNotify, entered);
}

// The event handler of key, button, crossing and motion events.
void VekTextBindProc(ClientData clientData, XEvent *eventPtr)
{
    auto *widget = static_cast<VekText *>(clientData);
    Kel_Preserve(widget);
    bool repick = false;
    switch (eventPtr->type) {
    case ButtonPress:
        widget->flags |= VEK_TEXT_BUTTON_DOWN;
        break;
    case ButtonRelease:
        if ((eventPtr->xbutton.state & kAllButtons) == ButtonBit(eventPtr->xbutton.button)) {
            widget->flags &= ~VEK_TEXT_BUTTON_DOWN;
            repick = true;
        }
        break;
    case EnterNotify:
    case LeaveNotify:
        if (eventPtr->xcrossing.state & kAllButtons) {
            widget->flags |= VEK_TEXT_BUTTON_DOWN;
        } else {
            widget->flags &= ~VEK_TEXT_BUTTON_DOWN;
        }
        VekTextPickCurrent(widget, eventPtr);
        Kel_Release(widget);
        return;
    case MotionNotify:
        if (eventPtr->xmotion.state & kAllButtons) {
            widget->flags |= VEK_TEXT_BUTTON_DOWN;
        } else {
            widget->flags &= ~VEK_TEXT_BUTTON_DOWN;
        }
        VekTextPickCurrent(widget, eventPtr);
        break;
    default:
        break;
    }
    if (widget->numCurTags > 0 && widget->bindingTable != nullptr && widget->window != nullptr) {
        // The bindings may delete tags: they run over a copy of the array.
        std::vector<VekTextTag *> tags(widget->curTagArrayPtr,
                                       widget->curTagArrayPtr + widget->numCurTags);
        Vek_BindEvent(widget->bindingTable, eventPtr, widget->window,
                      static_cast<int>(tags.size()), reinterpret_cast<ClientData *>(tags.data()));
    }
    if (repick && widget->window != nullptr) {
        unsigned int state = eventPtr->xbutton.state;
        eventPtr->xbutton.state &= ~kAllButtons;
        VekTextPickCurrent(widget, eventPtr);
        eventPtr->xbutton.state = state;
    }
    Kel_Release(widget);
}
