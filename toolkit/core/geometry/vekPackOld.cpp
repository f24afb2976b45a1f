// The pack command's older forms (after, append, before): pairs of a window
// and a list of option words, each window linked after the one before it.
// Old-style slaves keep their padding as given (the total of both sides)
// and fill their whole parcel.
#include "vekAbbrev.h"
#include "vekPack.h"

namespace {

// Checks that window may be packed into master in the old forms.
int CheckOldMaster(Kel_Interp *interp, VekWindow *window, PackRecord *master)
{
    VekWindow *masterWindow = master->window;
    bool ok = !(window->flags & VEK_WIN_TOP_LEVEL) && window != masterWindow;
    for (VekWindow *w = masterWindow; ok && w != window->parent; w = w->parent) {
        ok = w != nullptr && !(w->flags & VEK_WIN_TOP_LEVEL);
    }
    if (!ok) {
        KelAppendMessage(interp, "can't pack ", window->pathName, " inside ",
                         masterWindow->pathName, nullptr);
        return KEL_ERROR;
    }
    if (VekGeomInside(masterWindow, window)) {
        KelAppendMessage(interp, "can't pack ", window->pathName, " inside ",
                         masterWindow->pathName, ": ", masterWindow->pathName, " is inside ",
                         window->pathName, nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Applies the old option words to a slave set to the old defaults.
int ApplyOldOptions(Kel_Interp *interp, PackRecord *slave, int count, char **words)
{
    for (int i = 0; i < count; i++) {
        const char *word = words[i];
        int side = -1;
        for (int s = PACK_TOP; s <= PACK_RIGHT; s++) {
            static const char *const names[] = {"top", "bottom", "left", "right"};
            if (strcmp(word, names[s]) == 0) {
                side = s;
            }
        }
        if (side >= 0) {
            slave->side = side;
        } else if (VekAbbreviates(word, "expand")) {
            slave->flags |= PACK_EXPAND;
        } else if (strcmp(word, "fill") == 0) {
            slave->flags |= PACK_FILLX | PACK_FILLY;
        } else if (strcmp(word, "fillx") == 0) {
            slave->flags |= PACK_FILLX;
        } else if (strcmp(word, "filly") == 0) {
            slave->flags |= PACK_FILLY;
        } else if (strcmp(word, "padx") == 0 || strcmp(word, "pady") == 0) {
            if (i + 1 == count) {
                KelAppendMessage(interp, "wrong # args: \"", word,
                                 "\" option must be followed by screen distance", nullptr);
                return KEL_ERROR;
            }
            int pad;
            if (VekPackGetPad(interp, slave->window, words[++i], &pad) != KEL_OK) {
                return KEL_ERROR;
            }
            if (word[3] == 'x') {
                slave->padX = pad;
                slave->iPadX = 0;
            } else {
                slave->padY = pad;
                slave->iPadY = 0;
            }
        } else if (strlen(word) >= 2 && VekAbbreviates(word, "frame")) {
            if (i + 1 == count) {
                Kel_AppendResult(interp,
                                 "wrong # args: \"frame\" option must be followed by anchor point",
                                 nullptr);
                return KEL_ERROR;
            }
            if (Vek_GetAnchor(interp, words[++i], &slave->anchor) != KEL_OK) {
                return KEL_ERROR;
            }
        } else {
            KelAppendMessage(interp, "bad option \"", word,
                             "\": should be top, bottom, left, right, expand, fill, fillx, "
                             "filly, padx, pady, or frame",
                             nullptr);
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

// Packs one window with its option list into master after prev.
int PackOldPair(Kel_Interp *interp, VekWindow *mainWindow, PackRecord *master, PackRecord **prevPtr,
                const char *name, const char *options)
{
    VekWindow *window = Vek_NameToWindow(interp, name, mainWindow);
    if (window == nullptr || CheckOldMaster(interp, window, master) != KEL_OK) {
        return KEL_ERROR;
    }
    int count;
    char **words;
    if (Kel_SplitList(interp, options, &count, &words) != KEL_OK) {
        return KEL_ERROR;
    }
    PackRecord *slave = VekPackGetRecord(window);
    slave->side = PACK_TOP;
    slave->anchor = VEK_ANCHOR_CENTER;
    slave->padX = slave->padY = slave->iPadX = slave->iPadY = 0;
    slave->flags = (slave->flags & ~(PACK_FILLX | PACK_FILLY | PACK_EXPAND)) | PACK_OLD_CONFIG;
    int code = ApplyOldOptions(interp, slave, count, words);
    Kel_Free(reinterpret_cast<char *>(words));
    if (code != KEL_OK) {
        return KEL_ERROR;
    }
    if (slave == *prevPtr) {
        return KEL_OK;
    }
    if (slave->master != nullptr) {
        if (slave->master != master && slave->master->window != window->parent) {
            Vek_UnmaintainGeometry(window, slave->master->window);
        }
        VekPackUnlink(slave);
    }
    VekPackLink(slave, master, *prevPtr);
    *prevPtr = slave;
    return KEL_OK;
}

}  // namespace

extern "C" {

// Packs the window/options pairs of argv into master, the first after prev
// (first of all when prev is NULL); the master is laid out again even when
// a pair fails, for the pairs before it.
int VekPackAfter(Kel_Interp *interp, PackRecord *prev, PackRecord *master, int argc, char **argv)
{
    VekWindow *mainWindow = master->window;
    int code = KEL_OK;
    for (int i = 0; i < argc && code == KEL_OK; i += 2) {
        if (i + 1 == argc) {
            KelAppendMessage(interp, "wrong # args: window \"", argv[i],
                             "\" should be followed by options", nullptr);
            code = KEL_ERROR;
        } else {
            code = PackOldPair(interp, mainWindow, master, &prev, argv[i], argv[i + 1]);
        }
    }
    VekPackAbortLayout(master);
    VekPackRequestLayout(master);
    return code;
}

}  // extern "C"
