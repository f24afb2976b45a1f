// Displays and screens: opening a screen by name (with its ".N" screen
// suffix), the list of open displays, and the display record of a Display.
#include "vekOS2Int.h"

#include <climits>
#include <cstring>
#include <string>

VekDisplay *vekDisplayList = nullptr;

namespace {

// Splits "name.N" into the display name and the screen number N; a name
// without such a suffix is all display name, screen 0.  Digits are skipped
// backwards from the end, never past the first character; a number too
// large for an int reads as INT_MAX, which no display has screens for.
void SplitScreenName(const char *text, std::string *displayName, int *screenNum)
{
    size_t length = strlen(text);
    size_t i = length;
    while (i > 1 && text[i - 1] >= '0' && text[i - 1] <= '9') {
        i--;
    }
    if (i > 0 && i < length && text[i - 1] == '.') {
        long number = 0;
        for (size_t k = i; k < length; k++) {
            number = number * 10 + (text[k] - '0');
            if (number > INT_MAX) {
                number = INT_MAX;
                break;
            }
        }
        displayName->assign(text, i - 1);
        *screenNum = static_cast<int>(number);
        return;
    }
    displayName->assign(text, length);
    *screenNum = 0;
}

// A new display record, pushed at the head of the list.
VekDisplay *NewDisplay(Display *display, const std::string &name)
{
    auto *vekDisplay = static_cast<VekDisplay *>(Kel_Alloc(sizeof(VekDisplay)));
    memset(vekDisplay, 0, sizeof(VekDisplay));
    vekDisplay->display = display;
    vekDisplay->name = static_cast<char *>(Kel_Alloc(name.size() + 1));
    memcpy(vekDisplay->name, name.c_str(), name.size() + 1);
    vekDisplay->modifierInfoStale = 1;
    Kel_InitHashTable(&vekDisplay->nameTable, KEL_STRING_KEYS);
    Kel_InitHashTable(&vekDisplay->atomTable, KEL_ONE_WORD_KEYS);
    Kel_InitHashTable(&vekDisplay->windowTable, KEL_ONE_WORD_KEYS);
    vekDisplay->next = vekDisplayList;
    vekDisplayList = vekDisplay;
    return vekDisplay;
}

}  // namespace

extern "C" {

// Opens the named (or default) screen: the display record, opened on first
// use, and the screen number in *screenPtr; NULL with a message on failure.
VekDisplay *VekOpenScreen(Kel_Interp *interp, const char *screenName, int *screenPtr)
{
    const char *fullName = VekGetDefaultScreenName(interp, screenName);
    if (fullName == nullptr) {
        Kel_SetResult(interp, "no display name and no $DISPLAY environment variable",
                      KEL_STATIC);
        return nullptr;
    }
    std::string displayName;
    int screenNum;
    SplitScreenName(fullName, &displayName, &screenNum);

    VekDisplay *vekDisplay = vekDisplayList;
    while (vekDisplay != nullptr && displayName != vekDisplay->name) {
        vekDisplay = vekDisplay->next;
    }
    if (vekDisplay == nullptr) {
        Display *display = XOpenDisplay(fullName);
        if (display == nullptr) {
            KelAppendMessage(interp, "couldn't connect to display \"", fullName, "\"", nullptr);
            return nullptr;
        }
        vekDisplay = NewDisplay(display, displayName);
    }
    if (screenNum >= ScreenCount(vekDisplay->display)) {
        char message[64];
        snprintf(message, sizeof(message), "bad screen number \"%d\"", screenNum);
        Kel_SetResult(interp, message, KEL_VOLATILE);
        return nullptr;
    }
    *screenPtr = screenNum;
    return vekDisplay;
}

// The display record of a Display, or NULL.
VekDisplay *VekGetDisplay(Display *display)
{
    for (VekDisplay *vekDisplay = vekDisplayList; vekDisplay != nullptr;
         vekDisplay = vekDisplay->next) {
        if (vekDisplay->display == display) {
            return vekDisplay;
        }
    }
    return nullptr;
}

// The name of the window's display (without screen suffix).
const char *Vek_DisplayName(VekWindow *window)
{
    return window->vekDisplay->name;
}

}  // extern "C"
