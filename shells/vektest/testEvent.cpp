// testevent window type ?field value ...?: builds an X event for a window
// from words and hands it to the toolkit's dispatch at once, as if the
// platform had delivered it.
#include "vektestPackage.h"

#include "vekInt.h"

#include <cstring>

namespace {

// One word and the integer it stands for. The tables of these are searched from the top by Lookup,
// so their order decides nothing as long as no name appears twice.
struct Name {
    const char *name;
    int value;
};

// Event types by their names (several names for some types).
const Name eventTypes[] = {
    {"Motion", MotionNotify},
    {"Button", ButtonPress},
    {"ButtonPress", ButtonPress},
    {"ButtonRelease", ButtonRelease},
    {"Colormap", ColormapNotify},
    {"Enter", EnterNotify},
    {"Leave", LeaveNotify},
    {"Expose", Expose},
    {"FocusIn", FocusIn},
    {"FocusOut", FocusOut},
    {"Keymap", KeymapNotify},
    {"Key", KeyPress},
    {"KeyPress", KeyPress},
    {"KeyRelease", KeyRelease},
    {"Property", PropertyNotify},
    {"ResizeRequest", ResizeRequest},
    {"Circulate", CirculateNotify},
    {"Configure", ConfigureNotify},
    {"Destroy", DestroyNotify},
    {"Gravity", GravityNotify},
    {"Map", MapNotify},
    {"Reparent", ReparentNotify},
    {"Unmap", UnmapNotify},
    {"Visibility", VisibilityNotify},
    {"CirculateRequest", CirculateRequest},
    {"ConfigureRequest", ConfigureRequest},
    {"MapRequest", MapRequest},
};

// Details of crossing and focus events. ApplyField checks -detail against this table for every
// type except ConfigureRequest, which takes its words from stackDetails.
const Name notifyDetails[] = {
    {"NotifyAncestor", NotifyAncestor},
    {"NotifyVirtual", NotifyVirtual},
    {"NotifyInferior", NotifyInferior},
    {"NotifyNonlinear", NotifyNonlinear},
    {"NotifyNonlinearVirtual", NotifyNonlinearVirtual},
    {"NotifyPointer", NotifyPointer},
    {"NotifyPointerRoot", NotifyPointerRoot},
    {"NotifyDetailNone", NotifyDetailNone},
};

// Stacking details, accepted for ConfigureRequest only.
const Name stackDetails[] = {
    {"Above", Above}, {"Below", Below}, {"TopIf", TopIf}, {"BottomIf", BottomIf},
    {"Opposite", Opposite},
};

// Modes shared by crossing and focus events, which hold the mode at different offsets; ApplyField
// picks the union member.
const Name notifyModes[] = {
    {"NotifyNormal", NotifyNormal},
    {"NotifyGrab", NotifyGrab},
    {"NotifyUngrab", NotifyUngrab},
    {"NotifyWhileGrabbed", NotifyWhileGrabbed},
};

// The third entry lets a script send a place that is neither of the two X constants.
const Name places[] = {
    {"PlaceOnTop", PlaceOnTop}, {"PlaceOnBottom", PlaceOnBottom}, {"bogus", 147}};

// Words for -state when the event is a VisibilityNotify; for the other types -state is an integer.
const Name visibilityStates[] = {
    {"VisibilityUnobscured", VisibilityUnobscured},
    {"VisibilityPartiallyObscured", VisibilityPartiallyObscured},
    {"VisibilityFullyObscured", VisibilityFullyObscured},
};

// The value of an exactly matching name, or false.
template <size_t N>
bool Lookup(const Name (&table)[N], const char *name, int *valuePtr)
{
    // Whole names only, with case: "Key" finds KeyPress through its own row, while "key" or
    // "KeyPr" finds nothing.
    for (const Name &entry : table) {
        if (strcmp(entry.name, name) == 0) {
            *valuePtr = entry.value;
            return true;
        }
    }
    // *valuePtr is left as it was, so a caller must test the result before using it.
    return false;
}

// Looks a keyword up; an unknown one is an error "bad WHAT "value"".
template <size_t N>
int Keyword(Kel_Interp *interp, const Name (&table)[N], const char *what, const char *value,
            int *valuePtr)
{
    if (Lookup(table, value, valuePtr)) {
        return KEL_OK;
    }
    // The table's role goes into the message: -mode with the value foo gives: bad mode "foo".
    Kel_AppendResult(interp, "bad ", what, " \"", value, "\"", nullptr);
    return KEL_ERROR;
}

// Events with the pointer fields of key events: keys, buttons, motion.
bool IsKeyKind(int type)
{
    // Motion belongs here because X lays out its time, coordinates and state like those of a key
    // event. ApplyField and SetPosition rely on that when they write all five types through xkey.
    return type == KeyPress || type == KeyRelease || type == ButtonPress ||
           type == ButtonRelease || type == MotionNotify;
}

// Crossing events match key events up to the root coordinates, but mode, detail and focus come
// before their state. State must therefore be written through xcrossing, not xkey.
bool IsCrossing(int type)
{
    return type == EnterNotify || type == LeaveNotify;
}

// Focus events carry mode and detail directly after the window, so they need the xfocus member.
bool IsFocus(int type)
{
    return type == FocusIn || type == FocusOut;
}

// The window id of a path name, or false with the message.
bool WindowIdOf(Kel_Interp *interp, const char *pathName, VekWindow *reference, Window *idPtr)
{
    // The id is copied as the toolkit holds it now; nothing here makes the platform window exist
    // first. On failure *idPtr is unchanged.
    VekWindow *window = Vek_NameToWindow(interp, pathName, reference);
    if (window == nullptr) {
        return false;
    }
    *idPtr = window->windowId;
    return true;
}

// The fields of an event that a word can set.
enum class Field {
    // Each enumerator has a row in fieldNames and a case in ApplyField. The switch there has no
    // default, so a field added without its case would be accepted and do nothing.
    AboveWindow, BorderWidth, Button, Count, Detail, Focus, Height, Keycode, Keysym, Mode, Override,
    Place, Root, RootX, RootY, SendEvent, Serial, State, Subwindow, TimeStamp, ValueMask, Width,
    EventWindow, X, Y,
};

// Ties an option word to its field and tells ApplyField whether to parse the value before it looks
// at the event type.
struct FieldName {
    const char *name;
    Field field;
    bool integer;  // the value is an integer whatever the event
};

// -state is not marked as an integer because its meaning depends on the event. -above, -subwindow
// and -window take path names, whereas -root takes a numeric window id.
const FieldName fieldNames[] = {
    {"-above", Field::AboveWindow, false},         {"-borderwidth", Field::BorderWidth, true},
    {"-button", Field::Button, true},        {"-count", Field::Count, true},
    {"-detail", Field::Detail, false},       {"-focus", Field::Focus, true},
    {"-height", Field::Height, true},        {"-keycode", Field::Keycode, true},
    {"-keysym", Field::Keysym, false},       {"-mode", Field::Mode, false},
    {"-override", Field::Override, true},    {"-place", Field::Place, false},
    {"-root", Field::Root, true},            {"-rootx", Field::RootX, true},
    {"-rooty", Field::RootY, true},          {"-sendevent", Field::SendEvent, true},
    {"-serial", Field::Serial, true},        {"-state", Field::State, false},
    {"-subwindow", Field::Subwindow, false}, {"-time", Field::TimeStamp, true},
    {"-valueMask", Field::ValueMask, true},  {"-width", Field::Width, true},
    {"-window", Field::EventWindow, false},       {"-x", Field::X, true},
    {"-y", Field::Y, true},
};

// Sets x (or y) of the events that have one; for pointer events the root
// coordinate follows from the window's place on the screen.
void SetPosition(XEvent *event, VekWindow *window, bool vertical, int value)
{
    int type = event->type;
    // With the window's corner at 100,50 on the screen, -x 10 sets x to 10 and x_root to 110.
    // Fields apply in the order given, so a -rootx must follow -x to keep its own value; placed
    // before, it is overwritten.
    if (IsKeyKind(type) || IsCrossing(type)) {
        int rootX, rootY;
        Vek_GetRootCoords(window, &rootX, &rootY);
        // x, y, x_root and y_root lie alike in key, button, motion and
        // crossing events.
        if (vertical) {
            event->xkey.y = value;
            event->xkey.y_root = rootY + value;
        } else {
            event->xkey.x = value;
            event->xkey.x_root = rootX + value;
        }
        return;
    }
    // Each case sets both pointers, and the assignment at the end picks one by the vertical flag.
    // The offsets differ between these structures, so no single member serves them all.
    int *x = nullptr;
    int *y = nullptr;
    switch (type) {
    case Expose:
        x = &event->xexpose.x, y = &event->xexpose.y;
        break;
    case CreateNotify:
        x = &event->xcreatewindow.x, y = &event->xcreatewindow.y;
        break;
    case ConfigureNotify:
        x = &event->xconfigure.x, y = &event->xconfigure.y;
        break;
    case ConfigureRequest:
        x = &event->xconfigurerequest.x, y = &event->xconfigurerequest.y;
        break;
    case GravityNotify:
        x = &event->xgravity.x, y = &event->xgravity.y;
        break;
    case ReparentNotify:
        x = &event->xreparent.x, y = &event->xreparent.y;
        break;
    default:
        // A type without a position ignores the value; the command still succeeds.
        return;
    }
    *(vertical ? y : x) = value;
}

// Sets the width (or height) of the events that have one.
void SetSize(XEvent *event, bool vertical, int value)
{
    // Same scheme as SetPosition: for an Expose event, -width 40 arrives with vertical false and
    // ends in xexpose.width.
    int *width = nullptr;
    int *height = nullptr;
    switch (event->type) {
    case Expose:
        width = &event->xexpose.width, height = &event->xexpose.height;
        break;
    case ConfigureNotify:
        width = &event->xconfigure.width, height = &event->xconfigure.height;
        break;
    case ConfigureRequest:
        width = &event->xconfigurerequest.width, height = &event->xconfigurerequest.height;
        break;
    case ResizeRequest:
        width = &event->xresizerequest.width, height = &event->xresizerequest.height;
        break;
    default:
        // As with positions, a size given for any other type is dropped without an error.
        return;
    }
    *(vertical ? height : width) = value;
}

// Applies one field word and its value to the event.
int ApplyField(Kel_Interp *interp, VekWindow *window, XEvent *event, const FieldName &field,
               const char *value)
{
    // The type selects the union member written below, so it has to be set before the first field
    // is applied.
    const int type = event->type;
    int number = 0;
    // Parsing comes before the type is considered: for a KeyPress, -count abc is an error, while
    // -count 3 is accepted and has no effect.
    if (field.integer && Kel_GetInt(interp, value, &number) != KEL_OK) {
        return KEL_ERROR;
    }
    switch (field.field) {
    case Field::AboveWindow:
        // The above and border width words lie alike in ConfigureNotify and ConfigureRequest, so
        // xconfigure serves both. The type is not tested, which leaves it to the script to give
        // these fields with fitting events.
        return WindowIdOf(interp, value, window, &event->xconfigure.above) ? KEL_OK : KEL_ERROR;
    case Field::BorderWidth:
        event->xconfigure.border_width = number;
        break;
    case Field::Button:
        // The word X shares among button, keycode and a crossing's detail.
        event->xbutton.button = static_cast<unsigned int>(number);
        break;
    case Field::Count:
        if (type == Expose) {
            event->xexpose.count = number;
        } else if (type == MappingNotify) {
            event->xmapping.count = number;
        }
        break;
    case Field::Detail:
        // The same option has two vocabularies: Above is valid here but an error for EnterNotify,
        // and NotifyAncestor the reverse.
        if (type == ConfigureRequest) {
            if (Keyword(interp, stackDetails, "detail", value, &number) != KEL_OK) {
                return KEL_ERROR;
            }
            event->xconfigurerequest.detail = number;
            break;
        }
        // The word is checked even when the event has no detail to set, so a misspelt one is
        // reported for every type.
        if (Keyword(interp, notifyDetails, "detail", value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        if (IsCrossing(type)) {
            event->xcrossing.detail = number;
        } else if (IsFocus(type)) {
            event->xfocus.detail = number;
        }
        break;
    case Field::Focus:
        event->xcrossing.focus = number;
        break;
    case Field::Height:
        SetSize(event, true, number);
        break;
    case Field::Keycode:
        event->xkey.keycode = static_cast<unsigned int>(number);
        break;
    case Field::Keysym: {
        // Two steps, each with its own error: the name must be a known keysym, and the display
        // must have a key that produces it.
        KeySym keysym = VekStringToKeysym(value);
        if (keysym == NoSymbol) {
            Kel_AppendResult(interp, "unknown keysym \"", value, "\"", nullptr);
            return KEL_ERROR;
        }
        KeyCode keycode = XKeysymToKeycode(window->display, keysym);
        if (keycode == 0) {
            Kel_AppendResult(interp, "no keycode for keysym \"", value, "\"", nullptr);
            return KEL_ERROR;
        }
        // Only the keycode is set. A keysym that needs a modifier, such as a capital letter, also
        // needs a matching -state from the script.
        event->xkey.keycode = keycode & 0xffff;
        break;
    }
    case Field::Mode:
        if (Keyword(interp, notifyModes, "mode", value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        if (IsCrossing(type)) {
            event->xcrossing.mode = number;
        } else if (IsFocus(type)) {
            event->xfocus.mode = number;
        }
        break;
    case Field::Override:
        // The flag sits at a different offset in each of these structures, hence one branch per
        // type; other types ignore it.
        if (type == CreateNotify) {
            event->xcreatewindow.override_redirect = number;
        } else if (type == MapNotify) {
            event->xmap.override_redirect = number;
        } else if (type == ReparentNotify) {
            event->xreparent.override_redirect = number;
        } else if (type == ConfigureNotify) {
            event->xconfigure.override_redirect = number;
        }
        break;
    case Field::Place:
        if (Keyword(interp, places, "place", value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        // CirculateNotify and CirculateRequest hold the place at the same offset, so one member
        // covers both.
        event->xcirculate.place = number;
        break;
    case Field::Root:
        event->xkey.root = static_cast<Window>(number);
        break;
    case Field::RootX:
        // Replaces a root coordinate that an earlier -x derived; the same holds for -rooty and -y.
        event->xkey.x_root = number;
        break;
    case Field::RootY:
        event->xkey.y_root = number;
        break;
    case Field::SendEvent:
        // send_event and serial belong to the head common to all X events, so no test of the type
        // is needed. Both replace the defaults set in TesteventCmd.
        event->xany.send_event = number;
        break;
    case Field::Serial:
        event->xany.serial = static_cast<unsigned long>(number);
        break;
    case Field::State:
        if (type == VisibilityNotify) {
            if (Keyword(interp, visibilityStates, "state", value, &number) != KEL_OK) {
                return KEL_ERROR;
            }
            event->xvisibility.state = number;
            break;
        }
        // Parsed here rather than before the switch, because a visibility word would fail as an
        // integer.
        if (Kel_GetInt(interp, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        if (IsKeyKind(type)) {
            event->xkey.state = static_cast<unsigned int>(number);
        } else if (IsCrossing(type)) {
            event->xcrossing.state = static_cast<unsigned int>(number);
        }
        break;
    case Field::Subwindow:
        // Key, button, motion and crossing events hold the subwindow at the same offset.
        return WindowIdOf(interp, value, window, &event->xkey.subwindow) ? KEL_OK : KEL_ERROR;
    case Field::TimeStamp:
        // The time's offset depends on the structure. Types not listed keep the zero the event
        // started with.
        if (IsKeyKind(type)) {
            event->xkey.time = static_cast<Time>(number);
        } else if (type == PropertyNotify) {
            event->xproperty.time = static_cast<Time>(number);
        } else if (type == SelectionClear) {
            event->xselectionclear.time = static_cast<Time>(number);
        } else if (type == SelectionRequest) {
            event->xselectionrequest.time = static_cast<Time>(number);
        } else if (type == SelectionNotify) {
            event->xselection.time = static_cast<Time>(number);
        }
        break;
    case Field::ValueMask:
        // The mask is not derived from the other fields: -width alone leaves it zero, so the
        // script must name the bits of the values it wants a ConfigureRequest to carry.
        event->xconfigurerequest.value_mask = static_cast<unsigned long>(number);
        break;
    case Field::Width:
        SetSize(event, false, number);
        break;
    // The first window word, set in TesteventCmd, keeps naming the window given to the command;
    // this option changes only the second.
    case Field::EventWindow:
        // The second window word of the structure events.
        return WindowIdOf(interp, value, window, &event->xconfigure.window) ? KEL_OK
                                                                             : KEL_ERROR;
    case Field::X:
        SetPosition(event, window, false, number);
        break;
    case Field::Y:
        SetPosition(event, window, true, number);
        break;
    }
    return KEL_OK;
}

}  // namespace

extern "C" int TesteventCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    // The command, window and type make three words and each field adds two, so a valid count is
    // odd: 3 and 5 pass, 4 lacks a value.
    if (argc < 3 || argc % 2 == 0) {
        Kel_AppendResult(interp, "wrong # args: should be \"", argv[0],
                         " window type ?field value field value ...?\"", nullptr);
        return KEL_ERROR;
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[1], static_cast<VekWindow *>(clientData));
    if (window == nullptr) {
        return KEL_ERROR;
    }
    // Starts from zero, so a field the script does not give is 0 or None rather than stack
    // contents.
    XEvent event = {};
    if (!Lookup(eventTypes, argv[2], &event.type)) {
        Kel_AppendResult(interp, "bad event type \"", argv[2], "\"", nullptr);
        return KEL_ERROR;
    }
    // These defaults come before the loop so that -serial and -sendevent can override them.
    event.xany.serial = NextRequest(window->display);
    event.xany.send_event = False;
    event.xany.display = window->display;
    event.xany.window = window->windowId;
    for (int i = 3; i < argc; i += 2) {
        const FieldName *field = nullptr;
        for (const FieldName &candidate : fieldNames) {
            if (strcmp(candidate.name, argv[i]) == 0) {
                field = &candidate;
                break;
            }
        }
        if (field == nullptr) {
            Kel_AppendResult(interp, "bad option \"", argv[i], "\"", nullptr);
            return KEL_ERROR;
        }
        // Fields apply from left to right and a repeated one takes its last value. An error leaves
        // before the dispatch, so a partly filled event is never delivered.
        if (ApplyField(interp, window, &event, *field, argv[i + 1]) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    // Handlers run inside this call and may destroy the window, so neither it nor its display is
    // used afterwards.
    Vek_HandleEvent(&event);
    return KEL_OK;
}
