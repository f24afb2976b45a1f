// The arguments of a widget's scrolling subcommands ("moveto fraction",
// "scroll number units|pages"), shared by every scrollable widget.
#include "vekAbbrev.h"
#include "vekInt.h"

extern "C" {

// Parses argv[2] and what follows (argv[0] and argv[1] are the widget and
// its subcommand): VEK_SCROLL_MOVETO with the fraction in *dblPtr, or
// VEK_SCROLL_PAGES / VEK_SCROLL_UNITS with the count in *intPtr, or
// VEK_SCROLL_ERROR with a message.  Nothing is stored on failure.
int Vek_GetScrollInfo(Kel_Interp *interp, int argc, char **argv, double *dblPtr, int *intPtr)
{
    const char *form = argc > 2 ? argv[2] : "";
    if (VekAbbreviates(form, "moveto")) {
        if (argc != 4) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " ", argv[1],
                             " moveto fraction\"", nullptr);
            return VEK_SCROLL_ERROR;
        }
        double fraction;
        if (Kel_GetDouble(interp, argv[3], &fraction) != KEL_OK) {
            return VEK_SCROLL_ERROR;
        }
        *dblPtr = fraction;
        return VEK_SCROLL_MOVETO;
    }
    if (VekAbbreviates(form, "scroll")) {
        if (argc != 5) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " ", argv[1],
                             " scroll number units|pages\"", nullptr);
            return VEK_SCROLL_ERROR;
        }
        int count;
        if (Kel_GetInt(interp, argv[3], &count) != KEL_OK) {
            return VEK_SCROLL_ERROR;
        }
        const char *what = argv[4];
        int kind;
        if (VekAbbreviates(what, "pages")) {
            kind = VEK_SCROLL_PAGES;
        } else if (VekAbbreviates(what, "units")) {
            kind = VEK_SCROLL_UNITS;
        } else {
            KelAppendMessage(interp, "bad argument \"", what, "\": must be units or pages",
                             nullptr);
            return VEK_SCROLL_ERROR;
        }
        *intPtr = count;
        return kind;
    }
    KelAppendMessage(interp, "unknown option \"", form, "\": must be moveto or scroll", nullptr);
    return VEK_SCROLL_ERROR;
}

}  // extern "C"
