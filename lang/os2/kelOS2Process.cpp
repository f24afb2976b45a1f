// Starting one program.  The runtime's asynchronous spawn hands a child the
// process's own handles 0, 1 and 2, so the handles the child is to get are
// placed there for the duration of the start and the process's own are put
// back afterwards, exactly as they were (closed ones closed again,
// close-on-exec ones close-on-exec again).
//
// Invariant: while the standard handles are replaced, every other handle
// involved (the child's handles, the saved copies, the null device) is held
// close-on-exec on a number above 2, so replacing one standard handle can
// never close a handle another stream still needs, and the child receives
// nothing but its three standard handles.
#include "kelOS2Process.h"

#include "os2dos.h"
#include "os2emx.h"

#include <cerrno>
#include <fcntl.h>
#include <vector>

namespace {

// The mode word of the spawn: an asynchronous start (P_NOWAIT) with the
// option bits the system always passes.
constexpr int kSpawnMode = 0x1104;

const char *const kStreamNames[3] = {"input", "output", "error"};

// Holds a close-on-exec copy of handle above the standard handles; -1 with
// the error number set when that fails.
int HoldCopy(int handle)
{
    return fcntl(handle, F_DUPFD_CLOEXEC, 3);
}

// The process's standard handles while a child starts.  Prepare() takes
// the child's three handles and saves the process's own; Place() puts the
// child's on 0, 1 and 2; the destructor puts everything back.
class StandardHandles {
public:
    ~StandardHandles()
    {
        for (int i = 0; i < 3; i++) {
            if (placed_[i] && savedFlags_[i] < 0) {
                DosClose(static_cast<HFILE>(i));
            } else if (saved_[i] >= 0) {
                HFILE target = static_cast<HFILE>(i);
                DosDupHandle(static_cast<HFILE>(saved_[i]), &target);
                if (savedFlags_[i] & FD_CLOEXEC) {
                    fcntl(i, F_SETFD, FD_CLOEXEC);
                }
            }
            if (saved_[i] >= 0) {
                DosClose(static_cast<HFILE>(saved_[i]));
            }
            if (child_[i] >= 0) {
                DosClose(static_cast<HFILE>(child_[i]));
            }
        }
    }

    // Takes the child's handle for stream i (0 input, 1 output, 2 error):
    // the file's handle, or the null device when there is no usable file.
    int Prepare(Kel_Interp *interp, int i, Kel_File file)
    {
        int kind = 0;
        int handle = file != nullptr ? Kel_GetFileInfo(file, &kind) : -1;
        if (kind >= KEL_OS2_PIPE_HANDLE && kind <= KEL_OS2_DEVICE_HANDLE) {
            child_[i] = HoldCopy(handle);
            if (child_[i] < 0) {
                return Fail(interp, "couldn't duplicate ", i);
            }
            return KEL_OK;
        }
        HFILE nul;
        ULONG action;
        ULONG access = i == 0 ? OPEN_ACCESS_READONLY : OPEN_ACCESS_WRITEONLY;
        APIRET rc = DosOpen("NUL", &nul, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                            access | OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT, nullptr);
        if (rc != NO_ERROR) {
            KelOS2ConvertError(rc);
            return Fail(interp, "couldn't open NUL as ", i);
        }
        child_[i] = HoldCopy(static_cast<int>(nul));
        int error = errno;
        DosClose(nul);
        if (child_[i] < 0) {
            Kel_SetErrno(error);
            return Fail(interp, "couldn't open NUL as ", i);
        }
        return KEL_OK;
    }

    // Saves the process's handles and puts the child's on 0, 1 and 2.
    int Place(Kel_Interp *interp)
    {
        for (int i = 0; i < 3; i++) {
            savedFlags_[i] = fcntl(i, F_GETFD);
            if (savedFlags_[i] >= 0) {
                saved_[i] = HoldCopy(i);
                if (saved_[i] < 0) {
                    return Fail(interp, "couldn't duplicate ", i);
                }
            }
        }
        for (int i = 0; i < 3; i++) {
            HFILE target = static_cast<HFILE>(i);
            APIRET rc = DosDupHandle(static_cast<HFILE>(child_[i]), &target);
            if (rc != NO_ERROR) {
                KelOS2ConvertError(rc);
                return Fail(interp, "couldn't duplicate ", i);
            }
            placed_[i] = true;
        }
        return KEL_OK;
    }

private:
    // Leaves what + "input handle: " (or output, error) + the POSIX message.
    static int Fail(Kel_Interp *interp, const char *what, int i)
    {
        KelAppendMessage(interp, what, kStreamNames[i], " handle: ", Kel_PosixError(interp),
                         nullptr);
        return KEL_ERROR;
    }

    int child_[3] = {-1, -1, -1};      // the child's handles, held above 2
    int saved_[3] = {-1, -1, -1};      // copies of the process's handles
    int savedFlags_[3] = {-1, -1, -1}; // their descriptor flags; -1: it was closed
    bool placed_[3] = {false, false, false};
};

// Leaves "couldn't execute \"word\": " + the message of error.
int CannotExecute(Kel_Interp *interp, const char *word, int error)
{
    Kel_SetErrno(error);
    KelAppendMessage(interp, "couldn't execute \"", word, "\": ", Kel_PosixError(interp), nullptr);
    return KEL_ERROR;
}

}  // namespace

extern "C" int KelpCreateProcess(Kel_Interp *interp, int argc, char **argv, Kel_File inputFile,
                                 Kel_File outputFile, Kel_File errorFile, int *pidOut)
{
    if (argc > KEL_MAX_CHILD_WORDS) {
        return CannotExecute(interp, argv[0], E2BIG);
    }
    char fullPath[CCHMAXPATH];
    switch (KelOS2SearchProgram(interp, argv[0], fullPath)) {
    case KEL_PROGRAM_NONE:
        return KEL_ERROR;
    case KEL_PROGRAM_DOS:
        // There is no DOS command interpreter to start it with.
        return CannotExecute(interp, argv[0], ENOEXEC);
    default:
        break;
    }
    std::vector<char *> words(argv, argv + argc);
    words[0] = fullPath;
    words.push_back(nullptr);

    StandardHandles handles;
    Kel_File files[3] = {inputFile, outputFile, errorFile};
    for (int i = 0; i < 3; i++) {
        if (handles.Prepare(interp, i, files[i]) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    if (handles.Place(interp) != KEL_OK) {
        return KEL_ERROR;
    }
    int pid = spawnv(kSpawnMode, fullPath, words.data());
    if (pid == -1) {
        return CannotExecute(interp, argv[0], errno);
    }
    *pidOut = pid;
    return KEL_OK;
}
