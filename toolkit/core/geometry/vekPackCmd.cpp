// The pack command: configuring slaves with option pairs (the current
// syntax), and the subcommands forget, info, propagate, slaves and unpack;
// the older forms after, append and before are in vekPackOld.cpp.
#include "vekAbbrev.h"
#include "vekPack.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Indexed by PACK_TOP to PACK_RIGHT (0 to 3), so the order must match those values: ApplyOption
// stores the index it finds as the side, and Info turns it back into the name.
const char *const sideNames[] = {"top", "bottom", "left", "right"};

int WrongArgs(Kel_Interp *interp, const char *command, const char *tail)
{
    // The tail brings its own leading space: " info window" after the command pack gives "pack
    // info window".
    KelAppendMessage(interp, "wrong # args: should be \"", command, tail, "\"", nullptr);
    return KEL_ERROR;
}

// The window's record when the packer manages it, else NULL.
PackRecord *PackedSlave(VekWindow *window)
{
    // Another manager keeps its own kind of record in geometryData, so the manager has to be
    // checked before the cast below.
    if (window->geometryManager != &vekPackerType) {
        return nullptr;
    }
    return static_cast<PackRecord *>(window->geometryData);
}

// Gives NULL for an empty list, which VekPackLink takes to mean first place, so callers can pass
// the result straight on.
PackRecord *LastSlave(PackRecord *master)
{
    PackRecord *last = master->slaves;
    while (last != nullptr && last->next != nullptr) {
        last = last->next;
    }
    return last;
}

// The slave before a packed slave in its master's list, or NULL.
PackRecord *SlaveBefore(PackRecord *slave)
{
    // The slave must be in its master's list; the loop below has no other end than finding it.
    PackRecord *prev = slave->master->slaves;
    if (prev == slave) {
        return nullptr;
    }
    while (prev->next != slave) {
        prev = prev->next;
    }
    return prev;
}

// The record of a packed window named by an option or subcommand.
PackRecord *GetPackedWindow(Kel_Interp *interp, VekWindow *mainWindow, const char *name)
{
    VekWindow *window = Vek_NameToWindow(interp, name, mainWindow);
    if (window == nullptr) {
        return nullptr;
    }
    PackRecord *record = PackedSlave(window);
    if (record == nullptr) {
        KelAppendMessage(interp, "window \"", name, "\" isn't packed", nullptr);
    }
    return record;
}

// A word names an option when it is a prefix of it at least minLength long.
bool IsOption(const char *word, const char *option, size_t minLength)
{
    // The minimum length settles which option a short word means: "-a" is long enough for -after
    // (2) but not for -anchor (3), which needs at least "-an".
    return strlen(word) >= minLength && VekAbbreviates(word, option);
}

// Where the slaves of one command go: the master and the slave after which
// the next one is linked; positionGiven once -after, -before or -in named
// them.
struct Position {
    // While this is null, PackOne falls back on the parent of the slave it is packing and then
    // leaves that master here for the slaves that follow.
    PackRecord *master = nullptr;
    PackRecord *prev = nullptr;
    // Kept apart from master, which PackOne may also fill in by default. Only a place named by an
    // option moves slaves that are packed already.
    bool positionGiven = false;
};

// Applies one option pair to slave; the options that place the slaves are
// taken from the first slave only (first).
int ApplyOption(Kel_Interp *interp, VekWindow *mainWindow, PackRecord *slave, bool first,
                const char *option, const char *value, Position *pos)
{
    VekWindow *window = slave->window;
    if (IsOption(option, "-after", 2)) {
        // Later slaves follow the one before them through pos->prev. Applying the option again
        // would put each directly after the named window: .b and .c packed after .a would end up
        // as .a, .c, .b.
        if (first) {
            PackRecord *other = GetPackedWindow(interp, mainWindow, value);
            if (other == nullptr) {
                return KEL_ERROR;
            }
            pos->master = other->master;
            pos->prev = other;
            pos->positionGiven = true;
        }
    } else if (IsOption(option, "-anchor", 3)) {
        // The value goes straight into the record, so it stays changed even if a later option of
        // the same command fails.
        if (Vek_GetAnchor(interp, value, &slave->anchor) != KEL_OK) {
            return KEL_ERROR;
        }
    } else if (IsOption(option, "-before", 2)) {
        if (first) {
            PackRecord *other = GetPackedWindow(interp, mainWindow, value);
            if (other == nullptr) {
                return KEL_ERROR;
            }
            pos->master = other->master;
            // Going before a window means going after its predecessor. With .a, .b, .c packed,
            // -before .b gives .a here, and -before .a gives NULL, which links the slave first.
            pos->prev = SlaveBefore(other);
            pos->positionGiven = true;
        }
    } else if (IsOption(option, "-expand", 2)) {
        int expand;
        if (Kel_GetBoolean(interp, value, &expand) != KEL_OK) {
            return KEL_ERROR;
        }
        slave->flags = expand ? (slave->flags | PACK_EXPAND) : (slave->flags & ~PACK_EXPAND);
    } else if (IsOption(option, "-fill", 2)) {
        static const struct {
            const char *name;
            int flags;
        } fills[] = {{"none", 0}, {"x", PACK_FILLX}, {"y", PACK_FILLY},
                     {"both", PACK_FILLX | PACK_FILLY}};
        // Styles are compared whole, without abbreviations. The 4 here and below is the size of
        // the table and must change with it.
        int index = 0;
        while (index < 4 && strcmp(value, fills[index].name) != 0) {
            index++;
        }
        if (index == 4) {
            KelAppendMessage(interp, "bad fill style \"", value,
                             "\": must be none, x, y, or both", nullptr);
            return KEL_ERROR;
        }
        // Both fill bits are cleared first, so changing from both to x really drops the vertical
        // fill.
        slave->flags = (slave->flags & ~(PACK_FILLX | PACK_FILLY)) | fills[index].flags;
    } else if (strcmp(option, "-in") == 0) {
        // Places the slaves at the end of the named master's list. When several placing options
        // are given, the last one wins, since each overwrites pos.
        if (first) {
            VekWindow *other = Vek_NameToWindow(interp, value, mainWindow);
            if (other == nullptr) {
                return KEL_ERROR;
            }
            pos->master = VekPackGetRecord(other);
            pos->prev = LastSlave(pos->master);
            pos->positionGiven = true;
        }
    } else if (strcmp(option, "-ipadx") == 0 || strcmp(option, "-ipady") == 0 ||
               strcmp(option, "-padx") == 0 || strcmp(option, "-pady") == 0) {
        int pad;
        if (VekPackGetPad(interp, window, value, &pad) != KEL_OK) {
            return KEL_ERROR;
        }
        // Just the four exact spellings reach this point, so two characters tell them apart:
        // "-ipady" has an i in second place and ends in y, which selects iPadY.
        bool internal = option[1] == 'i';
        bool x = option[strlen(option) - 1] == 'x';
        // The option names the padding of one side, while the record holds both sides together:
        // -padx 5 is stored as 10. Doubling in 64 bits cannot overflow, and Info halves the value
        // again.
        int64_t *field = internal ? (x ? &slave->iPadX : &slave->iPadY)
                                  : (x ? &slave->padX : &slave->padY);
        *field = 2 * int64_t{pad};
    } else if (IsOption(option, "-side", 2)) {
        int side = 0;
        while (side < 4 && strcmp(value, sideNames[side]) != 0) {
            side++;
        }
        if (side == 4) {
            KelAppendMessage(interp, "bad side \"", value,
                             "\": must be top, bottom, left, or right", nullptr);
            return KEL_ERROR;
        }
        slave->side = side;
    } else {
        // Words such as "-i" or "-ipad" land here, because -in and the padding options share their
        // beginnings and must be written in full.
        KelAppendMessage(interp, "unknown or ambiguous option \"", option,
                         "\": must be -after, -anchor, -before, -expand, -fill, -in, -ipadx, "
                         "-ipady, -padx, -pady, or -side",
                         nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

// Packs one slave where pos says, or where it is when it is packed and no
// place was given; it is then where the next slave goes after.
int PackOne(Kel_Interp *interp, PackRecord *slave, Position *pos)
{
    // The slave keeps its place, but its options may have changed, so a running layout is stopped
    // and a new one requested. pos is left as it was, so this slave does not become the place for
    // the next one.
    if (!pos->positionGiven && slave->master != nullptr) {
        VekPackAbortLayout(slave->master);
        VekPackRequestLayout(slave->master);
        return KEL_OK;
    }
    // Happens when a slave is packed after itself, or put with -in into the master where it is
    // last already. Unlinking it would take away the very element it is to be linked after.
    if (pos->prev == slave) {
        VekPackAbortLayout(slave->master);
        VekPackRequestLayout(slave->master);
        return KEL_OK;
    }
    VekWindow *window = slave->window;
    // The default place is the end of the parent's list. It is looked up once; later unpacked
    // slaves of the same command go into this master as well.
    if (pos->master == nullptr) {
        pos->master = VekPackGetRecord(window->parent);
        pos->prev = LastSlave(pos->master);
    }
    PackRecord *master = pos->master;
    // Checked before anything is unlinked, so a refused slave stays where it was packed.
    if (VekPackCheckMaster(interp, slave, master) != KEL_OK) {
        return KEL_ERROR;
    }
    if (slave->master != nullptr) {
        // Maintenance for the old master ends when the slave really changes master and that master
        // was not its parent. This comes before the unlinking, while slave->master still leads to
        // the old window.
        if (slave->master != master && slave->master->window != window->parent) {
            Vek_UnmaintainGeometry(window, slave->master->window);
        }
        // Also done for a move within one master, as the slave must leave its old position before
        // it is linked at the new one.
        VekPackUnlink(slave);
    }
    VekPackLink(slave, master, pos->prev);
    // The next slave goes after this one, so the windows of a command are packed in the order they
    // are written.
    pos->prev = slave;
    VekPackAbortLayout(master);
    VekPackRequestLayout(master);
    return KEL_OK;
}

// The current syntax: the leading words that begin with "." are slaves,
// the rest option pairs applied to each slave in turn.
int ConfigureSlaves(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    int numWindows = 0;
    // For the words .a .b -side left this counts 2, and the option pairs then start at index 2.
    while (numWindows < argc && argv[numWindows][0] == '.') {
        numWindows++;
    }
    // Shared by the whole loop, which carries the place from one slave to the next.
    Position pos;
    // Slaves are finished one at a time, so an error at a later window leaves the earlier ones
    // packed with their new options.
    for (int j = 0; j < numWindows; j++) {
        VekWindow *window = Vek_NameToWindow(interp, argv[j], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        if (window->flags & VEK_WIN_TOP_LEVEL) {
            KelAppendMessage(interp, "can't pack \"", argv[j], "\": it's a top-level window",
                             nullptr);
            return KEL_ERROR;
        }
        PackRecord *slave = VekPackGetRecord(window);
        // The flag makes the layout ignore external padding when it places a slave in its frame;
        // with the current syntax that padding has to count.
        slave->flags &= ~PACK_OLD_CONFIG;
        // Defaults are for slaves not packed yet. One that is packed keeps each setting the
        // command does not name.
        if (slave->master == nullptr) {
            slave->side = PACK_TOP;
            slave->anchor = VEK_ANCHOR_CENTER;
            slave->padX = slave->padY = slave->iPadX = slave->iPadY = 0;
            slave->flags &= ~(PACK_FILLX | PACK_FILLY | PACK_EXPAND);
        }
        // The pairs are read again for every slave, because values such as paddings are worked out
        // for that slave's own window.
        for (int i = numWindows; i < argc; i += 2) {
            // A missing value is noticed only when the loop gets there, after the complete pairs
            // before it have been applied to the first slave.
            if (i + 1 == argc) {
                KelAppendMessage(interp, "extra option \"", argv[i],
                                 "\" (option with no value?)", nullptr);
                return KEL_ERROR;
            }
            if (ApplyOption(interp, mainWindow, slave, j == 0, argv[i], argv[i + 1], &pos) !=
                KEL_OK) {
                return KEL_ERROR;
            }
        }
        if (PackOne(interp, slave, &pos) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

int Forget(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    // Gets the whole command, so the windows start at index 2.
    for (int i = 2; i < argc; i++) {
        VekWindow *window = Vek_NameToWindow(interp, argv[i], mainWindow);
        if (window == nullptr) {
            // An unknown name is passed over here, and the message of the failed lookup must not
            // remain as the command's result.
            Kel_ResetResult(interp);
            continue;
        }
        PackRecord *slave = PackedSlave(window);
        if (slave != nullptr && slave->master != nullptr) {
            VekPackForget(slave);
        }
    }
    return KEL_OK;
}

int Info(Kel_Interp *interp, VekWindow *mainWindow, const char *name)
{
    PackRecord *slave = GetPackedWindow(interp, mainWindow, name);
    if (slave == nullptr) {
        return KEL_ERROR;
    }
    // The reply has the form of option pairs that the command itself accepts, so a script can use
    // it to pack the window again.
    static const char *const fillNames[] = {"none", "x", "y", "both"};
    Kel_AppendElement(interp, "-in");
    if (KelAppendElement(interp, slave->master->window->pathName) != KEL_OK) {
        return KEL_ERROR;
    }
    // The two bits become an index into fillNames: x adds 1 and y adds 2, so y alone gives 2 and
    // both give 3.
    int fill = ((slave->flags & PACK_FILLX) ? 1 : 0) + ((slave->flags & PACK_FILLY) ? 2 : 0);
    char text[200];
    // Paddings are halved back to one side, so a stored 10 is shown as 5. Text beyond the buffer
    // would be cut off; whoever adds an option here must check that the longest line still fits.
    snprintf(text, sizeof(text),
             " -anchor %s -expand %d -fill %s -ipadx %" PRId64 " -ipady %" PRId64 " -padx %" PRId64
             " -pady %" PRId64 " -side %s",
             Vek_NameOfAnchor(slave->anchor), (slave->flags & PACK_EXPAND) ? 1 : 0, fillNames[fill],
             slave->iPadX / 2, slave->iPadY / 2, slave->padX / 2, slave->padY / 2,
             sideNames[slave->side]);
    return VekAppendResult(interp, text, nullptr);
}

int Propagate(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    PackRecord *master = VekPackGetRecord(window);
    if (argc == 3) {
        // The flag records the opposite of what is reported: a master without it propagates and
        // answers 1.
        Kel_SetResult(interp, (master->flags & PACK_DONT_PROPAGATE) ? "0" : "1", KEL_STATIC);
        return KEL_OK;
    }
    int propagate;
    if (Kel_GetBoolean(interp, argv[3], &propagate) != KEL_OK) {
        return KEL_ERROR;
    }
    // Switching on needs a layout, since that is where the master asks for the size its slaves
    // need. Switching off leaves the present size alone and merely stops later requests.
    if (propagate) {
        master->flags &= ~PACK_DONT_PROPAGATE;
        VekPackAbortLayout(master);
        VekPackRequestLayout(master);
    } else {
        master->flags |= PACK_DONT_PROPAGATE;
    }
    return KEL_OK;
}

int Slaves(Kel_Interp *interp, VekWindow *mainWindow, const char *name)
{
    VekWindow *window = Vek_NameToWindow(interp, name, mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    PackRecord *master = VekPackGetRecord(window);
    // Names come out in packing order, and a window without slaves gives an empty result.
    for (PackRecord *slave = master->slaves; slave != nullptr; slave = slave->next) {
        if (KelAppendElement(interp, slave->window->pathName) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    return KEL_OK;
}

int Unpack(Kel_Interp *interp, VekWindow *mainWindow, const char *name)
{
    // Takes a single window and, unlike Forget, fails on an unknown name. A window that is not
    // packed is still no error.
    VekWindow *window = Vek_NameToWindow(interp, name, mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    PackRecord *slave = PackedSlave(window);
    if (slave != nullptr && slave->master != nullptr) {
        VekPackForget(slave);
    }
    return KEL_OK;
}

// The old forms after and before: the window list goes into the master of
// a packed sibling, after it or before it.
int OldAfterBefore(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv, bool before)
{
    PackRecord *sibling = GetPackedWindow(interp, mainWindow, argv[2]);
    if (sibling == nullptr) {
        return KEL_ERROR;
    }
    PackRecord *prev = before ? SlaveBefore(sibling) : sibling;
    // The first three words are the command, the subcommand and the sibling; what follows is the
    // list of windows with their old-style options.
    return VekPackAfter(interp, prev, sibling->master, argc - 3, argv + 3);
}

}  // namespace

extern "C" {

// The pack command (client data: the main window).
int Vek_PackCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    // A window name directly after the command is short for configure, so one word fewer is
    // skipped than in the configure branch.
    if (argc >= 2 && argv[1][0] == '.') {
        return ConfigureSlaves(interp, mainWindow, argc - 1, argv + 1);
    }
    // From here on argv[2] exists, which the subcommands below rely on.
    if (argc < 3) {
        return WrongArgs(interp, argv[0], " option arg ?arg ...?");
    }
    const char *word = argv[1];
    // A single "a" could mean after or append and matches neither, as both ask for two letters;
    // "b" is enough for before. The first letter then tells the two forms apart.
    if (IsOption(word, "after", 2) || IsOption(word, "before", 1)) {
        return OldAfterBefore(interp, mainWindow, argc, argv, word[0] == 'b');
    }
    if (IsOption(word, "append", 2)) {
        VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        PackRecord *master = VekPackGetRecord(window);
        // Appending is the same as going after the last slave; for an empty master that is NULL,
        // which means first.
        return VekPackAfter(interp, LastSlave(master), master, argc - 3, argv + 3);
    }
    if (IsOption(word, "configure", 1)) {
        // Without this test ConfigureSlaves would count no windows, do nothing and report success.
        if (argv[2][0] != '.') {
            KelAppendMessage(interp, "bad argument \"", argv[2], "\": must be name of window",
                             nullptr);
            return KEL_ERROR;
        }
        return ConfigureSlaves(interp, mainWindow, argc - 2, argv + 2);
    }
    if (IsOption(word, "forget", 1)) {
        return Forget(interp, mainWindow, argc, argv);
    }
    if (IsOption(word, "info", 1)) {
        return argc != 3 ? WrongArgs(interp, argv[0], " info window")
                         : Info(interp, mainWindow, argv[2]);
    }
    if (IsOption(word, "propagate", 1)) {
        // Three words ask for the setting and four change it; fewer than three were refused above.
        return argc > 4 ? WrongArgs(interp, argv[0], " propagate window ?boolean?")
                        : Propagate(interp, mainWindow, argc, argv);
    }
    if (IsOption(word, "slaves", 1)) {
        return argc != 3 ? WrongArgs(interp, argv[0], " slaves window")
                         : Slaves(interp, mainWindow, argv[2]);
    }
    if (IsOption(word, "unpack", 1)) {
        return argc != 3 ? WrongArgs(interp, argv[0], " unpack window")
                         : Unpack(interp, mainWindow, argv[2]);
    }
    KelAppendMessage(interp, "bad option \"", word,
                     "\": must be configure, forget, info, propagate, or slaves", nullptr);
    return KEL_ERROR;
}

}  // extern "C"
