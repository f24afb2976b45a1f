// %-substitution of bound scripts: each "%" and the character after it are
// replaced by a field of the event, inserted as one list element (quoted
// with backslashes where needed, never with braces), so that no field's
// text can change what the script does.
#include "vekBindInt.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Appends value as one list element without braces.
void AppendElement(Kel_DString *dsPtr, const char *value)
{
    int flags;
    int size = Kel_ScanElement(value, &flags);
    int length = dsPtr->length;
    Kel_DStringSetLength(dsPtr, length + size);
    int written = Kel_ConvertElement(value, dsPtr->text + length, flags | ELEMENT_NO_BRACES);
    Kel_DStringSetLength(dsPtr, length + written);
}

// The name of a field value; an empty text for a number without a name.
const char *StateName(const VekStateTable *table, int number)
{
    const char *name = VekFindStateString(table, number);
    return name != nullptr ? name : "";
}

// The x or y of an event that has one (want_y picks y), else 0.
long Coordinate(const XEvent *eventPtr, int kind, bool wantY)
{
    if (kind & (VEK_KIND_KEY_BUTTON_MOTION_VIRTUAL | VEK_KIND_CROSSING)) {
        return wantY ? eventPtr->xkey.y : eventPtr->xkey.x;
    }
    if (kind & VEK_KIND_EXPOSE) {
        return wantY ? eventPtr->xexpose.y : eventPtr->xexpose.x;
    }
    if (kind & (VEK_KIND_CREATE | VEK_KIND_CONFIG | VEK_KIND_GRAVITY)) {
        return wantY ? eventPtr->xcreatewindow.y : eventPtr->xcreatewindow.x;
    }
    if (kind & VEK_KIND_REPARENT) {
        return wantY ? eventPtr->xreparent.y : eventPtr->xreparent.x;
    }
    return 0;
}

// The value of one %-letter for an event, written into buffer (or pointing
// elsewhere); returns it.
const char *FieldValue(char letter, VekWindow *window, XEvent *eventPtr, VekDetail detail,
                       char *buffer, size_t size)
{
    const int kind = VekEventKind(eventPtr->type);
    long number = 0;
    switch (letter) {
    case '#':
        snprintf(buffer, size, "%lu", eventPtr->xany.serial);
        return buffer;
    case 'a':
        snprintf(buffer, size, "0x%" PRIxPTR, static_cast<uintptr_t>(eventPtr->xconfigure.above));
        return buffer;
    case 'b':
    case 'k':
    case 'v':
        number = static_cast<long>(eventPtr->xbutton.button);
        break;
    case 'c':
        number = (kind & VEK_KIND_EXPOSE) ? eventPtr->xexpose.count : 0;
        break;
    case 'd':
        if (kind & VEK_KIND_FOCUS) {
            return StateName(vekNotifyDetail, eventPtr->xfocus.detail);
        }
        if (kind & VEK_KIND_CROSSING) {
            return StateName(vekNotifyDetail, eventPtr->xcrossing.detail);
        }
        return "??";
    case 'f':
        number = eventPtr->xcrossing.focus;
        break;
    case 'h':
        if (kind & VEK_KIND_EXPOSE) {
            number = eventPtr->xexpose.height;
        } else if (kind & VEK_KIND_CONFIG) {
            number = eventPtr->xconfigure.height;
        }
        break;
    case 'm':
        if (kind & VEK_KIND_FOCUS) {
            return StateName(vekNotifyMode, eventPtr->xfocus.mode);
        }
        if (kind & VEK_KIND_CROSSING) {
            return StateName(vekNotifyMode, eventPtr->xcrossing.mode);
        }
        return StateName(vekNotifyMode, NotifyNormal);
    case 'o':
        if (kind & VEK_KIND_CREATE) {
            number = eventPtr->xcreatewindow.override_redirect;
        } else if (kind & VEK_KIND_MAP) {
            number = eventPtr->xmap.override_redirect;
        } else if (kind & VEK_KIND_REPARENT) {
            number = eventPtr->xreparent.override_redirect;
        } else if (kind & VEK_KIND_CONFIG) {
            number = eventPtr->xconfigure.override_redirect;
        }
        break;
    case 'p':
        return StateName(vekCirculatePlace, eventPtr->xcirculate.place);
    case 's':
        if (kind & VEK_KIND_KEY_BUTTON_MOTION_VIRTUAL) {
            number = static_cast<long>(eventPtr->xkey.state);
        } else if (kind & VEK_KIND_CROSSING) {
            number = static_cast<long>(eventPtr->xcrossing.state);
        } else if (kind & VEK_KIND_VISIBILITY) {
            return StateName(vekVisibilityState, eventPtr->xvisibility.state);
        }
        break;
    case 't':
        if (kind & (VEK_KIND_KEY_BUTTON_MOTION_VIRTUAL | VEK_KIND_CROSSING)) {
            snprintf(buffer, size, "%lu", eventPtr->xkey.time);
            return buffer;
        }
        if (kind & VEK_KIND_PROP) {
            snprintf(buffer, size, "%lu", eventPtr->xproperty.time);
            return buffer;
        }
        break;
    case 'w':
        if (kind & VEK_KIND_EXPOSE) {
            number = eventPtr->xexpose.width;
        } else if (kind & VEK_KIND_CONFIG) {
            number = eventPtr->xconfigure.width;
        }
        break;
    case 'x':
    case 'y':
        number = Coordinate(eventPtr, kind, letter == 'y');
        break;
    case 'A':
        if (kind & VEK_KIND_KEY) {
            char characters[40];
            int count = XLookupString(&eventPtr->xkey, characters, sizeof(characters) - 1,
                                      nullptr, nullptr);
            memcpy(buffer, characters, static_cast<size_t>(count));
            buffer[count] = '\0';
            return buffer;
        }
        return "??";
    case 'B':
        number = eventPtr->xcreatewindow.border_width;
        break;
    case 'E':
        number = eventPtr->xany.send_event;
        break;
    case 'K':
        if ((kind & VEK_KIND_KEY) && detail != 0) {
            const char *name = VekKeysymToString(detail);
            if (name != nullptr) {
                return name;
            }
        }
        return "??";
    case 'N':
        snprintf(buffer, size, "%" PRIuPTR, static_cast<uintptr_t>(detail));
        return buffer;
    case 'R':
        snprintf(buffer, size, "%" PRIuPTR, static_cast<uintptr_t>(eventPtr->xkey.root));
        return buffer;
    case 'S':
        snprintf(buffer, size, "0x%" PRIxPTR, static_cast<uintptr_t>(eventPtr->xkey.subwindow));
        return buffer;
    case 'T':
        number = eventPtr->type;
        break;
    case 'W': {
        VekWindow *target = Vek_IdToWindow(eventPtr->xany.display, eventPtr->xany.window);
        return target != nullptr ? target->pathName : "??";
    }
    case 'X':
    case 'Y': {
        // Root coordinates relative to the virtual root of a known window.
        number = letter == 'X' ? eventPtr->xkey.x_root : eventPtr->xkey.y_root;
        VekWindow *target = Vek_IdToWindow(eventPtr->xany.display, eventPtr->xany.window);
        if (target != nullptr) {
            int x, y, width, height;
            Vek_GetVRootGeometry(target, &x, &y, &width, &height);
            number -= letter == 'X' ? x : y;
        }
        break;
    }
    default:
        buffer[0] = letter;
        buffer[1] = '\0';
        return buffer;
    }
    snprintf(buffer, size, "%ld", number);
    return buffer;
}

}  // namespace

// Appends to dsPtr a copy of script in which every "%" and the character
// after it are replaced by the event's field as one list element.  A "%" at
// the end of the script stands for an empty value.
void SubstitutePercents(VekWindow *window, const char *script, XEvent *eventPtr,
                        VekDetail detail, Kel_DString *dsPtr)
{
    char buffer[64];
    const char *p = script;
    while (*p != '\0') {
        const char *percent = strchr(p, '%');
        if (percent == nullptr) {
            Kel_DStringAppend(dsPtr, p, -1);
            return;
        }
        Kel_DStringAppend(dsPtr, p, static_cast<int>(percent - p));
        if (percent[1] == '\0') {
            AppendElement(dsPtr, "");
            return;
        }
        AppendElement(dsPtr, FieldValue(percent[1], window, eventPtr, detail, buffer,
                                        sizeof(buffer)));
        p = percent + 2;
    }
}
