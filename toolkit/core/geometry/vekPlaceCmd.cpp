// The place command: configuring a slave with option pairs, and the
// subcommands configure, forget, info and slaves.
#include "vekAbbrev.h"
#include "vekPlace.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace {

// The tail brings its own leading space, as it is joined straight to the command: "place" and "
// forget pathName" give "place forget pathName".
int WrongArgs(Kel_Interp *interp, const char *command, const char *tail)
{
    KelAppendMessage(interp, "wrong # args: should be \"", command, tail, "\"", nullptr);
    return KEL_ERROR;
}

// True when word is a prefix of option at least minLength long.
bool IsOption(const char *word, const char *option, size_t minLength)
{
    // The upper bound refuses words longer than the option, so "-widths" is no match for "-width",
    // while "-wi" is.
    size_t length = strlen(word);
    return length >= minLength && length <= strlen(option) && strncmp(word, option, length) == 0;
}

// A fraction, kept as a 32-bit float (within its range; not-a-number is 0).
int GetFraction(Kel_Interp *interp, const char *value, float *fractionPtr)
{
    double d;
    if (Kel_GetDouble(interp, value, &d) != KEL_OK) {
        return KEL_ERROR;
    }
    // Clamping can't catch not-a-number, since comparisons with it are false. The clamp then keeps
    // the conversion to float within range: 1e300 becomes FLT_MAX.
    if (std::isnan(d)) {
        d = 0;
    }
    *fractionPtr = static_cast<float>(std::clamp<double>(d, -FLT_MAX, FLT_MAX));
    return KEL_OK;
}

// A size that may be empty (then the flag is cleared: the size follows the
// request), else a screen distance (flag set).
int GetSize(Kel_Interp *interp, PlaceSlave *slave, const char *value, int flag, int *sizePtr)
{
    // Only the flag changes; the old number stays in the record, and Info shows {} because it goes
    // by the flag.
    if (value[0] == '\0') {
        slave->flags &= ~flag;
        return KEL_OK;
    }
    if (Vek_GetPixels(interp, slave->window, value, sizePtr) != KEL_OK) {
        return KEL_ERROR;
    }
    // Set only after the value was read, so a bad distance leaves the flag as it was.
    slave->flags |= flag;
    return KEL_OK;
}

// A relative size: empty clears the flag, else a fraction (flag set).
int GetRelSize(Kel_Interp *interp, PlaceSlave *slave, const char *value, int flag,
               float *sizePtr)
{
    if (value[0] == '\0') {
        slave->flags &= ~flag;
        return KEL_OK;
    }
    if (GetFraction(interp, value, sizePtr) != KEL_OK) {
        return KEL_ERROR;
    }
    // A fraction of 0 still counts as given, unlike the empty string. The flags are separate bits,
    // so -width and -relwidth can both be in force.
    slave->flags |= flag;
    return KEL_OK;
}

int GetBorderMode(Kel_Interp *interp, const char *value, int *modePtr)
{
    // A lone "i" would fit both ignore and inside, so these need two letters; "o" is enough for
    // outside.
    size_t length = strlen(value);
    if (length >= 2 && IsOption(value, "ignore", 2)) {
        *modePtr = PLACE_BORDER_IGNORE;
    } else if (length >= 2 && IsOption(value, "inside", 2)) {
        *modePtr = PLACE_BORDER_INSIDE;
    } else if (IsOption(value, "outside", 1)) {
        *modePtr = PLACE_BORDER_OUTSIDE;
    } else {
        KelAppendMessage(interp, "bad border mode \"", value,
                         "\": must be ignore, inside, or outside", nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// -in: the slave goes to the head of the new master's list.
int SetMaster(Kel_Interp *interp, PlaceSlave *slave, const char *value)
{
    // The checks come before any change, so a refused master leaves the slave linked where it was.
    VekWindow *window = slave->window;
    VekWindow *masterWindow = Vek_NameToWindow(interp, value, window);
    if (masterWindow == nullptr) {
        return KEL_ERROR;
    }
    // Climbs from the wanted master to the slave's parent: the master must be that parent or lie
    // below it without a top-level in between. For slave .a.b, master .a.c passes, while .d runs
    // past the top and is refused.
    for (VekWindow *w = masterWindow; w != window->parent; w = w->parent) {
        if (w == nullptr || (w->flags & VEK_WIN_TOP_LEVEL)) {
            KelAppendMessage(interp, "can't place ", window->pathName, " relative to ",
                             masterWindow->pathName, nullptr);
            return KEL_ERROR;
        }
    }
    // The window itself passes the climb above, being directly below its parent, so it is refused
    // here.
    if (masterWindow == window) {
        KelAppendMessage(interp, "can't place ", window->pathName, " relative to itself",
                         nullptr);
        return KEL_ERROR;
    }
    if (VekGeomInside(masterWindow, window)) {
        KelAppendMessage(interp, "can't place ", window->pathName, " relative to ",
                         masterWindow->pathName, ": ", masterWindow->pathName, " is inside ",
                         window->pathName, nullptr);
        return KEL_ERROR;
    }
    // Naming the present master again keeps the slave's place in the list; going on would move it
    // to the head.
    if (slave->master != nullptr && slave->master->window == masterWindow) {
        return KEL_OK;
    }
    // Needs the old master's window, so it must run before UnlinkSlave takes the slave out of that
    // list.
    if (slave->master != nullptr && slave->master->window != window->parent) {
        Vek_UnmaintainGeometry(window, slave->master->window);
    }
    UnlinkSlave(slave);
    // The master's record is made only now, so a refused window gets none.
    PlaceLinkSlave(slave, PlaceGetMaster(masterWindow));
    return KEL_OK;
}

// Applies one option pair.  Options are told apart by their second letter
// and matched as prefixes; the relative ones need five characters.
int ApplyOption(Kel_Interp *interp, PlaceSlave *slave, const char *option, const char *value)
{
    VekWindow *window = slave->window;
    // An empty option or a lone "-" has no second letter; '\0' matches none of the cases and leads
    // to the error at the end.
    char c = strlen(option) >= 2 ? option[1] : '\0';
    if (c == 'a' && IsOption(option, "-anchor", 2)) {
        return Vek_GetAnchor(interp, value, &slave->anchor);
    }
    if (c == 'b' && IsOption(option, "-bordermode", 2)) {
        return GetBorderMode(interp, value, &slave->borderMode);
    }
    if (c == 'h' && IsOption(option, "-height", 2)) {
        return GetSize(interp, slave, value, PLACE_CHILD_HEIGHT, &slave->height);
    }
    // Relinks the slave at once, not after the last pair, so the change of master stays even if a
    // later pair fails.
    if (c == 'i' && IsOption(option, "-in", 2)) {
        return SetMaster(interp, slave, value);
    }
    // The four relative options share "-rel", so the fifth character is the first that tells them
    // apart: "-relh", "-relw", "-relx", "-rely".
    if (c == 'r' && IsOption(option, "-relheight", 5)) {
        return GetRelSize(interp, slave, value, PLACE_CHILD_REL_HEIGHT, &slave->relHeight);
    }
    if (c == 'r' && IsOption(option, "-relwidth", 5)) {
        return GetRelSize(interp, slave, value, PLACE_CHILD_REL_WIDTH, &slave->relWidth);
    }
    if (c == 'r' && IsOption(option, "-relx", 5)) {
        return GetFraction(interp, value, &slave->relX);
    }
    if (c == 'r' && IsOption(option, "-rely", 5)) {
        return GetFraction(interp, value, &slave->relY);
    }
    if (c == 'w' && IsOption(option, "-width", 2)) {
        return GetSize(interp, slave, value, PLACE_CHILD_WIDTH, &slave->width);
    }
    if (c == 'x' && IsOption(option, "-x", 2)) {
        return Vek_GetPixels(interp, window, value, &slave->x);
    }
    if (c == 'y' && IsOption(option, "-y", 2)) {
        return Vek_GetPixels(interp, window, value, &slave->y);
    }
    KelAppendMessage(interp, "unknown or ambiguous option \"", option,
                     "\": must be -anchor, -bordermode, -height, -in, -relheight, -relwidth, "
                     "-relx, -rely, -width, -x, or -y",
                     nullptr);
    return KEL_ERROR;
}

// Configures a window: a top-level is refused before the placer claims it.
int ConfigureWindow(Kel_Interp *interp, VekWindow *window, int argc, char **argv)
{
    if (window->flags & VEK_WIN_TOP_LEVEL) {
        KelAppendMessage(interp, "can't use placer on top-level window \"", window->pathName,
                         "\"; use wm command instead", nullptr);
        return KEL_ERROR;
    }
    // PlaceGetSlave claims the window before the pairs are read, so a window stays placed even
    // when its options turn out bad.
    return PlaceApplyOptions(interp, PlaceGetSlave(window), argc, argv);
}

// The slave's settings as one string; KEL_ERROR ("string too long") when
// it would pass the largest length.
int Info(Kel_Interp *interp, const PlaceSlave *slave)
{
    // Holds only numbers and fixed words. A 32-bit int takes at most 11 characters and a %.4g
    // float 10, so the text stays under 150. Path names have no such bound and are appended to the
    // result separately.
    char text[400];
    int n = snprintf(text, sizeof(text), "-x %d -relx %.4g -y %d -rely %.4g", slave->x,
                     double(slave->relX), slave->y, double(slave->relY));
    // Both helpers write at text + n and move n on, so the order of the calls below is the order
    // of the output. With its flag set a width of 40 gives " -width 40", without it " -width {}";
    // GetSize reads that empty value back as "not given".
    auto size = [&](const char *name, int flag, int value) {
        n += (slave->flags & flag) ? snprintf(text + n, sizeof(text) - n, " %s %d", name, value)
                                   : snprintf(text + n, sizeof(text) - n, " %s {}", name);
    };
    auto rel = [&](const char *name, int flag, float value) {
        n += (slave->flags & flag)
                 ? snprintf(text + n, sizeof(text) - n, " %s %.4g", name, double(value))
                 : snprintf(text + n, sizeof(text) - n, " %s {}", name);
    };
    size("-width", PLACE_CHILD_WIDTH, slave->width);
    rel("-relwidth", PLACE_CHILD_REL_WIDTH, slave->relWidth);
    size("-height", PLACE_CHILD_HEIGHT, slave->height);
    rel("-relheight", PLACE_CHILD_REL_HEIGHT, slave->relHeight);
    Kel_AppendResult(interp, text, " -anchor ", Vek_NameOfAnchor(slave->anchor), nullptr);
    // The inside mode is not printed, so a missing -bordermode means inside.
    if (slave->borderMode == PLACE_BORDER_OUTSIDE) {
        Kel_AppendResult(interp, " -bordermode outside", nullptr);
    } else if (slave->borderMode == PLACE_BORDER_IGNORE) {
        Kel_AppendResult(interp, " -bordermode ignore", nullptr);
    }
    // Printed only for a master other than the parent. A slave that has lost its master also shows
    // no -in, just like one placed in its parent.
    if (slave->master != nullptr && slave->master->window != slave->window->parent) {
        return VekAppendResult(interp, " -in ", slave->master->window->pathName, nullptr);
    }
    return KEL_OK;
}

}  // namespace

// Applies the pairs in order and stops at the first failure without undoing earlier ones: with "-x
// 5 -y bad", x stays 5, the error is returned and the layout is still scheduled.
int PlaceApplyOptions(Kel_Interp *interp, PlaceSlave *slave, int argc, char **argv)
{
    int code = KEL_OK;
    for (int i = 0; i < argc && code == KEL_OK; i += 2) {
        if (i + 1 == argc) {
            KelAppendMessage(interp, "extra option \"", argv[i], "\" (option with no value?)",
                             nullptr);
            code = KEL_ERROR;
        } else {
            code = ApplyOption(interp, slave, argv[i], argv[i + 1]);
        }
    }
    // Covers a new slave given no -in and one whose master was destroyed. It also runs after a
    // failed pair, so slave->master is set for the scheduling below.
    if (slave->master == nullptr) {
        PlaceLinkSlave(slave, PlaceGetMaster(slave->window->parent));
    }
    // Comes after the loop because -in may have changed the master; it is the final one that is
    // laid out.
    PlaceScheduleLayout(slave->master);
    return code;
}

extern "C" {

// The place command (client data: the main window).
int Vek_PlaceCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    // Even the short form needs a word after the path name. "place .a -x" gets past this test and
    // fails in PlaceApplyOptions, which names the option that lacks a value.
    if (argc < 3) {
        return WrongArgs(interp, argv[0], " option|pathName args");
    }
    // A leading dot marks a path name, so this short form is settled before the subcommands are
    // tried.
    if (argv[1][0] == '.') {
        VekWindow *window = Vek_NameToWindow(interp, argv[1], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        return ConfigureWindow(interp, window, argc - 2, argv + 2);
    }
    // The window is looked up before the subcommand is checked, so when both are wrong the window
    // is what gets reported.
    VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    const char *word = argv[1];
    if (VekAbbreviates(word, "configure")) {
        // Five words make one full pair. An odd word after that, as in "place configure .a -x 5
        // -y", is reported by PlaceApplyOptions once the earlier pairs are applied.
        if (argc < 5) {
            return WrongArgs(interp, argv[0],
                             " configure pathName option value ?option value ...?");
        }
        return ConfigureWindow(interp, window, argc - 3, argv + 3);
    }
    if (VekAbbreviates(word, "forget")) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " forget pathName");
        }
        // Uses the lookup that makes no record, so forgetting a window that isn't placed succeeds
        // and claims nothing.
        PlaceSlave *slave = PlaceFindSlave(window);
        if (slave != nullptr) {
            PlaceForgetSlave(slave);
        }
        return KEL_OK;
    }
    if (VekAbbreviates(word, "info")) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " info pathName");
        }
        PlaceSlave *slave = PlaceFindSlave(window);
        // A window that isn't placed gives an empty result, not an error.
        return slave != nullptr ? Info(interp, slave) : KEL_OK;
    }
    if (VekAbbreviates(word, "slaves")) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " slaves pathName");
        }
        PlaceMaster *master = PlaceFindMaster(window);
        // A window without a master record starts the loop at null and gives an empty list. The
        // names come out in list order, newest slave first.
        for (PlaceSlave *slave = master != nullptr ? master->slavePtr : nullptr; slave != nullptr;
             slave = slave->next) {
            if (KelAppendElement(interp, slave->window->pathName) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    KelAppendMessage(interp, "unknown or ambiguous option \"", word,
                     "\": must be configure, forget, info, or slaves", nullptr);
    return KEL_ERROR;
}

}  // extern "C"
