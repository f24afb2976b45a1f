// Pointer and key events on the canvas: picking the current item under the
// pointer with Enter and Leave events for items, dispatch of events to the
// bindings of items and tags, and the "bind" subcommand.
#include "vekCanvas.h"

#include <cstring>

namespace {

// The button masks of buttons 1 to 5 (0 for others).
unsigned int ButtonMask(unsigned int button)
{
    return (button >= 1 && button <= 5) ? (Button1Mask << (button - 1)) : 0;
}

constexpr unsigned int kAnyButton =
    Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

// The events item bindings may use.
constexpr unsigned long kItemEvents =
    KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask |
    LeaveWindowMask | PointerMotionMask | Button1MotionMask | Button2MotionMask |
    Button3MotionMask | Button4MotionMask | Button5MotionMask | ButtonMotionMask;

// Runs the bindings of the current item (of the focus item for keys): those
// of "all", of each of its tags in order, and of the item itself.
void CanvasDoEvent(VekCanvas *canvas, XEvent *eventPtr)
{
    if (canvas->bindingTable == nullptr) {
        return;
    }
    Vek_Item *item = canvas->currentItem;
    if (eventPtr->type == KeyPress || eventPtr->type == KeyRelease) {
        item = canvas->textInfo.focusItem;
    }
    if (item == nullptr || canvas->window == nullptr) {
        return;
    }
    std::vector<ClientData> objects;
    objects.reserve(size_t(item->numTags) + 2);
    objects.push_back(const_cast<char *>(vekCanvasAllUid));
    for (int i = 0; i < item->numTags; i++) {
        objects.push_back(const_cast<char *>(item->tags[i]));
    }
    objects.push_back(item);
    Vek_BindEvent(canvas->bindingTable, eventPtr, canvas->window, int(objects.size()),
                  objects.data());
}

// The bindings' object for a tagOrId word: an id names its item (which must
// exist), anything else its tag.
ClientData BindingObject(Kel_Interp *interp, VekCanvas *canvas, const char *word)
{
    int id;
    if (VekCanvasParseId(word, &id)) {
        Vek_Item *item = VekCanvasFindId(canvas, id);
        if (item == nullptr) {
            KelAppendMessage(interp, "item \"", word, "\" doesn't exist", nullptr);
        }
        return item;
    }
    return const_cast<char *>(Vek_GetUid(word));
}

}  // namespace

// The handler of key, button, motion and crossing events of the window.
void VekCanvasBindProc(ClientData clientData, XEvent *eventPtr)
{
    auto *canvas = static_cast<VekCanvas *>(clientData);
    Kel_Preserve(canvas);
    switch (eventPtr->type) {
    case ButtonPress:
    case ButtonRelease: {
        unsigned int mask = ButtonMask(eventPtr->xbutton.button);
        if (eventPtr->type == ButtonPress) {
            canvas->state = int(eventPtr->xbutton.state);
            VekCanvasPickCurrentItem(canvas, eventPtr);
            canvas->state ^= int(mask);
            CanvasDoEvent(canvas, eventPtr);
        } else {
            canvas->state = int(eventPtr->xbutton.state);
            CanvasDoEvent(canvas, eventPtr);
            eventPtr->xbutton.state ^= mask;
            canvas->state = int(eventPtr->xbutton.state);
            VekCanvasPickCurrentItem(canvas, eventPtr);
            eventPtr->xbutton.state ^= mask;
        }
        break;
    }
    case EnterNotify:
    case LeaveNotify:
        canvas->state = int(eventPtr->xcrossing.state);
        VekCanvasPickCurrentItem(canvas, eventPtr);
        break;
    case MotionNotify:
        canvas->state = int(eventPtr->xmotion.state);
        VekCanvasPickCurrentItem(canvas, eventPtr);
        CanvasDoEvent(canvas, eventPtr);
        break;
    case KeyPress:
    case KeyRelease:
        CanvasDoEvent(canvas, eventPtr);
        break;
    default:
        break;
    }
    Kel_Release(canvas);
}

// Finds the item under the pointer of the event (or of the last pointer
// event) and makes it current, with a Leave for the old current item and an
// Enter for the new one.  While a button is down the current item stays,
// and the crossing waits for the release: the item that had the press sees
// its Leave once, after its release, and the new item its Enter then.
void VekCanvasPickCurrentItem(VekCanvas *canvas, XEvent *eventPtr)
{
    bool buttonDown = (canvas->state & int(kAnyButton)) != 0;
    if (!buttonDown) {
        canvas->flags &= ~VEK_CANVAS_LEFT_GRABBED_ITEM;
    }
    if (eventPtr != &canvas->pickEvent) {
        if (eventPtr->type == MotionNotify || eventPtr->type == ButtonRelease) {
            XCrossingEvent &pick = canvas->pickEvent.xcrossing;
            const XButtonEvent &from = eventPtr->xbutton;
            pick = XCrossingEvent{};
            pick.type = EnterNotify;
            pick.serial = from.serial;
            pick.send_event = from.send_event;
            pick.display = from.display;
            pick.window = from.window;
            pick.root = from.root;
            pick.subwindow = None;
            pick.time = from.time;
            pick.x = from.x;
            pick.y = from.y;
            pick.x_root = from.x_root;
            pick.y_root = from.y_root;
            pick.mode = NotifyNormal;
            pick.detail = NotifyNonlinear;
            pick.same_screen = from.same_screen;
            pick.focus = False;
            pick.state = from.state;
        } else {
            canvas->pickEvent = *eventPtr;
        }
    }
    if (canvas->flags & VEK_CANVAS_REPICK_IN_PROGRESS) {
        return;
    }

    double coords[2] = {double(canvas->pickEvent.xcrossing.x) + canvas->xOrigin,
                        double(canvas->pickEvent.xcrossing.y) + canvas->yOrigin};
    canvas->newCurrentItem = canvas->pickEvent.type == LeaveNotify
                                 ? nullptr
                                 : VekCanvasFindClosest(canvas, coords);
    if (canvas->newCurrentItem == canvas->currentItem &&
        !(canvas->flags & VEK_CANVAS_LEFT_GRABBED_ITEM)) {
        return;
    }

    // While a button is down the item that had the press stays current and
    // sees no crossing: leaving it only sets the flag, coming back clears it.
    if (buttonDown) {
        if (canvas->newCurrentItem != canvas->currentItem) {
            canvas->flags |= VEK_CANVAS_LEFT_GRABBED_ITEM;
        } else {
            canvas->flags &= ~VEK_CANVAS_LEFT_GRABBED_ITEM;
        }
        return;
    }

    if (canvas->currentItem != nullptr) {
        XEvent event = canvas->pickEvent;
        event.type = LeaveNotify;
        event.xcrossing.detail = NotifyAncestor;
        Vek_Item *left = canvas->currentItem;
        canvas->flags |= VEK_CANVAS_REPICK_IN_PROGRESS;
        CanvasDoEvent(canvas, &event);
        canvas->flags &= ~VEK_CANVAS_REPICK_IN_PROGRESS;
        if (canvas->currentItem == left) {
            VekCanvasRemoveTag(canvas, left, vekCanvasCurrentUid, true);
        }
    }

    canvas->flags &= ~VEK_CANVAS_LEFT_GRABBED_ITEM;
    canvas->currentItem = canvas->newCurrentItem;
    if (canvas->currentItem != nullptr) {
        VekCanvasAddTagOrId(nullptr, canvas, canvas->currentItem, vekCanvasCurrentUid);
        XEvent event = canvas->pickEvent;
        event.type = EnterNotify;
        event.xcrossing.detail = NotifyAncestor;
        CanvasDoEvent(canvas, &event);
    }
}

// bind tagOrId ?sequence? ?command?
int VekCanvasBindCmd(VekCanvas *canvas, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3 || argc > 5) {
        return VekCanvasWrongArgs(interp, argv[0], " bind tagOrId ?sequence? ?command?\"");
    }
    ClientData object = BindingObject(interp, canvas, argv[2]);
    if (object == nullptr) {
        return KEL_ERROR;
    }
    if (canvas->bindingTable == nullptr) {
        canvas->bindingTable = Vek_CreateBindingTable(interp);
    }
    if (argc == 5) {
        char *command = argv[4];
        if (command[0] == '\0') {
            return Vek_DeleteBinding(interp, canvas->bindingTable, object, argv[3]);
        }
        int append = 0;
        if (command[0] == '+') {
            command++;
            append = 1;
        }
        unsigned long mask =
            Vek_CreateBinding(interp, canvas->bindingTable, object, argv[3], command, append);
        if (mask == 0) {
            return KEL_ERROR;
        }
        if (mask & ~kItemEvents) {
            Vek_DeleteBinding(interp, canvas->bindingTable, object, argv[3]);
            Kel_ResetResult(interp);
            Kel_AppendResult(interp, "requested illegal events; ",
                             "only key, button, motion, and enter/leave ",
                             "events may be used", nullptr);
            return KEL_ERROR;
        }
        return KEL_OK;
    }
    if (argc == 4) {
        // An unbound sequence answers empty; a malformed one its message.
        Kel_ResetResult(interp);
        char *command = Vek_GetBinding(interp, canvas->bindingTable, object, argv[3]);
        if (command == nullptr) {
            return interp->result[0] == '\0' ? KEL_OK : KEL_ERROR;
        }
        Kel_SetResult(interp, command, KEL_STATIC);
        return KEL_OK;
    }
    return Vek_GetAllBindings(interp, canvas->bindingTable, object);
}
