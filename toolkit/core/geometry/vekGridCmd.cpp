// The grid command: the configuration syntax, the choice of subcommand with
// its number of words, and the subcommands that act on slaves (configure,
// forget, remove, info); the master subcommands are in vekGridMaster.cpp.
#include "vekAbbrev.h"
#include "vekGrid.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

enum Subcommand {
    BBOX, COLUMNCONFIGURE, CONFIGURE, FORGET, INFO, LOCATION, PROPAGATE, REMOVE,
    ROWCONFIGURE, SIZE, SLAVES, BAD
};

// Chooses by the first letter, then the whole word as a prefix, with the
// least lengths that keep names apart ("c" and "co" are configure, "r" is
// remove, "s" alone is nothing).
Subcommand Choose(const char *word)
{
    size_t length = strlen(word);
    switch (word[0]) {
    case 'b': return VekAbbreviates(word, "bbox") ? BBOX : BAD;
    case 'c':
        if (length >= 3 && VekAbbreviates(word, "columnconfigure")) {
            return COLUMNCONFIGURE;
        }
        return VekAbbreviates(word, "configure") ? CONFIGURE : BAD;
    case 'f': return VekAbbreviates(word, "forget") ? FORGET : BAD;
    case 'i': return VekAbbreviates(word, "info") ? INFO : BAD;
    case 'l': return VekAbbreviates(word, "location") ? LOCATION : BAD;
    case 'p': return VekAbbreviates(word, "propagate") ? PROPAGATE : BAD;
    case 'r':
        if (VekAbbreviates(word, "remove")) {
            return REMOVE;
        }
        return length >= 2 && VekAbbreviates(word, "rowconfigure") ? ROWCONFIGURE : BAD;
    case 's':
        if (length >= 2 && VekAbbreviates(word, "size")) {
            return SIZE;
        }
        return length >= 2 && VekAbbreviates(word, "slaves") ? SLAVES : BAD;
    default: return BAD;
    }
}

// The usage tail of a subcommand whose number of words is wrong, or NULL
// when the number is right.
const char *WrongCount(Subcommand sub, int argc, const char *word)
{
    switch (sub) {
    case INFO: return argc != 3 ? " info window" : nullptr;
    case LOCATION: return argc != 5 ? " location master x y" : nullptr;
    case PROPAGATE: return argc > 4 ? " propagate window ?boolean?" : nullptr;
    case SIZE: return argc != 3 ? " size window" : nullptr;
    case SLAVES: return argc % 2 == 0 ? " slaves window ?-option value...?" : nullptr;
    case COLUMNCONFIGURE:
    case ROWCONFIGURE:
        return argc == 4 || argc == 5 || argc % 2 == 0 ? nullptr : word;
    default: return nullptr;
    }
}

// forget and remove: the windows leave their masters; forget also drops
// their settings, remove keeps them for when they are gridded again.
int ForgetOrRemove(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv, bool forget)
{
    for (int i = 2; i < argc; i++) {
        VekWindow *window = Vek_NameToWindow(interp, argv[i], mainWindow);
        if (window == nullptr) {
            return KEL_ERROR;
        }
        GridRecord *slave = GridGetRecord(window);
        if (slave->master == nullptr) {
            continue;
        }
        if (forget) {
            slave->column = slave->row = -1;
            slave->numCols = slave->numRows = 1;
            slave->padX = slave->padY = slave->iPadX = slave->iPadY = 0;
            slave->sticky = 0;
            slave->doubleBw = 2 * window->windowChanges.border_width;
        }
        Vek_ManageGeometry(window, nullptr, nullptr);
        if (slave->master->window != window->parent) {
            Vek_UnmaintainGeometry(window, slave->master->window);
        }
        Unlink(slave);
        Vek_UnmapWindow(window);
    }
    return KEL_OK;
}

int Info(Kel_Interp *interp, VekWindow *mainWindow, const char *name)
{
    VekWindow *window = Vek_NameToWindow(interp, name, mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    GridRecord *slave = GridGetRecord(window);
    if (slave->master == nullptr) {
        return KEL_OK;
    }
    char sticky[8];
    GridStickyToString(slave->sticky, sticky);
    char text[300];
    snprintf(text, sizeof(text),
             " -column %d -row %d -columnspan %d -rowspan %d -ipadx %" PRId64 " -ipady %" PRId64
             " -padx %" PRId64 " -pady %" PRId64 " -sticky %s",
             slave->column, slave->row, slave->numCols, slave->numRows, slave->iPadX / 2,
             slave->iPadY / 2, slave->padX / 2, slave->padY / 2, sticky);
    Kel_AppendElement(interp, "-in");
    if (KelAppendElement(interp, slave->master->window->pathName) != KEL_OK) {
        return KEL_ERROR;
    }
    return VekAppendResult(interp, text, nullptr);
}

// A master subcommand: the master's record, then the subcommand.
int MasterCommand(Kel_Interp *interp, VekWindow *mainWindow, Subcommand sub, int argc,
                  char **argv)
{
    VekWindow *window = Vek_NameToWindow(interp, argv[2], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    GridRecord *master = GridGetRecord(window);
    switch (sub) {
    case BBOX: return GridBboxCommand(interp, master, argc, argv);
    case LOCATION: return GridLocationCommand(interp, master, argc, argv);
    case PROPAGATE: return GridPropagateCommand(interp, master, argc, argv);
    case SIZE: return GridSizeCommand(interp, master);
    case SLAVES: return GridSlavesCommand(interp, master, argc, argv);
    case COLUMNCONFIGURE: return GridSlotCommand(interp, master, GRID_COLUMN, argc, argv);
    default: return GridSlotCommand(interp, master, GRID_ROW, argc, argv);
    }
}

}  // namespace

extern "C" {

// The grid command (client data: the main window).
int Vek_GridCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    if (argc >= 2 && (argv[1][0] == '.' || argv[1][0] == 'x' || argv[1][0] == '^')) {
        return GridConfigureSlaves(interp, mainWindow, argc - 1, argv + 1);
    }
    if (argc < 3) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " option arg ?arg ...?\"",
                         nullptr);
        return KEL_ERROR;
    }
    Subcommand sub = Choose(argv[1]);
    if (sub == BAD) {
        KelAppendMessage(interp, "bad option \"", argv[1],
                         "\":  must be bbox, columnconfigure, configure, forget, info, "
                         "location, propagate, remove, rowconfigure, size, or slaves.",
                         nullptr);
        return KEL_ERROR;
    }
    if (sub == BBOX && argc != 3 && argc != 5 && argc != 7) {
        KelAppendMessage(interp, "wrong number of arguments: must be \"", argv[0],
                         " bbox master ?column row ?column row??\"", nullptr);
        return KEL_ERROR;
    }
    if (const char *tail = WrongCount(sub, argc, argv[1])) {
        bool slotForm = sub == COLUMNCONFIGURE || sub == ROWCONFIGURE;
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], slotForm ? " " : "",
                         tail, slotForm ? " master index ?-option value...?\"" : "\"", nullptr);
        return KEL_ERROR;
    }
    switch (sub) {
    case CONFIGURE:
        if (argv[2][0] != '.') {
            KelAppendMessage(interp, "bad argument \"", argv[2], "\": must be name of window",
                             nullptr);
            return KEL_ERROR;
        }
        return GridConfigureSlaves(interp, mainWindow, argc - 2, argv + 2);
    case FORGET:
    case REMOVE:
        return ForgetOrRemove(interp, mainWindow, argc, argv, sub == FORGET);
    case INFO:
        return Info(interp, mainWindow, argv[2]);
    default:
        return MasterCommand(interp, mainWindow, sub, argc, argv);
    }
}

}  // extern "C"
