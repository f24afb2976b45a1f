// The "window" subcommand of a text (cget, configure, create, names) and
// the options of an embedded window.
#include "vekGeomManagers.h"
#include "vekTextDisp.h"
#include "vekTextWind.h"

#include "vekWidgetUtil.h"

#include <cstddef>
#include <cstring>

namespace {

// Parses the "window" subcommand and keeps an embedded window's options in the body of its text
// segment. VekTextWindowCmd picks the action; cget and configure find their segment with WindowAt,
// while create builds and links a new one. Both create and configure then pass their option words
// to EmbWinConfigure, which runs the option table over the body and hands windows over through
// EmbWinRelease and EmbWinTakeOver. The table addresses fields by their offset in
// VekTextEmbWindow, so each use of it must be given the address from BodyRecord.
const char *const kAlignNames[] = {"bottom", "center", "top", "baseline"};

// -align: exactly one of the four names.
int AlignParseProc(ClientData, Kel_Interp *interp, VekWindow *, char *value, char *widgRec,
                   int offset)
{
    // The stored number is the name's position in kAlignNames, so "top" gives 2. The array's order
    // therefore has to agree with the VEK_TEXT_ALIGN_ constants used for the same field.
    int *alignPtr = reinterpret_cast<int *>(widgRec + offset);
    for (int i = 0; i < 4; i++) {
        if (strcmp(value, kAlignNames[i]) == 0) {
            *alignPtr = i;
            return KEL_OK;
        }
    }
    // The field has not been written on this path, so a bad name leaves the earlier alignment in
    // force.
    KelAppendMessage(interp, "bad alignment \"", value,
                     "\": must be baseline, bottom, center, or top", static_cast<char *>(nullptr));
    return KEL_ERROR;
}

char *AlignPrintProc(ClientData, VekWindow *, char *widgRec, int offset, Kel_FreeProc **)
{
    const int align = *reinterpret_cast<int *>(widgRec + offset);
    return VekConfigText(align >= 0 && align < 4 ? kAlignNames[align] : "??");
}

Vek_CustomOption alignOption = {AlignParseProc, AlignPrintProc, nullptr};

// Builds a row for a plain field. VEK_CONFIG_DONT_SET_DEFAULT is added to whatever flags are
// given, because CreateCmd sets the starting values by hand; a default changed here must be
// changed there too.
#define ROW(type, name, def, field, flags)                                                       \
    {type, VekConfigText(name), nullptr, nullptr, VekConfigText(def),                            \
     static_cast<int>(offsetof(VekTextEmbWindow, field)), (flags) | VEK_CONFIG_DONT_SET_DEFAULT, \
     nullptr}

Vek_ConfigSpec configSpecs[] = {
    {VEK_CONFIG_CUSTOM, VekConfigText("-align"), nullptr, nullptr, VekConfigText("center"),
     static_cast<int>(offsetof(VekTextEmbWindow, align)), VEK_CONFIG_DONT_SET_DEFAULT,
     &alignOption},
    ROW(VEK_CONFIG_STRING, "-create", nullptr, create, VEK_CONFIG_NULL_OK),
    ROW(VEK_CONFIG_PIXELS, "-padx", "0", padX, 0),
    ROW(VEK_CONFIG_PIXELS, "-pady", "0", padY, 0),
    ROW(VEK_CONFIG_BOOLEAN, "-stretch", "0", stretch, 0),
    ROW(VEK_CONFIG_WINDOW, "-window", nullptr, window, VEK_CONFIG_NULL_OK),
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef ROW

char *BodyRecord(VekTextSegment *seg)
{
    return reinterpret_cast<char *>(&seg->body.window);
}

// Applies option words to the segment; a new -window is taken over (after
// the old one is let go) when it can be embedded.  A window set before a
// later option failed is still taken over or refused, so that the window
// field never names a window the text does not manage.
int EmbWinConfigure(VekText *widget, VekTextSegment *seg, int argc, char **argv)
{
    VekTextEmbWindow *ew = &seg->body.window;
    Kel_Interp *interp = widget->interp;
    // The option engine overwrites the field, so the old window has to be remembered first, both
    // to notice a change and to release it.
    VekWindow *old = ew->window;
    int code = Vek_ConfigureWidget(interp, widget->window, configSpecs, argc, argv, BodyRecord(seg),
                                   VEK_CONFIG_ARGV_ONLY);
    // This and the clamping come before any return, so they also cover a call that failed after
    // storing some of its options.
    ew->createFailed = 0;
    VekGeomClampSizes({&ew->padX, &ew->padY});
    // Naming the same window again needs no handover, so it is neither released nor taken over a
    // second time.
    if (ew->window == old) {
        return code;
    }
    if (old != nullptr) {
        // The old window is passed explicitly because the segment's field already holds the new
        // one, or NULL.
        EmbWinRelease(seg, old);
    }
    if (ew->window != nullptr) {
        if (!EmbWinCanEmbed(widget, ew->window)) {
            // After an earlier option error the result already holds that message, and this one
            // would be appended to it.
            if (code == KEL_OK) {
                KelAppendMessage(interp, "can't embed ", Vek_PathName(ew->window), " in ",
                                 Vek_PathName(widget->window), static_cast<char *>(nullptr));
            }
            // The old window has been let go by now, so a refused window leaves the segment with
            // none.
            ew->window = nullptr;
            return KEL_ERROR;
        }
        EmbWinTakeOver(seg);
    }
    return code;
}

// The window segment at the index word, or NULL with the error set.
VekTextSegment *WindowAt(VekText *widget, Kel_Interp *interp, char *word)
{
    VekTextIndex index;
    if (VekTextGetIndex(interp, widget, word, &index) != KEL_OK) {
        return nullptr;
    }
    VekTextSegment *seg = VekTextIndexToSeg(&index, nullptr);
    // Segment kinds are told apart by the address of their type record, so an index on ordinary
    // text ends here with an error.
    if (seg->type != &vekTextWindowType) {
        KelAppendMessage(interp, "no embedded window at index \"", word, "\"",
                         static_cast<char *>(nullptr));
        return nullptr;
    }
    return seg;
}

// "window create index ?option value ...?": a new window segment before
// the character at index (never after the final newline).  Its position
// counts in the content, which stays within the largest length.
int CreateCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    VekTextIndex index;
    if (VekTextGetIndex(interp, widget, argv[3], &index) != KEL_OK) {
        return KEL_ERROR;
    }
    if (!KelLengthFits(widget->contentSize + 1)) {
        return KelLengthError(interp);
    }
    // Only the last line has no successor. An index there is moved back one character, which puts
    // the segment ahead of the final newline.
    if (VekBTreeNextLine(index.line) == nullptr) {
        VekTextIndexBackChars(&index, 1, &index);
    }
    auto *seg = static_cast<VekTextSegment *>(Kel_Alloc(VEK_TEXT_SEG_SIZE(VekTextEmbWindow)));
    // The body comes from raw allocation, so each field needs a value before EmbWinConfigure runs:
    // it reads window as the old window, and an unset pointer would be released as if it were one.
    seg->type = &vekTextWindowType;
    seg->next = nullptr;
    seg->size = 1;
    VekTextEmbWindow *ew = &seg->body.window;
    ew->widget = widget;
    ew->line = index.line;
    ew->window = nullptr;
    ew->create = nullptr;
    ew->align = VEK_TEXT_ALIGN_CENTER;
    ew->padX = ew->padY = 0;
    ew->stretch = 0;
    ew->chunkCount = 0;
    ew->displayed = 0;
    ew->createFailed = 0;
    VekTextChanged(widget, &index, &index);
    VekBTreeLinkSegment(seg, &index);
    // The segment is linked before it is configured, so a failure has to take it out again. It
    // sits at index with size 1, so deleting from index to one character further removes just this
    // segment.
    if (EmbWinConfigure(widget, seg, argc - 4, argv + 4) != KEL_OK) {
        VekTextIndex after;
        VekTextIndexForwChars(&index, 1, &after);
        VekBTreeDeleteChars(&index, &after);
        return KEL_ERROR;
    }
    // Counted only after configuring has succeeded, so the error return above has no increment to
    // undo.
    widget->contentSize++;
    return KEL_OK;
}

}  // namespace

void VekTextEmbWindowFreeOptions(VekTextSegment *seg)
{
    // Finds the display through the body's widget pointer, so that pointer and the widget must
    // still be valid when this is called.
    Vek_FreeOptions(configSpecs, BodyRecord(seg), seg->body.window.widget->display, 0);
}

// The "window" subcommand; argv[0] is the text's path.
int VekTextWindowCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv)
{
    if (argc < 3) {
        return VekWrongArgs(interp, argv[0], " window option ?arg arg ...?\"");
    }
    const char *option = argv[2];
    const size_t len = strlen(option);
    // Three options begin with "c", so at least two letters are needed: "co" means configure and
    // "cr" create, while "c" alone falls through to the error. The minimum length also stops an
    // empty word from matching, since comparing zero characters succeeds.
    if (len >= 2 && strncmp(option, "cget", len) == 0) {
        if (argc != 5) {
            return VekWrongArgs(interp, argv[0], " window cget index option\"");
        }
        VekTextSegment *seg = WindowAt(widget, interp, argv[3]);
        if (seg == nullptr) {
            return KEL_ERROR;
        }
        return Vek_ConfigureValue(interp, widget->window, configSpecs, BodyRecord(seg), argv[4], 0);
    }
    if (len >= 2 && strncmp(option, "configure", len) == 0) {
        if (argc < 4) {
            return VekWrongArgs(interp, argv[0], " window configure index ?option value ...?\"");
        }
        VekTextSegment *seg = WindowAt(widget, interp, argv[3]);
        if (seg == nullptr) {
            return KEL_ERROR;
        }
        // Four words list all the options and five describe one; from six on, the words after the
        // index are option and value pairs to set.
        if (argc <= 5) {
            return Vek_ConfigureInfo(interp, widget->window, configSpecs, BodyRecord(seg),
                                     argc == 5 ? argv[4] : nullptr, 0);
        }
        // Done before configuring and whatever its outcome, since a call that fails may already
        // have stored some options that alter the layout.
        EmbWinChanged(seg);
        return EmbWinConfigure(widget, seg, argc - 4, argv + 4);
    }
    if (len >= 2 && strncmp(option, "create", len) == 0) {
        if (argc < 4) {
            return VekWrongArgs(interp, argv[0], " window create index ?option value ...?\"");
        }
        return CreateCmd(widget, interp, argc, argv);
    }
    if (len >= 1 && strncmp(option, "names", len) == 0) {
        if (argc != 3) {
            return VekWrongArgs(interp, argv[0], " window names\"");
        }
        Kel_HashSearch search;
        // Names come in the hash table's order, which is not sorted.
        for (Kel_HashEntry *entry = Kel_FirstHashEntry(&widget->windowTable, &search);
             entry != nullptr; entry = Kel_NextHashEntry(&search)) {
            if (KelAppendElement(interp, Kel_GetHashKey(&widget->windowTable, entry)) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    KelAppendMessage(interp, "bad window option \"", option,
                     "\": must be cget, configure, create, or names", static_cast<char *>(nullptr));
    return KEL_ERROR;
}
