// The active entry, and posting: a menu is posted while its window is
// mapped.  "post" shows it at a screen position (kept on the screen),
// "unpost" hides it and the submenu its posted cascade shows, and a
// cascade entry posts its submenu, which must be a child of the menu,
// just right of the entry.  Submenus are driven only through their widget
// commands, evaluated with their names as list elements.
//
// Scripts run on the way (a -postcommand, the submenus' commands) may
// delete entries or destroy the menu: the menu record is held by the
// widget command that called, and after each script the menu's window and
// the entry's place in it are looked at again.
#include "vekMenu.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

namespace {

// Evaluates "name word ?x y?" with name as a list element; "string too
// long" when that script would pass the largest length.
int SubmenuCommand(Kel_Interp *interp, const std::string &name, const char *word,
                   const char *coords)
{
    Kel_DString script;
    Kel_DStringInit(&script);
    int code = KelDStringAppendElement(interp, &script, name.c_str());
    if (code == KEL_OK) {
        Kel_DStringAppendElement(&script, word);
        if (coords != nullptr) {
            Kel_DStringAppend(&script, " ", 1);
            Kel_DStringAppend(&script, coords, -1);
        }
        code = Kel_Eval(interp, script.text);
    }
    Kel_DStringFree(&script);
    return code;
}

// A value kept within the int range.
int ToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

extern "C" {

// Does not check the entry's type or state (the activate subcommand does).
int VekMenuActivateEntry(VekMenu *menuPtr, int index)
{
    if (menuPtr->active >= 0) {
        VekMenuEntry *entry = menuPtr->entries[menuPtr->active];
        if (entry->state == vekActiveUid) {
            entry->state = vekNormalUid;
        }
        VekMenuEventuallyRedraw(menuPtr, entry);
    }
    menuPtr->active = index;
    if (index >= 0) {
        VekMenuEntry *entry = menuPtr->entries[index];
        entry->state = vekActiveUid;
        VekMenuEventuallyRedraw(menuPtr, entry);
    }
    return KEL_OK;
}

// At most one cascade of a menu is posted: posting another, or none,
// unposts the present one first.  Nothing is posted while the menu itself
// is not.
int VekMenuPostCascade(Kel_Interp *interp, VekMenu *menuPtr, VekMenuEntry *entry)
{
    if (entry == menuPtr->postedCascade) {
        return KEL_OK;
    }
    if (menuPtr->postedCascade != nullptr) {
        VekMenuEventuallyRedraw(menuPtr, nullptr);
        const std::string posted = menuPtr->postedCascade->name;
        menuPtr->postedCascade = nullptr;
        int code = SubmenuCommand(interp, posted, "unpost", nullptr);
        if (code != KEL_OK) {
            return code;
        }
    }
    VekWindow *window = menuPtr->window;
    if (entry == nullptr || entry->name == nullptr || window == nullptr ||
        !Vek_IsMapped(window) || VekMenuIndexOf(menuPtr, entry) < 0) {
        return KEL_OK;
    }
    const std::string name = entry->name;
    VekWindow *submenu = Vek_NameToWindow(interp, name.c_str(), window);
    if (submenu == nullptr) {
        return KEL_ERROR;
    }
    if (Vek_Parent(submenu) != window) {
        KelAppendMessage(interp, "cascaded sub-menu ", Vek_PathName(submenu),
                         " must be a child of ", Vek_PathName(window), nullptr);
        return KEL_ERROR;
    }
    int x, y;
    Vek_GetRootCoords(window, &x, &y);
    const long long bw = menuPtr->borderWidth;
    const long long activeBw = menuPtr->activeBorderWidth;
    char coords[2 * 16];
    snprintf(coords, sizeof coords, "%d %d",
             ToInt(x + static_cast<long long>(Vek_Width(window)) - bw - activeBw - 2),
             ToInt(y + static_cast<long long>(entry->y) + activeBw + 2));
    int code = SubmenuCommand(interp, name, "post", coords);
    if (code != KEL_OK) {
        return code;
    }
    if (menuPtr->window == nullptr || VekMenuIndexOf(menuPtr, entry) < 0) {
        // The submenu's -postcommand took the entry away: nothing may
        // keep the submenu posted, so it goes again.
        return SubmenuCommand(interp, name, "unpost", nullptr);
    }
    menuPtr->postedCascade = entry;
    VekMenuEventuallyRedraw(menuPtr, entry);
    return KEL_OK;
}

// Runs -postcommand, lays the menu out at once, and shows it at (x, y) of
// the virtual root, moved back onto the screen where it would stick out.
// A -postcommand that destroys the menu ends the post.
int VekMenuPost(Kel_Interp *interp, VekMenu *menuPtr, int x, int y)
{
    VekMenuActivateEntry(menuPtr, -1);
    if (menuPtr->postCommand != nullptr) {
        int code = VekCopyAndGlobalEval(interp, menuPtr->postCommand);
        if (code != KEL_OK) {
            return code;
        }
    }
    VekWindow *window = menuPtr->window;
    if (window == nullptr) {
        return KEL_OK;
    }
    VekMenuLayOutNow(menuPtr);

    int vrootX, vrootY, vrootWidth, vrootHeight;
    Vek_GetVRootGeometry(Vek_Parent(window), &vrootX, &vrootY, &vrootWidth, &vrootHeight);
    long long left = static_cast<long long>(x) + vrootX;
    long long top = static_cast<long long>(y) + vrootY;
    Screen *screen = Vek_Screen(window);
    left = std::max(std::min(left, static_cast<long long>(WidthOfScreen(screen)) -
                                       Vek_ReqWidth(window)),
                    0LL);
    top = std::max(std::min(top, static_cast<long long>(HeightOfScreen(screen)) -
                                     Vek_ReqHeight(window)),
                   0LL);
    if (left != Vek_X(window) || top != Vek_Y(window)) {
        Vek_MoveToplevelWindow(window, static_cast<int>(left), static_cast<int>(top));
    }
    if (!Vek_IsMapped(window)) {
        Vek_MapWindow(window);
    }
    Vek_RestackWindow(window, Above, nullptr);
    return KEL_OK;
}

// Hides the menu and the submenu of its posted cascade (which hides its
// own in turn).
int VekMenuUnpost(Kel_Interp *interp, VekMenu *menuPtr)
{
    Vek_UnmapWindow(menuPtr->window);
    return VekMenuPostCascade(interp, menuPtr, nullptr);
}

}  // extern "C"
