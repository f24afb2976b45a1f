// The file dialogs vek_getOpenFile and vek_getSaveFile on PM's standard file
// dialog: the options describe it, the dialog runs modal with the
// toolkit's events served, and the chosen name comes back with "/" for
// "\".  An -initialdir stays the process's current directory afterwards;
// any other change the dialog might make to it is undone.
#include "vekOS2Dialog.h"

#include "os2dos.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The options of the file dialogs, in the order in which they are matched.
enum FileOption { kDefaultExtension, kFileTypes, kInitialDir, kInitialFile, kParent, kTitle };

// The positions must stay in step with FileOption, because the matched index is cast to that enum.
// The order also settles ambiguous prefixes: "-initial" fits both -initialdir and -initialfile and
// gives index 2, -initialdir.
const char *const fileOptions[] = {"-defaultextension", "-filetypes", "-initialdir",
                                   "-initialfile",       "-parent",    "-title"};

// Makes a directory current: "X:" first makes drive X current, the rest
// (if any) is a directory on the drive that is then current.  Failures are
// not reported.
void SetInitialDir(const char *dir)
{
    // An empty string stops at the first test, so dir[1] is read only after a letter.
    if (isalpha(static_cast<unsigned char>(dir[0])) && dir[1] == ':') {
        // DosSetDefaultDisk counts drives from 1 for A, so "c:" gives 'C' - 'A' + 1 = 3.
        DosSetDefaultDisk(ULONG(toupper(static_cast<unsigned char>(dir[0])) - 'A' + 1));
        dir += 2;
    }
    if (*dir != '\0') {
        DosSetCurrentDir(dir);
    }
}

// The current drive and its current directory, to be made current again.
struct CurrentPlace {
    ULONG drive = 0;
    std::string dir;
    // Set only after both queries have succeeded; until then Restore does nothing.
    bool known = false;

    void Remember()
    {
        ULONG map;
        if (DosQueryCurrentDisk(&drive, &map) != NO_ERROR) {
            return;
        }
        std::vector<char> buffer(CCHMAXPATH);
        ULONG size = ULONG(buffer.size());
        APIRET rc = DosQueryCurrentDir(0, buffer.data(), &size);
        // The size written back on overflow is used to enlarge the buffer for one second try. If
        // that fails too, known stays false.
        if (rc == ERROR_BUFFER_OVERFLOW) {
            buffer.resize(size);
            rc = DosQueryCurrentDir(0, buffer.data(), &size);
        }
        if (rc == NO_ERROR) {
            // DosQueryCurrentDir returns the path without drive letter or leading backslash.
            // Adding one makes the path absolute, and turns the empty string of a root directory
            // into "\".
            dir = std::string("\\") + buffer.data();
            known = true;
        }
    }
    void Restore() const
    {
        if (known) {
            // The drive goes first, because dir carries no drive letter and is applied to
            // whichever drive is current.
            DosSetDefaultDisk(drive);
            DosSetCurrentDir(dir.c_str());
        }
    }
};

// Whether the last part of a file name has an extension.
bool HasExtension(const std::string &name)
{
    // Only dots after the last separator count: "src.old/readme" has no extension,
    // "src.old/readme.txt" has one. Without a separator the search starts at 0.
    size_t last = name.find_last_of("/\\:");
    return name.find('.', last == std::string::npos ? 0 : last + 1) != std::string::npos;
}

// Reads the options into the dialog's description.
int VekOS2GetFileNameOptions(Kel_Interp *interp, VekWindow *mainWindow,
                             VekOS2FileDialog *dialog, int argc, char **argv,
                             FileFilterSet *filters)
{
    // The file field may hold either a name or the patterns of -filetypes, so this records that an
    // -initialfile was read. Without it an extension could be appended to a pattern list.
    bool nameGiven = false;
    bool typesGiven = false;
    for (int i = 1; i < argc; i += 2) {
        int index = VekOS2MatchOption(argv[i], fileOptions, 6);
        if (index < 0) {
            KelAppendMessage(interp, "unknown option \"", argv[i],
                             "\", must be -defaultextension, ",
                             "-filetypes, -initialdir, -initialfile, -parent or -title", nullptr);
            return KEL_ERROR;
        }
        // Options come in name and value pairs. This test follows the match, so an unknown last
        // word is reported as unknown rather than as lacking a value.
        if (i + 1 == argc) {
            KelAppendMessage(interp, "value for \"", argv[i], "\" missing", nullptr);
            return KEL_ERROR;
        }
        const char *value = argv[i + 1];
        switch (static_cast<FileOption>(index)) {
        case kDefaultExtension:
            // Options act in the order given, so this looks at the name an earlier -initialfile
            // has set. The value is appended as it stands: "report" and ".txt" give "report.txt".
            if (nameGiven && !HasExtension(dialog->fullFile)) {
                dialog->fullFile += value;
            }
            break;
        case kFileTypes:
            if (VekOS2SetFileFilters(interp, dialog, value, filters) != KEL_OK) {
                return KEL_ERROR;
            }
            typesGiven = true;
            break;
        case kInitialDir:
            // Takes effect at once, before VekOS2GetFileName remembers the current place, which is
            // why this directory survives the later Restore.
            SetInitialDir(value);
            break;
        case kInitialFile:
            dialog->fullFile = value;
            nameGiven = true;
            break;
        case kParent:
            if (!VekOS2DialogOwner(interp, mainWindow, value, &dialog->owner)) {
                return KEL_ERROR;
            }
            break;
        case kTitle:
            dialog->title = value;
            // Points into the string held by the same structure, so the description must not be
            // moved or its title changed between here and the end of the dialog.
            dialog->fdlg.pszTitle = dialog->title.data();
            break;
        }
    }
    // Without -filetypes an empty list goes through the same function, which fills in "*.*" unless
    // an initial name already occupies the field.
    if (!typesGiven && VekOS2SetFileFilters(interp, dialog, "", filters) != KEL_OK) {
        return KEL_ERROR;
    }
    // Equality is refused as well, because the copy below takes size() + 1 bytes to include the
    // terminator.
    if (dialog->fullFile.size() >= sizeof(dialog->fdlg.szFullFile)) {
        KelAppendMessage(interp, "file name \"", dialog->fullFile.c_str(),
                         "\" is too long for the file dialog", nullptr);
        return KEL_ERROR;
    }
    memcpy(dialog->fdlg.szFullFile, dialog->fullFile.c_str(), dialog->fullFile.size() + 1);
    if (dialog->owner == NULLHANDLE) {
        VekOS2DialogOwner(interp, mainWindow, nullptr, &dialog->owner);
    }
    return KEL_OK;
}

// Shows the open (open 1) or save dialog and leaves the chosen name.
int VekOS2GetFileName(ClientData clientData, Kel_Interp *interp, int argc, char **argv, int open)
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    // Zeroing matters beyond FILEDLG: an owner of NULLHANDLE is how the option parser sees that no
    // -parent was given.
    VekOS2FileDialog dialog = {};
    dialog.fdlg.cbSize = sizeof(FILEDLG);
    dialog.fdlg.fl = FDS_CENTER | FDS_FILTERUNION | FDS_PRELOAD_VOLINFO | FDS_ENABLEFILELB |
                     (open ? FDS_OPEN_DIALOG : FDS_SAVEAS_DIALOG);
    FileFilterSet filters;
    VekInitFileFilters(&filters);
    if (VekOS2GetFileNameOptions(interp, mainWindow, &dialog, argc, argv, &filters) != KEL_OK) {
        VekFreeFileFilters(&filters);
        return KEL_ERROR;
    }
    CurrentPlace place;
    place.Remember();
    VekOS2EnterModalLoop();
    HWND shown = WinFileDlg(HWND_DESKTOP, dialog.owner, &dialog.fdlg);
    // The error is fetched right after the dialog, before further PM calls can replace it, and
    // only when lReturn is 0, neither OK nor Cancel.
    ERRORID error = dialog.fdlg.lReturn == 0 ? WinGetLastError(vekOS2PM.anchorBlock) : 0;
    VekOS2LeaveModalLoop();
    // Must wait until the dialog has ended, because the type list passed to it points at the names
    // inside these filters.
    VekFreeFileFilters(&filters);
    place.Restore();
    if (shown != NULLHANDLE && dialog.fdlg.lReturn == DID_OK) {
        std::string name = dialog.fdlg.szFullFile;
        std::replace(name.begin(), name.end(), '\\', '/');
        Kel_SetResult(interp, name.data(), KEL_VOLATILE);
        return KEL_OK;
    }
    // Cancel is a success with an empty result, which is how a script tells it from a chosen name.
    if (dialog.fdlg.lReturn == DID_CANCEL) {
        Kel_ResetResult(interp);
        return KEL_OK;
    }
    return VekOS2DialogError(interp, error);
}

}  // namespace

// Error 0 ends like Cancel, with KEL_OK and an empty result. Other numbers are shown in
// hexadecimal, so 4097 reads "unknown error, 1001".
int VekOS2DialogError(Kel_Interp *interp, ERRORID error)
{
    Kel_ResetResult(interp);
    if (error == 0) {
        return KEL_OK;
    }
    char text[64];
    snprintf(text, sizeof text, "unknown error, %lx", static_cast<unsigned long>(error));
    KelAppendMessage(interp, "OS/2 internal error: ", text, nullptr);
    return KEL_ERROR;
}

// Compares only as many characters as word has, so "-f" finds "-filetypes", while a word longer
// than the name fails at the name's terminator. The length test is needed because strncmp over 0
// characters would match the first name.
int VekOS2MatchOption(const char *word, const char *const *names, int count)
{
    size_t length = strlen(word);
    for (int i = 0; length > 0 && i < count; i++) {
        if (strncmp(word, names[i], length) == 0) {
            return i;
        }
    }
    return -1;
}

bool VekOS2DialogOwner(Kel_Interp *interp, VekWindow *mainWindow, const char *path, HWND *owner)
{
    VekWindow *window = path == nullptr ? mainWindow : Vek_NameToWindow(interp, path, mainWindow);
    if (window == nullptr) {
        return false;
    }
    // The window must exist before its windowId can be turned into a drawable and a PM handle.
    Vek_MakeWindowExist(window);
    *owner = VekOS2DrawableOf(window->windowId)->handle;
    return true;
}

int VekOS2SetFileFilters(Kel_Interp *interp, VekOS2FileDialog *dialog, const char *list,
                         FileFilterSet *filters)
{
    // VekGetFileFilters gets a writable copy, since list is const.
    std::string text = list;
    if (VekGetFileFilters(interp, filters, text.data(), 1) != KEL_OK) {
        return KEL_ERROR;
    }
    // Starting afresh lets a repeated -filetypes rebuild the list instead of adding to it.
    dialog->typeList.clear();
    std::vector<std::string> patterns;
    for (FileFilter *filter = filters->filters; filter != nullptr; filter = filter->next) {
        // Borrowed pointer: it is valid only until the caller frees the filters.
        dialog->typeList.push_back(filter->name);
        for (FileFilterClause *c = filter->clauses; c != nullptr; c = c->next) {
            for (FileFilterPattern *p = c->patterns; p != nullptr; p = p->next) {
                if (std::find(patterns.begin(), patterns.end(), p->pattern) == patterns.end()) {
                    patterns.push_back(p->pattern);
                }
            }
        }
    }
    dialog->typeList.push_back(nullptr);
    // Taken after the last push_back, since growth of the vector would move the array.
    dialog->fdlg.papszITypeList = filters->numFilters > 0 ? dialog->typeList.data() : nullptr;
    // A name or an earlier pattern list is kept; only the type list has changed then.
    if (!dialog->fullFile.empty()) {
        return KEL_OK;
    }
    if (filters->numFilters == 0) {
        dialog->fullFile = "*.*";
        return KEL_OK;
    }
    const size_t room = sizeof(dialog->fdlg.szFullFile) - 1;
    for (const std::string &pattern : patterns) {
        // Counts the ";" for every pattern but the first: "*.c" takes 3, then "*.h" makes 3 + 1 +
        // 3 = 7 for "*.c;*.h". The first pattern that does not fit ends the list, even if a later
        // one is shorter.
        size_t length = dialog->fullFile.size() + (dialog->fullFile.empty() ? 0 : 1) + pattern.size();
        if (length > room) {
            break;
        }
        if (!dialog->fullFile.empty()) {
            dialog->fullFile += ';';
        }
        dialog->fullFile += pattern;
    }
    return KEL_OK;
}

extern "C" {

int Vek_GetOpenFileCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    return VekOS2GetFileName(clientData, interp, argc, argv, 1);
}

int Vek_GetSaveFileCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    return VekOS2GetFileName(clientData, interp, argc, argv, 0);
}

}  // extern "C"
