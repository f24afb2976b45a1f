// The command "event": defines, deletes and lists virtual events, and makes
// an event from a pattern and field options, delivered at once or queued.
#include "vekBindInt.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Sets the result for an option that does not apply to the event.
int BadOption(Kel_Interp *interp, const char *eventText, const char *option)
{
    // Callers return this result directly, so the message and the error code leave together.
    // eventText is the event pattern as the script typed it, passed down from GenerateEvent.
    KelAppendMessage(interp, "bad option to ", eventText, " event: \"", option, "\"", nullptr);
    return KEL_ERROR;
}

// A window value: a path name (beginning with ".") or a number, which may
// be as wide as a window id.
int GetWindowValue(Kel_Interp *interp, VekWindow *mainWindow, const char *value, Window *id)
{
    // A path is looked up from the main window and gives its windowId as it stands; nothing here
    // makes the named window exist first.
    if (value[0] == '.') {
        VekWindow *window = Vek_NameToWindow(interp, value, mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        *id = window->windowId;
        return KEL_OK;
    }
    // Blanks are skipped by hand, although strtoull would skip them too, so that the later test
    // for '-' looks at the first character of the number.
    const char *start = value;
    while (*start == ' ' || *start == '\t') {
        start++;
    }
    char *end;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number. Base 0 lets the prefix choose: "0x1a" gives 26, "010" gives
    // 8 and "10" gives 10.
    errno = 0;
    unsigned long long number = strtoull(start, &end, 0);
    while (*end == ' ' || *end == '\t') {
        end++;
    }
    // Rejects text without digits (an empty value too), trailing characters, and numbers too large
    // for the type. The minus sign needs its own test because strtoull accepts "-1" and wraps it
    // to the largest value.
    if (end == start || *end != '\0' || *start == '-' || errno == ERANGE) {
        KelAppendMessage(interp, "expected integer but got \"", value, "\"", nullptr);
        return KEL_ERROR;
    }
    *id = static_cast<Window>(number);
    return KEL_OK;
}

// A name of one of the event-field tables; -1 with a message when unknown.
int GetStateValue(Kel_Interp *interp, const char *option, const VekStateTable *table,
                  const char *value)
{
    // The callers test for a negative number and return KEL_ERROR without adding a message of
    // their own.
    return VekFindStateNum(interp, option, table, value);
}

// Gives a key event the keycode of keysym, with Shift and the mode switch
// in its state where the keycode gives the keysym only with them.
void SetKeycodeAndState(VekWindow *window, KeySym keysym, XEvent *eventPtr)
{
    Display *display = window->display;
    // XKeysymToKeycode gives 0 when no key produces the keysym. Keycode 0 therefore means "none"
    // for both cases: the option -keysym turns it into an error, while GenerateEvent goes on with
    // it for the pattern's own keysym.
    eventPtr->xkey.keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (eventPtr->xkey.keycode == 0) {
        return;
    }
    VekDisplay *dispPtr = window->vekDisplay;
    // Vek_HandleEvent sets modifierInfoStale when the keyboard mapping changes. The refresh has to
    // come before modeSwitchMask is read in the loop, or the state could carry the bit of the old
    // mapping.
    if (dispPtr->modifierInfoStale) {
        InitModifierInfo(dispPtr);
    }
    // The index doubles as a pair of bits: bit 0 is Shift and bit 1 the mode switch. A keysym
    // found at index 1 adds ShiftMask, at 2 the mode switch, at 3 both, and at 0 nothing. The
    // lowest index wins, so modifiers are added only when needed. Bits are or-ed in, which keeps
    // modifiers already in the state.
    for (int index = 0; index < 4; index++) {
        if (XKeycodeToKeysym(display, eventPtr->xkey.keycode, index) == keysym) {
            if (index & 1) {
                eventPtr->xkey.state |= ShiftMask;
            }
            if (index & 2) {
                eventPtr->xkey.state |= dispPtr->modeSwitchMask;
            }
            return;
        }
    }
}

// Applies one option to the event; kind is the event's kind.
int ApplyOption(Kel_Interp *interp, VekWindow *mainWindow, VekWindow *window,
                const char *eventText, XEvent *eventPtr, int kind, const char *option,
                const char *value)
{
    // Key, button, motion and crossing events have root, subwindow, time, x, y, x_root and y_root
    // at the same places in Xlib's structures, so the branches that test pointerKinds write them
    // through xkey. The fields after these differ between key and crossing events and need
    // separate branches.
    const int pointerKinds = VEK_KIND_KEY_BUTTON_MOTION_VIRTUAL | VEK_KIND_CROSSING;
    int number;
    Window id;
    if (strcmp(option, "-above") == 0) {
        // The value is parsed before the kind is tested, so a malformed window is reported as such
        // even for an event that has no such field.
        if (GetWindowValue(interp, mainWindow, value, &id) != KEL_OK) {
            return KEL_ERROR;
        }
        if (!(kind & VEK_KIND_CONFIG)) {
            return BadOption(interp, eventText, option);
        }
        eventPtr->xconfigure.above = id;
    } else if (strcmp(option, "-borderwidth") == 0) {
        if (Vek_GetPixels(interp, window, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        if (!(kind & (VEK_KIND_CREATE | VEK_KIND_CONFIG))) {
            return BadOption(interp, eventText, option);
        }
        // One store serves both kinds: XCreateWindowEvent and XConfigureEvent agree in layout from
        // the window field up to border_width. Beyond it they part, as the configure event has
        // "above" before override_redirect.
        eventPtr->xcreatewindow.border_width = number;
    } else if (strcmp(option, "-button") == 0) {
        if (Kel_GetInt(interp, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        if (!(kind & VEK_KIND_BUTTON)) {
            return BadOption(interp, eventText, option);
        }
        eventPtr->xbutton.button = static_cast<unsigned int>(number);
    } else if (strcmp(option, "-count") == 0) {
        if (Kel_GetInt(interp, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        if (!(kind & VEK_KIND_EXPOSE)) {
            return BadOption(interp, eventText, option);
        }
        eventPtr->xexpose.count = number;
    } else if (strcmp(option, "-detail") == 0) {
        number = GetStateValue(interp, option, vekNotifyDetail, value);
        if (number < 0) {
            return KEL_ERROR;
        }
        // Focus and crossing events both have a detail, but at different places in their
        // structures, so the kind decides which member is written.
        if (kind & VEK_KIND_FOCUS) {
            eventPtr->xfocus.detail = number;
        } else if (kind & VEK_KIND_CROSSING) {
            eventPtr->xcrossing.detail = number;
        } else {
            return BadOption(interp, eventText, option);
        }
    } else if (strcmp(option, "-focus") == 0) {
        if (Kel_GetBoolean(interp, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        if (!(kind & VEK_KIND_CROSSING)) {
            return BadOption(interp, eventText, option);
        }
        eventPtr->xcrossing.focus = number;
    } else if (strcmp(option, "-height") == 0) {
        if (Vek_GetPixels(interp, window, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        if (kind & VEK_KIND_EXPOSE) {
            eventPtr->xexpose.height = number;
        } else if (kind & VEK_KIND_CONFIG) {
            eventPtr->xconfigure.height = number;
        } else {
            return BadOption(interp, eventText, option);
        }
    } else if (strcmp(option, "-keycode") == 0) {
        if (Kel_GetInt(interp, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        if (!(kind & VEK_KIND_KEY)) {
            return BadOption(interp, eventText, option);
        }
        eventPtr->xkey.keycode = static_cast<unsigned int>(number);
    } else if (strcmp(option, "-keysym") == 0) {
        KeySym keysym = VekStringToKeysym(value);
        if (keysym == NoSymbol) {
            KelAppendMessage(interp, "unknown keysym \"", value, "\"", nullptr);
            return KEL_ERROR;
        }
        // The keycode and state are written before the kind is tested. For an event of another
        // kind they go nowhere, since the error makes GenerateEvent return before delivery. The
        // modifiers are or-ed into the state, so the order of options counts: a later -state
        // replaces them, an earlier one is added to.
        SetKeycodeAndState(window, keysym, eventPtr);
        if (eventPtr->xkey.keycode == 0) {
            KelAppendMessage(interp, "no keycode for keysym \"", value, "\"", nullptr);
            return KEL_ERROR;
        }
        if (!(kind & VEK_KIND_KEY)) {
            return BadOption(interp, eventText, option);
        }
    } else if (strcmp(option, "-mode") == 0) {
        number = GetStateValue(interp, option, vekNotifyMode, value);
        if (number < 0) {
            return KEL_ERROR;
        }
        if (kind & VEK_KIND_CROSSING) {
            eventPtr->xcrossing.mode = number;
        } else if (kind & VEK_KIND_FOCUS) {
            eventPtr->xfocus.mode = number;
        } else {
            return BadOption(interp, eventText, option);
        }
    } else if (strcmp(option, "-override") == 0) {
        if (Kel_GetBoolean(interp, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        // override_redirect lies at a different place in each of these four structures, so every
        // kind needs its own member.
        if (kind & VEK_KIND_CREATE) {
            eventPtr->xcreatewindow.override_redirect = number;
        } else if (kind & VEK_KIND_MAP) {
            eventPtr->xmap.override_redirect = number;
        } else if (kind & VEK_KIND_REPARENT) {
            eventPtr->xreparent.override_redirect = number;
        } else if (kind & VEK_KIND_CONFIG) {
            eventPtr->xconfigure.override_redirect = number;
        } else {
            return BadOption(interp, eventText, option);
        }
    } else if (strcmp(option, "-place") == 0) {
        number = GetStateValue(interp, option, vekCirculatePlace, value);
        if (number < 0) {
            return KEL_ERROR;
        }
        if (!(kind & VEK_KIND_CIRC)) {
            return BadOption(interp, eventText, option);
        }
        eventPtr->xcirculate.place = number;
    } else if (strcmp(option, "-root") == 0) {
        if (GetWindowValue(interp, mainWindow, value, &id) != KEL_OK) {
            return KEL_ERROR;
        }
        if (!(kind & pointerKinds)) {
            return BadOption(interp, eventText, option);
        }
        eventPtr->xkey.root = id;
    } else if (strcmp(option, "-rootx") == 0 || strcmp(option, "-rooty") == 0) {
        // Sets the root position alone and leaves x and y as they are. The options -x and -y set
        // both, so whichever of the two forms comes later on the command line decides the root
        // position.
        if (Vek_GetPixels(interp, window, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        if (!(kind & pointerKinds)) {
            return BadOption(interp, eventText, option);
        }
        (option[5] == 'x' ? eventPtr->xkey.x_root : eventPtr->xkey.y_root) = number;
    } else if (strcmp(option, "-sendevent") == 0) {
        if (Kel_GetBoolean(interp, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        eventPtr->xany.send_event = number;
    } else if (strcmp(option, "-serial") == 0) {
        if (Kel_GetInt(interp, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        // The step through unsigned int keeps a negative number from being sign-extended where
        // long is 64 bits wide: -1 becomes 4294967295.
        eventPtr->xany.serial = static_cast<unsigned long>(static_cast<unsigned int>(number));
    } else if (strcmp(option, "-state") == 0) {
        // Visibility events take a name from a table here, the other kinds a number. This case has
        // to come first, because Kel_GetInt below would refuse the name.
        if (kind & VEK_KIND_VISIBILITY) {
            number = GetStateValue(interp, option, vekVisibilityState, value);
            if (number < 0) {
                return KEL_ERROR;
            }
            eventPtr->xvisibility.state = number;
            return KEL_OK;
        }
        if (Kel_GetInt(interp, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        // The state directly follows the root coordinates in key, button and motion events, so
        // xkey serves them. In crossing events mode, detail, same_screen and focus come in
        // between.
        if (kind & VEK_KIND_KEY_BUTTON_MOTION_VIRTUAL) {
            eventPtr->xkey.state = static_cast<unsigned int>(number);
        } else if (kind & VEK_KIND_CROSSING) {
            eventPtr->xcrossing.state = static_cast<unsigned int>(number);
        } else {
            return BadOption(interp, eventText, option);
        }
    } else if (strcmp(option, "-subwindow") == 0) {
        if (GetWindowValue(interp, mainWindow, value, &id) != KEL_OK) {
            return KEL_ERROR;
        }
        if (!(kind & pointerKinds)) {
            return BadOption(interp, eventText, option);
        }
        eventPtr->xkey.subwindow = id;
    } else if (strcmp(option, "-time") == 0) {
        if (Kel_GetInt(interp, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        // X time stamps are 32 bits wide while Time is an unsigned long. Going through uint32_t
        // keeps a negative number in that range: -1 becomes 4294967295.
        const Time time = static_cast<uint32_t>(number);
        if (kind & pointerKinds) {
            eventPtr->xkey.time = time;
        } else if (kind & VEK_KIND_PROP) {
            eventPtr->xproperty.time = time;
        } else {
            return BadOption(interp, eventText, option);
        }
    } else if (strcmp(option, "-width") == 0) {
        if (Vek_GetPixels(interp, window, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        if (kind & VEK_KIND_EXPOSE) {
            eventPtr->xexpose.width = number;
        } else if (kind & (VEK_KIND_CREATE | VEK_KIND_CONFIG)) {
            // The width has the same place in create and configure events, so the create member
            // serves both.
            eventPtr->xcreatewindow.width = number;
        } else {
            return BadOption(interp, eventText, option);
        }
    } else if (strcmp(option, "-window") == 0) {
        if (GetWindowValue(interp, mainWindow, value, &id) != KEL_OK) {
            return KEL_ERROR;
        }
        if (!(kind & VEK_KIND_STRUCTURE)) {
            return BadOption(interp, eventText, option);
        }
        // Replaces the window the event is about, which GenerateEvent had set to the receiving
        // window; xany.window stays. Where the event's mask is StructureNotifyMask, a different id
        // makes Vek_HandleEvent treat the event as news of a child: it goes to handlers with
        // SubstructureNotifyMask and skips the bindings.
        eventPtr->xcreatewindow.window = id;
    } else if (strcmp(option, "-x") == 0 || strcmp(option, "-y") == 0) {
        if (Vek_GetPixels(interp, window, value, &number) != KEL_OK) {
            return KEL_ERROR;
        }
        const bool isX = option[1] == 'x';
        // For these kinds a position is relative to the window, and the root position is derived
        // from it to keep the two in step. With the window's origin at root x 100, "-x 20" gives x
        // 20 and x_root 120.
        if (kind & pointerKinds) {
            int rootX, rootY;
            Vek_GetRootCoords(window, &rootX, &rootY);
            // Screen positions of far distances are held within an int.
            auto onScreen = [number](int root) {
                // The sum is made in 64 bits because it can pass the range of int: origin 100 plus
                // 2147483647 would overflow, and is held at INT_MAX instead.
                return static_cast<int>(std::clamp<int64_t>(int64_t{root} + number, INT_MIN,
                                                            INT_MAX));
            };
            if (isX) {
                eventPtr->xkey.x = number;
                eventPtr->xkey.x_root = onScreen(rootX);
            } else {
                eventPtr->xkey.y = number;
                eventPtr->xkey.y_root = onScreen(rootY);
            }
        } else if (kind & VEK_KIND_EXPOSE) {
            (isX ? eventPtr->xexpose.x : eventPtr->xexpose.y) = number;
        } else if (kind & (VEK_KIND_CREATE | VEK_KIND_CONFIG | VEK_KIND_GRAVITY)) {
            (isX ? eventPtr->xcreatewindow.x : eventPtr->xcreatewindow.y) = number;
        } else if (kind & VEK_KIND_REPARENT) {
            (isX ? eventPtr->xreparent.x : eventPtr->xreparent.y) = number;
        } else {
            return BadOption(interp, eventText, option);
        }
    } else {
        // An unknown option gets the same message as one that does not fit the event. The option
        // -when does not come here, as GenerateEvent handles it itself.
        return BadOption(interp, eventText, option);
    }
    return KEL_OK;
}

// event generate window event ?option value ...?: argv[0] is the window.
int GenerateEvent(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    // The caller guarantees argv[0] and argv[1]; the option pairs start at argv[2].
    VekWindow *window = Vek_NameToWindow(interp, argv[0], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    const char *p = argv[1];
    VekPattern pattern;
    unsigned long eventMask = 0;
    // ParsePattern moves p past the text it has read, which is how the test further down notices a
    // second pattern after the first. A count of 0 means failure.
    int count = ParsePattern(interp, &p, &pattern, &eventMask);
    if (count == 0) {
        return KEL_ERROR;
    }
    if (count != 1) {
        Kel_SetResult(interp, "Double or Triple modifier not allowed", KEL_STATIC);
        return KEL_ERROR;
    }
    if (*p != '\0') {
        Kel_SetResult(interp, "only one event specification allowed", KEL_STATIC);
        return KEL_ERROR;
    }
    // Window, event and complete pairs make an even count: ".b <Key> -x 5" has 4 words, and
    // without the 5 it has 3, so the last word is the option lacking its value. Testing it here
    // refuses the command before the window is made to exist.
    if (argc % 2 != 0) {
        KelAppendMessage(interp, "value for \"", argv[argc - 1], "\" missing", nullptr);
        return KEL_ERROR;
    }

    // An event must name a window that exists to reach it.  Making it
    // exist delivers its ConfigureNotify, whose bindings may destroy it (or
    // the application): then the event has nowhere to go.
    Kel_Preserve(window);
    // Both windows are held because their flags are read after bindings may have destroyed them.
    // The flags must be read before the releases, which may let the memory go.
    Kel_Preserve(mainWindow);
    Vek_MakeWindowExist(window);
    bool gone = (window->flags & VEK_WIN_DEAD) || (mainWindow->flags & VEK_WIN_DEAD);
    Kel_Release(mainWindow);
    Kel_Release(window);
    if (gone) {
        // A window that vanished on the way is no error for the script: it gets an empty result,
        // without whatever the bindings left in the interpreter.
        Kel_ResetResult(interp);
        return KEL_OK;
    }
    XEvent event;
    // Fields that neither the pattern nor an option sets reach the handlers as zero, positions and
    // time included.
    memset(&event, 0, sizeof(event));
    event.type = pattern.eventType;
    event.xany.serial = NextRequest(window->display);
    event.xany.send_event = False;
    event.xany.display = window->display;
    // The id is read only now, since a window that had not yet been made to exist would have had
    // none to give.
    event.xany.window = window->windowId;
    const int kind = VekEventKind(event.type);
    if (kind & VEK_KIND_KEY_BUTTON_MOTION_VIRTUAL) {
        // The pattern's modifiers go in first, as SetKeycodeAndState adds Shift or the mode switch
        // to the state already there.
        event.xkey.state = pattern.needMods;
        if (kind & VEK_KIND_KEY) {
            SetKeycodeAndState(window, pattern.detail, &event);
        } else if (kind & VEK_KIND_BUTTON) {
            event.xbutton.button = static_cast<unsigned int>(pattern.detail);
        } else if (kind & VEK_KIND_VIRTUAL) {
            // For a virtual event the pattern's detail holds the event's name, a uid pointer
            // stored as an integer, and is cast back here.
            reinterpret_cast<XVirtualEvent *>(&event)->name =
                reinterpret_cast<Vek_Uid>(pattern.detail);
        }
    }
    if (kind & VEK_KIND_STRUCTURE) {
        // Makes the event concern the window that receives it. Vek_HandleEvent compares the two
        // ids and runs the bindings of a StructureNotifyMask event only when they are equal. The
        // option -window may still change it below.
        event.xcreatewindow.window = event.xany.window;
    }

    int position = -1; // dispatched now
    // Options are applied from left to right, so a later one overwrites the fields of an earlier
    // one. An error leaves before delivery, and the half-filled event is dropped.
    for (int i = 2; i < argc; i += 2) {
        const char *option = argv[i];
        const char *value = argv[i + 1];
        // This option says how to deliver the event, not what it holds, so it is kept from
        // ApplyOption. When it is repeated, the last one counts.
        if (strcmp(option, "-when") == 0) {
            if (strcmp(value, "now") == 0) {
                position = -1;
            } else if (strcmp(value, "head") == 0) {
                position = KEL_QUEUE_HEAD;
            } else if (strcmp(value, "mark") == 0) {
                position = KEL_QUEUE_MARK;
            } else if (strcmp(value, "tail") == 0) {
                position = KEL_QUEUE_TAIL;
            } else {
                KelAppendMessage(interp, "bad position \"", value,
                                 "\": should be now, head, mark, tail", nullptr);
                return KEL_ERROR;
            }
        } else if (ApplyOption(interp, mainWindow, window, argv[1], &event, kind, option,
                               value) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    if (position < 0) {
        // Handlers and bindings run inside this call and may destroy the windows, so neither
        // window nor mainWindow may be used after it. A DestroyNotify made here is not the one in
        // destroyInProgress, so for this live window it reaches the bindings and not the window's
        // handlers.
        Vek_HandleEvent(&event);
    } else {
        Vek_QueueWindowEvent(&event, position);
    }
    // Clears what bindings run by the dispatch may have left as the result, so that the command
    // returns an empty one.
    Kel_ResetResult(interp);
    return KEL_OK;
}

// Whether word is a prefix of name and begins with its first letter.
bool IsSubcommand(const char *word, const char *name)
{
    // The comparison runs over the length of word: "gen" matches "generate", while "generated"
    // fails at its last letter. An empty word has length 0 and would match every name; the test of
    // the first letter rules it out. The four names begin with different letters, so one letter is
    // enough to choose.
    size_t length = strlen(word);
    return word[0] == name[0] && strncmp(word, name, length) == 0;
}

}  // namespace

extern "C" {

// event add|delete|generate|info ...
int Vek_EventCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    if (argc < 2) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " option ?arg1?\"",
                         nullptr);
        return KEL_ERROR;
    }
    // The add, delete and info subcommands work on this one table, which belongs to the
    // application of the main window.
    VekVirtualEventTable *vetPtr = mainWindow->mainInfo->virtualEvents;
    const char *option = argv[1];
    if (IsSubcommand(option, "add")) {
        if (argc < 4) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                             " add virtual sequence ?sequence ...?\"", nullptr);
            return KEL_ERROR;
        }
        // Sequences are added one at a time, and the first that fails ends the command; those
        // before it are not taken back.
        for (int i = 3; i < argc; i++) {
            if (AddVirtualEvent(interp, vetPtr, argv[2], argv[i]) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    if (IsSubcommand(option, "delete")) {
        if (argc < 3) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                             " delete virtual ?sequence sequence ...?\"", nullptr);
            return KEL_ERROR;
        }
        // Without a sequence the loop below would have nothing to do, so this case makes a single
        // call with nullptr in place of the sequence.
        if (argc == 3) {
            return DeleteVirtualEvent(interp, vetPtr, argv[2], nullptr);
        }
        // As with add, a failure stops here and leaves the earlier deletions in effect.
        for (int i = 3; i < argc; i++) {
            if (DeleteVirtualEvent(interp, vetPtr, argv[2], argv[i]) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    if (IsSubcommand(option, "generate")) {
        if (argc < 4) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0],
                             " generate window event ?options?\"", nullptr);
            return KEL_ERROR;
        }
        // Dropping the first two words makes the window argv[0] and the event argv[1]. The check
        // above ensures that both are there, as GenerateEvent reads them without testing the
        // count.
        return GenerateEvent(interp, mainWindow, argc - 2, argv + 2);
    }
    if (IsSubcommand(option, "info")) {
        if (argc == 2) {
            return ListVirtualEvents(interp, vetPtr);
        }
        if (argc == 3) {
            return VirtualEventInfo(interp, vetPtr, argv[2]);
        }
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " info ?virtual?\"",
                         nullptr);
        return KEL_ERROR;
    }
    // Reached by a word that is a prefix of none of the four names, the empty word included.
    KelAppendMessage(interp, "bad option \"", option,
                     "\": should be add, delete, generate, info", nullptr);
    return KEL_ERROR;
}

}  // extern "C"
