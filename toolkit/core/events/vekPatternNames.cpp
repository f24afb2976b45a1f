// The names of event patterns: modifiers, event types, the kind of each X
// event type, and the names of event field values (notify modes and
// details, circulate places, visibility states).  Modifier and event names
// are looked up by exact name in hash tables built once per process.
#include "vekBindInt.h"

#include <cstring>

namespace {

Kel_HashTable modifierTable;
Kel_HashTable eventTable;
bool tablesBuilt = false;

}  // namespace

// In the order the printed form uses: the first name of a mask is the one
// printed.
const VekModifierName vekModifierNames[] = {
    {"Control", ControlMask, 0},
    {"Shift", ShiftMask, 0},
    {"Lock", LockMask, 0},
    {"Meta", VEK_META_MASK, 0},
    {"M", VEK_META_MASK, 0},
    {"Alt", VEK_ALT_MASK, 0},
    {"B1", Button1Mask, 0},
    {"Button1", Button1Mask, 0},
    {"B2", Button2Mask, 0},
    {"Button2", Button2Mask, 0},
    {"B3", Button3Mask, 0},
    {"Button3", Button3Mask, 0},
    {"B4", Button4Mask, 0},
    {"Button4", Button4Mask, 0},
    {"B5", Button5Mask, 0},
    {"Button5", Button5Mask, 0},
    {"Mod1", Mod1Mask, 0},
    {"M1", Mod1Mask, 0},
    {"Command", Mod1Mask, 0},
    {"Mod2", Mod2Mask, 0},
    {"M2", Mod2Mask, 0},
    {"Option", Mod2Mask, 0},
    {"Mod3", Mod3Mask, 0},
    {"M3", Mod3Mask, 0},
    {"Mod4", Mod4Mask, 0},
    {"M4", Mod4Mask, 0},
    {"Mod5", Mod5Mask, 0},
    {"M5", Mod5Mask, 0},
    {"Double", 0, VEK_MOD_DOUBLE},
    {"Triple", 0, VEK_MOD_TRIPLE},
    {"Any", 0, 0},
    {nullptr, 0, 0},
};

// In the order the printed form uses: the first name of a type is printed.
const VekEventName vekEventNames[] = {
    {"Key", KeyPress, KeyPressMask},
    {"KeyPress", KeyPress, KeyPressMask},
    {"KeyRelease", KeyRelease, KeyReleaseMask},
    {"Button", ButtonPress, ButtonPressMask},
    {"ButtonPress", ButtonPress, ButtonPressMask},
    {"ButtonRelease", ButtonRelease, ButtonPressMask | ButtonReleaseMask},
    {"Motion", MotionNotify, ButtonPressMask | PointerMotionMask},
    {"Enter", EnterNotify, EnterWindowMask},
    {"Leave", LeaveNotify, LeaveWindowMask},
    {"FocusIn", FocusIn, FocusChangeMask},
    {"FocusOut", FocusOut, FocusChangeMask},
    {"Expose", Expose, ExposureMask},
    {"Visibility", VisibilityNotify, VisibilityChangeMask},
    {"Destroy", DestroyNotify, StructureNotifyMask},
    {"Unmap", UnmapNotify, StructureNotifyMask},
    {"Map", MapNotify, StructureNotifyMask},
    {"Reparent", ReparentNotify, StructureNotifyMask},
    {"Configure", ConfigureNotify, StructureNotifyMask},
    {"Gravity", GravityNotify, StructureNotifyMask},
    {"Circulate", CirculateNotify, StructureNotifyMask},
    {"Property", PropertyNotify, PropertyChangeMask},
    {"Colormap", ColormapNotify, ColormapChangeMask},
    {"Activate", ActivateNotify, ActivateMask},
    {"Deactivate", DeactivateNotify, ActivateMask},
    {nullptr, 0, 0},
};

const int vekEventKinds[VEK_LAST_EVENT] = {
    0,
    0,
    VEK_KIND_KEY,        /* KeyPress */
    VEK_KIND_KEY,        /* KeyRelease */
    VEK_KIND_BUTTON,     /* ButtonPress */
    VEK_KIND_BUTTON,     /* ButtonRelease */
    VEK_KIND_MOTION,     /* MotionNotify */
    VEK_KIND_CROSSING,   /* EnterNotify */
    VEK_KIND_CROSSING,   /* LeaveNotify */
    VEK_KIND_FOCUS,      /* FocusIn */
    VEK_KIND_FOCUS,      /* FocusOut */
    0,                   /* KeymapNotify */
    VEK_KIND_EXPOSE,     /* Expose */
    VEK_KIND_EXPOSE,     /* GraphicsExpose */
    0,                   /* NoExpose */
    VEK_KIND_VISIBILITY, /* VisibilityNotify */
    VEK_KIND_CREATE,     /* CreateNotify */
    VEK_KIND_DESTROY,    /* DestroyNotify */
    VEK_KIND_UNMAP,      /* UnmapNotify */
    VEK_KIND_MAP,        /* MapNotify */
    0,                   /* MapRequest */
    VEK_KIND_REPARENT,   /* ReparentNotify */
    VEK_KIND_CONFIG,     /* ConfigureNotify */
    0,                   /* ConfigureRequest */
    VEK_KIND_GRAVITY,    /* GravityNotify */
    0,                   /* ResizeRequest */
    VEK_KIND_CIRC,       /* CirculateNotify */
    0,                   /* CirculateRequest */
    VEK_KIND_PROP,       /* PropertyNotify */
    0,                   /* SelectionClear */
    0,                   /* SelectionRequest */
    0,                   /* SelectionNotify */
    VEK_KIND_COLORMAP,   /* ColormapNotify */
    0,                   /* ClientMessage */
    0,                   /* MappingNotify */
    VEK_KIND_VIRTUAL,    /* VirtualEvent */
    VEK_KIND_ACTIVATE,   /* ActivateNotify */
    VEK_KIND_ACTIVATE,   /* DeactivateNotify */
};

const VekStateTable vekNotifyMode[] = {
    {NotifyNormal, "NotifyNormal"},
    {NotifyGrab, "NotifyGrab"},
    {NotifyUngrab, "NotifyUngrab"},
    {NotifyWhileGrabbed, "NotifyWhileGrabbed"},
    {-1, nullptr},
};

const VekStateTable vekNotifyDetail[] = {
    {NotifyAncestor, "NotifyAncestor"},
    {NotifyVirtual, "NotifyVirtual"},
    {NotifyInferior, "NotifyInferior"},
    {NotifyNonlinear, "NotifyNonlinear"},
    {NotifyNonlinearVirtual, "NotifyNonlinearVirtual"},
    {NotifyPointer, "NotifyPointer"},
    {NotifyPointerRoot, "NotifyPointerRoot"},
    {NotifyDetailNone, "NotifyDetailNone"},
    {-1, nullptr},
};

const VekStateTable vekCirculatePlace[] = {
    {PlaceOnTop, "PlaceOnTop"},
    {PlaceOnBottom, "PlaceOnBottom"},
    {-1, nullptr},
};

const VekStateTable vekVisibilityState[] = {
    {VisibilityUnobscured, "VisibilityUnobscured"},
    {VisibilityPartiallyObscured, "VisibilityPartiallyObscured"},
    {VisibilityFullyObscured, "VisibilityFullyObscured"},
    {-1, nullptr},
};

// Builds the modifier and event name tables, once per process.
void VekInitBindNames(void)
{
    if (tablesBuilt) {
        return;
    }
    tablesBuilt = true;
    Kel_InitHashTable(&modifierTable, KEL_STRING_KEYS);
    for (const VekModifierName *row = vekModifierNames; row->name != nullptr; row++) {
        int isNew;
        Kel_SetHashValue(Kel_CreateHashEntry(&modifierTable, row->name, &isNew), row);
    }
    Kel_InitHashTable(&eventTable, KEL_STRING_KEYS);
    for (const VekEventName *row = vekEventNames; row->name != nullptr; row++) {
        int isNew;
        Kel_SetHashValue(Kel_CreateHashEntry(&eventTable, row->name, &isNew), row);
    }
}

// The modifier of an exact name, or NULL.
const VekModifierName *VekFindModifier(const char *name)
{
    VekInitBindNames();
    Kel_HashEntry *entry = Kel_FindHashEntry(&modifierTable, name);
    return entry != nullptr ? static_cast<const VekModifierName *>(Kel_GetHashValue(entry))
                            : nullptr;
}

// The event of an exact name, or NULL.
const VekEventName *VekFindEvent(const char *name)
{
    VekInitBindNames();
    Kel_HashEntry *entry = Kel_FindHashEntry(&eventTable, name);
    return entry != nullptr ? static_cast<const VekEventName *>(Kel_GetHashValue(entry))
                            : nullptr;
}

// The event kind of an X type; 0 for types outside the table.
int VekEventKind(int type)
{
    return type >= 0 && type < VEK_LAST_EVENT ? vekEventKinds[type] : 0;
}
