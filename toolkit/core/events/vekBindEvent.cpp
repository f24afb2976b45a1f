// Running bindings: every event handed to a binding table enters its ring of
// recent events; for each object the most specific sequence that the ring
// completes is chosen (the virtual events of the application taking part),
// its script gets the event's fields substituted, and the scripts of all
// objects run one after another at global level.
//
// The scripts of one event are gathered before any runs, so scripts that
// change bindings do not disturb the call; bindings may run event loops and
// so re-enter here, which the "vekBind" record's nesting count tells apart.
#include "vekBindInt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// How near in place (root pels) and time (ms) the events of a Double or
// Triple sequence must be.
constexpr int nearbyPixels = 5;
constexpr int32_t nearbyMs = 500;

// Which screen the application's bindings last ran for ("vekBind").
struct BindScreenInfo {
    VekDisplay *curDispPtr; // NULL at start
    int curScreenIndex;     // -1 at start
    int bindingDepth;       // binding scripts running
};

// Frees the record when its interpreter is deleted.
void BindAssocDeleteProc(ClientData clientData, Kel_Interp *)
{
    Kel_Free(clientData);
}

// The interpreter's record, made (no display, screen -1) on first use.
BindScreenInfo *GetScreenInfo(Kel_Interp *interp)
{
    auto *screenPtr = static_cast<BindScreenInfo *>(Kel_GetAssocData(interp, "vekBind", nullptr));
    if (screenPtr == nullptr) {
        screenPtr = static_cast<BindScreenInfo *>(Kel_Alloc(sizeof(BindScreenInfo)));
        screenPtr->curDispPtr = nullptr;
        screenPtr->curScreenIndex = -1;
        screenPtr->bindingDepth = 0;
        Kel_SetAssocData(interp, "vekBind", BindAssocDeleteProc, screenPtr);
    }
    return screenPtr;
}

// Tells the script library that bindings now run for another screen: the
// procedure vekScreenChanged gets "display.screen" as one list element.
void NotifyScreenChanged(Kel_Interp *interp, VekDisplay *dispPtr, int screenIndex)
{
    std::string screen = dispPtr->name;
    screen += '.';
    screen += std::to_string(screenIndex);
    Kel_DString command;
    Kel_DStringInit(&command);
    Kel_DStringAppendElement(&command, "vekScreenChanged");
    Kel_DStringAppendElement(&command, screen.c_str());
    int code = Kel_GlobalEval(interp, command.text);
    Kel_DStringFree(&command);
    if (code != KEL_OK) {
        Kel_AddErrorInfo(interp, "\n    (changing screen in event binding)");
        Kel_BackgroundError(interp);
    }
}

// Enters the event into the ring and records its detail; returns the
// detail.  Motion after motion overwrites the newest slot, and the
// auto-repeat of a held modifier key replaces its release.
VekDetail RecordEvent(Vek_BindingTable bindPtr, VekDisplay *dispPtr, XEvent *eventPtr)
{
    const XEvent *ringPtr = &bindPtr->eventRing[bindPtr->curEvent];
    bool advance = true;
    if (eventPtr->type == MotionNotify && ringPtr->type == MotionNotify) {
        advance = false;
    } else if (eventPtr->type == KeyPress && VekIsModifierKey(dispPtr, eventPtr->xkey.keycode) &&
               ringPtr->type == KeyRelease && ringPtr->xkey.keycode == eventPtr->xkey.keycode) {
        int previous = bindPtr->curEvent <= 0 ? VEK_EVENT_BUFFER_SIZE - 1 : bindPtr->curEvent - 1;
        const XEvent *previousPtr = &bindPtr->eventRing[previous];
        if (previousPtr->type == KeyPress && previousPtr->xkey.keycode == eventPtr->xkey.keycode) {
            bindPtr->eventRing[bindPtr->curEvent].type = -1;
            bindPtr->curEvent = previous;
            advance = false;
        }
    }
    if (advance) {
        bindPtr->curEvent++;
        if (bindPtr->curEvent >= VEK_EVENT_BUFFER_SIZE) {
            bindPtr->curEvent = 0;
        }
    }
    XEvent *slotPtr = &bindPtr->eventRing[bindPtr->curEvent];
    *slotPtr = *eventPtr;
    VekDetail detail = 0;
    const int kind = VekEventKind(slotPtr->type);
    if (kind & VEK_KIND_KEY) {
        detail = KeysymOfEvent(dispPtr, slotPtr);
    } else if (kind & VEK_KIND_BUTTON) {
        detail = slotPtr->xbutton.button;
    } else if (kind & VEK_KIND_VIRTUAL) {
        detail = reinterpret_cast<VekDetail>(reinterpret_cast<XVirtualEvent *>(slotPtr)->name);
    }
    bindPtr->detailRing[bindPtr->curEvent] = detail;
    return detail;
}

// The modifier state a pattern is checked against.
unsigned int StateOfEvent(const XEvent *eventPtr)
{
    const int kind = VekEventKind(eventPtr->type);
    if (kind & VEK_KIND_KEY_BUTTON_MOTION_VIRTUAL) {
        return eventPtr->xkey.state;
    }
    if (kind & VEK_KIND_CROSSING) {
        return eventPtr->xcrossing.state;
    }
    return 0;
}

// What one ring event does to the pattern being matched.
enum class Step { Skip, Fail, Match };

// Compares the ring event in slot with a pattern of psPtr; firstPtr is the
// newest event.
Step CompareEvent(VekDisplay *dispPtr, Vek_BindingTable bindPtr, const VekPatSeq *psPtr,
                  const VekPattern *patPtr, int slot)
{
    const XEvent *eventPtr = &bindPtr->eventRing[slot];
    const XEvent *firstPtr = &bindPtr->eventRing[bindPtr->curEvent];
    const int type = eventPtr->type;
    if (type != patPtr->eventType) {
        // Events of other types in between are skipped, except that a
        // button event breaks a key sequence, and a key that is not a
        // modifier key breaks a button sequence.
        if (patPtr->eventType == KeyPress || patPtr->eventType == KeyRelease) {
            return (type == ButtonPress || type == ButtonRelease) ? Step::Fail : Step::Skip;
        }
        if ((patPtr->eventType == ButtonPress || patPtr->eventType == ButtonRelease) &&
            (type == KeyPress || type == KeyRelease) &&
            !VekIsModifierKey(dispPtr, eventPtr->xkey.keycode)) {
            return Step::Fail;
        }
        return Step::Skip;
    }
    if (eventPtr->xany.window != firstPtr->xany.window) {
        return Step::Fail;
    }
    if (patPtr->detail != 0 && patPtr->detail != bindPtr->detailRing[slot]) {
        // A modifier key pressed in between ("a", Shift, "D") is skipped.
        return (type == KeyPress && VekIsModifierKey(dispPtr, eventPtr->xkey.keycode))
                   ? Step::Skip
                   : Step::Fail;
    }
    unsigned int modMask = patPtr->needMods;
    if ((modMask & VEK_META_MASK) && dispPtr->metaMask != 0) {
        modMask = (modMask & ~VEK_META_MASK) | dispPtr->metaMask;
    }
    if ((modMask & VEK_ALT_MASK) && dispPtr->altMask != 0) {
        modMask = (modMask & ~VEK_ALT_MASK) | dispPtr->altMask;
    }
    if ((StateOfEvent(eventPtr) & modMask) != modMask) {
        return Step::Fail;
    }
    if (psPtr->flags & VEK_PAT_NEARBY) {
        const int32_t timeDiff = static_cast<int32_t>(static_cast<uint32_t>(firstPtr->xkey.time) -
                                                      static_cast<uint32_t>(eventPtr->xkey.time));
        // Root positions far apart (of generated events) are subtracted
        // without overflow.
        auto apart = [](int a, int b) { return std::llabs(int64_t{a} - b) > nearbyPixels; };
        if (apart(firstPtr->xkey.x_root, eventPtr->xkey.x_root) ||
            apart(firstPtr->xkey.y_root, eventPtr->xkey.y_root) ||
            timeDiff > nearbyMs) {
            return Step::Fail;
        }
    }
    return Step::Match;
}

// Whether the sequence is completed by the ring's events: its patterns,
// newest first, against the ring walked back from the newest event.
bool SequenceMatches(VekDisplay *dispPtr, Vek_BindingTable bindPtr, const VekPatSeq *psPtr)
{
    int slot = bindPtr->curEvent;
    int matched = 0;
    for (int ringCount = 0; ringCount < VEK_EVENT_BUFFER_SIZE; ringCount++) {
        switch (CompareEvent(dispPtr, bindPtr, psPtr, &psPtr->pats[matched], slot)) {
        case Step::Fail:
            return false;
        case Step::Match:
            if (++matched == psPtr->numPats) {
                return true;
            }
            break;
        case Step::Skip:
            break;
        }
        slot = slot == 0 ? VEK_EVENT_BUFFER_SIZE - 1 : slot - 1;
    }
    return false;
}

// Whether match is more specific than best (a complete tie keeps best).
bool MoreSpecific(const VekPatSeq *match, const VekPatSeq *best)
{
    if (match->numPats != best->numPats) {
        return match->numPats > best->numPats;
    }
    for (int i = 0; i < match->numPats; i++) {
        const VekPattern *p1 = &match->pats[i];
        const VekPattern *p2 = &best->pats[i];
        if (p1->detail != p2->detail) {
            return p1->detail != 0;
        }
        if (p1->needMods != p2->needMods) {
            const unsigned int common = p1->needMods & p2->needMods;
            if (common == p1->needMods) {
                return false;
            }
            if (common == p2->needMods) {
                return true;
            }
        }
    }
    return false;
}

// Finds the best of bestPtr and the matching sequences of a chain; returns
// it, with its script in *bestScript.  In a virtual pass (virtualPass) the
// chain is physical sequences of the virtual-event table: a match counts
// only when object has a binding for one of the virtual events it defines,
// whose script it then takes.
VekPatSeq *MatchPattern(VekDisplay *dispPtr, Vek_BindingTable bindPtr, VekPatSeq *psPtr,
                        VekPatSeq *bestPtr, bool virtualPass, ClientData object,
                        char **bestScript)
{
    for (; psPtr != nullptr; psPtr = psPtr->nextSeqPtr) {
        if (!SequenceMatches(dispPtr, bindPtr, psPtr)) {
            continue;
        }
        char *script = psPtr->script;
        if (virtualPass) {
            VekPatSeq *virtMatchPtr = nullptr;
            const VekVirtualOwners *voPtr = psPtr->voPtr;
            for (int i = 0; voPtr != nullptr && i < voPtr->numOwners && virtMatchPtr == nullptr;
                 i++) {
                Kel_HashEntry *owner = voPtr->owners[i];
                virtMatchPtr = VekFindPatternChain(
                    &bindPtr->patternTable, object, VirtualEvent,
                    reinterpret_cast<VekDetail>(Kel_GetHashKey(owner->table, owner)));
                if (virtMatchPtr != nullptr) {
                    if (virtMatchPtr->numPats != 1 || virtMatchPtr->nextSeqPtr != nullptr) {
                        panic("MatchPattern: badly constructed virtual event");
                    }
                }
            }
            if (virtMatchPtr == nullptr) {
                continue;
            }
            script = virtMatchPtr->script;
        }
        if (bestPtr == nullptr || MoreSpecific(psPtr, bestPtr)) {
            bestPtr = psPtr;
            *bestScript = script;
        }
    }
    return bestPtr;
}

// The first sequence of a pattern table's chain for the key, or NULL.
VekPatSeq *FindChain(const VekPatternTable *table, ClientData object, int type, VekDetail detail)
{
    return VekFindPatternChain(table, object, static_cast<uintptr_t>(type), detail);
}

// Runs the gathered scripts (each ended by a NUL) at global level: continue
// goes on, break stops, any other code other than OK is a background error
// and stops.  With tooLong, a binding whose substituted script would have
// passed the largest length follows them: reached, it fails as a script
// would, with "string too long".
void RunScripts(Kel_Interp *interp, BindScreenInfo *screenPtr, const std::string &scripts,
                bool tooLong)
{
    size_t start = 0;
    for (;;) {
        if (start >= scripts.size()) {
            if (tooLong) {
                Kel_ResetResult(interp);
                KelLengthError(interp);
                Kel_AddErrorInfo(interp, "\n    (command bound to event)");
                Kel_BackgroundError(interp);
            }
            return;
        }
        const char *script = scripts.c_str() + start;
        start += strlen(script) + 1;
        screenPtr->bindingDepth++;
        Kel_AllowExceptions(interp);
        int code = Kel_GlobalEval(interp, script);
        screenPtr->bindingDepth--;
        if (code == KEL_OK || code == KEL_CONTINUE) {
            continue;
        }
        if (code != KEL_BREAK) {
            Kel_AddErrorInfo(interp, "\n    (command bound to event)");
            Kel_BackgroundError(interp);
        }
        break;
    }
}

}  // namespace

extern "C" {

// Runs, for each object in order, the best-matching binding of the table
// for an event of window.  A NULL object matches nothing.
void Vek_BindEvent(Vek_BindingTable bindPtr, XEvent *eventPtr, VekWindow *window,
                   int numObjects, ClientData *objectPtr)
{
    const int type = eventPtr->type;
    if ((type == EnterNotify || type == LeaveNotify) &&
        eventPtr->xcrossing.detail == NotifyInferior) {
        return;
    }
    if ((type == FocusIn || type == FocusOut) && eventPtr->xfocus.detail == NotifyInferior) {
        return;
    }
    VekDisplay *dispPtr = window->vekDisplay;
    const VekDetail detail = RecordEvent(bindPtr, dispPtr, eventPtr);

    VekPatSeq *virtualDetailList = nullptr;
    VekPatSeq *virtualNoDetailList = nullptr;
    VekVirtualEventTable *vetPtr =
        window->mainInfo != nullptr ? window->mainInfo->virtualEvents : nullptr;
    if (type != VirtualEvent && vetPtr != nullptr) {
        virtualDetailList = FindChain(&vetPtr->patternTable, nullptr, type, detail);
        if (detail != 0) {
            virtualNoDetailList = FindChain(&vetPtr->patternTable, nullptr, type, 0);
        }
    }

    std::string scripts;
    bool tooLong = false;
    Kel_DString substituted;
    Kel_DStringInit(&substituted);
    for (int i = 0; i < numObjects && !tooLong; i++) {
        ClientData object = objectPtr[i];
        char *script = nullptr;
        VekPatSeq *matchPtr = nullptr;
        VekPatSeq *chain = FindChain(&bindPtr->patternTable, object, type, detail);
        matchPtr = MatchPattern(dispPtr, bindPtr, chain, nullptr, false, object, &script);
        matchPtr =
            MatchPattern(dispPtr, bindPtr, virtualDetailList, matchPtr, true, object, &script);
        if (detail != 0 && matchPtr == nullptr) {
            chain = FindChain(&bindPtr->patternTable, object, type, 0);
            matchPtr = MatchPattern(dispPtr, bindPtr, chain, nullptr, false, object, &script);
            matchPtr = MatchPattern(dispPtr, bindPtr, virtualNoDetailList, matchPtr, true, object,
                                    &script);
        }
        if (matchPtr == nullptr) {
            continue;
        }
        if (script == nullptr) {
            panic("Vek_BindEvent: missing command");
        }
        Kel_DStringSetLength(&substituted, 0);
        if (!SubstitutePercents(window, script, eventPtr, detail, &substituted)) {
            tooLong = true;
            break;
        }
        scripts.append(substituted.text, static_cast<size_t>(substituted.length));
        scripts.push_back('\0');
    }
    Kel_DStringFree(&substituted);
    if (scripts.empty() && !tooLong) {
        return;
    }

    Kel_Interp *interp = bindPtr->interp;
    Kel_Preserve(interp);
    Kel_DString savedResult;
    Kel_DStringInit(&savedResult);
    Kel_DStringGetResult(interp, &savedResult);
    BindScreenInfo *screenPtr = GetScreenInfo(interp);
    VekDisplay *oldDispPtr = screenPtr->curDispPtr;
    const int oldScreen = screenPtr->curScreenIndex;
    if (dispPtr != oldDispPtr || window->screenNum != oldScreen) {
        screenPtr->curDispPtr = dispPtr;
        screenPtr->curScreenIndex = window->screenNum;
        NotifyScreenChanged(interp, dispPtr, window->screenNum);
    }

    RunScripts(interp, screenPtr, scripts, tooLong);

    // Bindings that ran inside another binding give the screen back.
    if (screenPtr->bindingDepth != 0 && oldDispPtr != nullptr &&
        (oldDispPtr != screenPtr->curDispPtr || oldScreen != screenPtr->curScreenIndex)) {
        screenPtr->curDispPtr = oldDispPtr;
        screenPtr->curScreenIndex = oldScreen;
        NotifyScreenChanged(interp, oldDispPtr, oldScreen);
    }
    Kel_DStringResult(interp, &savedResult);
    Kel_Release(interp);
}

// Evaluates a private copy of script at global level.
int VekCopyAndGlobalEval(Kel_Interp *interp, const char *script)
{
    std::string copy = script;
    return Kel_GlobalEval(interp, copy.c_str());
}

}  // extern "C"
