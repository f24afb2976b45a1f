// %-substitution of bound scripts: each "%" and the character after it are
// replaced by a field of the event, inserted as one list element (quoted
// with backslashes where needed, never with braces), so that no field's
// text can change what the script does.
#include "vekBindInt.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Appends value as one list element without braces; false (nothing
// appended) when the text would pass the largest length.  Quoting at most
// doubles a value: only near the bound is the quoted form measured first.
bool AppendElement(Kel_DString *dsPtr, const char *value)
{
    int flags;
    const size_t length = static_cast<size_t>(dsPtr->length);
    const size_t most = 2 * strlen(value) + 2;
    if (KelLengthFits(length + most)) {
        Kel_ScanElement(value, &flags);
        Kel_DStringSetLength(dsPtr, static_cast<int>(length + most));
        int written = Kel_ConvertElement(value, dsPtr->text + length, flags | ELEMENT_NO_BRACES);
        Kel_DStringSetLength(dsPtr, static_cast<int>(length) + written);
        return true;
    }
    KelElementSpace(value, 0, &flags);
    std::string quoted(most + 1, '\0');
    const size_t written =
        static_cast<size_t>(Kel_ConvertElement(value, quoted.data(), flags | ELEMENT_NO_BRACES));
    if (!KelLengthFits(length + written)) {
        return false;
    }
    Kel_DStringAppend(dsPtr, quoted.data(), static_cast<int>(written));
    return true;
}

// Appends length bytes of text; false (nothing appended) when they would
// pass the largest length.
bool AppendText(Kel_DString *dsPtr, const char *text, size_t length)
{
    if (!KelLengthFits(static_cast<size_t>(dsPtr->length) + length)) {
        return false;
    }
    Kel_DStringAppend(dsPtr, text, static_cast<int>(length));
    return true;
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
// the end of the script stands for an empty value.  False when the copy
// would pass the largest length.
bool SubstitutePercents(VekWindow *window, const char *script, XEvent *eventPtr,
                        VekDetail detail, Kel_DString *dsPtr)
{
    char buffer[64];
    const char *p = script;
    while (*p != '\0') {
        const char *percent = strchr(p, '%');
        if (percent == nullptr) {
            return AppendText(dsPtr, p, strlen(p));
        }
        if (!AppendText(dsPtr, p, static_cast<size_t>(percent - p))) {
            return false;
        }
        if (percent[1] == '\0') {
            return AppendElement(dsPtr, "");
        }
        if (!AppendElement(dsPtr, FieldValue(percent[1], window, eventPtr, detail, buffer,
                                             sizeof(buffer)))) {
            return false;
        }
        p = percent + 2;
    }
    return true;
}
