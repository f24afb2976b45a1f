// Temporary files of pipelines: the literal input of "<<" and the collected
// standard error of a command channel.  Each file is created exclusively
// with owner-only permissions under a name the runtime makes unique, and is
// close-on-exec, so a child sees it only on a standard handle.  Releasing
// the file's handle record deletes the file; a file that cannot be deleted
// then is tried again at process exit.
//
// Invariant: whoever holds the handle closes it before releasing the
// record; the release never closes a handle, since by then its number may
// belong to another file.
#include "kelOS2Process.h"

#include "os2dos.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// A temporary file whose release is pending: its name, and the next one.
struct KelOS2TempFile {
    char *name;
    KelOS2TempFile *next;
};

KelOS2TempFile *pendingHead = nullptr;
KelOS2TempFile *pendingTail = nullptr;
bool exitHandlerRegistered = false;

void FreeRecord(KelOS2TempFile *record)
{
    Kel_Free(record->name);
    Kel_Free(record);
}

// Deletes, at process exit, the files whose deletion failed earlier.
void TempFileExitProc(ClientData)
{
    while (pendingHead != nullptr) {
        KelOS2TempFile *record = pendingHead;
        pendingHead = record->next;
        DosDelete(record->name);
        FreeRecord(record);
    }
    pendingTail = nullptr;
}

// The directory for temporary files: TMPDIR when set, else the runtime's.
const char *TempDirectory()
{
    const char *dir = getenv("TMPDIR");
    return dir != nullptr && dir[0] != '\0' ? dir : P_tmpdir;
}

// Writes text with every "\n" as "\r\n"; NO_ERROR or the failing code.
APIRET WriteWithCrlf(HFILE handle, const char *text)
{
    std::string converted;
    converted.reserve(strlen(text) + 16);
    for (const char *p = text; *p != '\0'; p++) {
        if (*p == '\n') {
            converted += '\r';
        }
        converted += *p;
    }
    constexpr size_t kChunk = 1 << 20;
    for (size_t done = 0; done < converted.size();) {
        ULONG count = static_cast<ULONG>(std::min(kChunk, converted.size() - done));
        ULONG written = 0;
        APIRET rc = DosWrite(handle, converted.data() + done, count, &written);
        if (rc != NO_ERROR) {
            return rc;
        }
        if (written == 0) {
            return ERROR_DISK_FULL;
        }
        done += written;
    }
    return NO_ERROR;
}

}  // namespace

extern "C" {

Kel_File KelCreateTempFile(const char *contents, Kel_DString *nameOut)
{
    if (!exitHandlerRegistered) {
        Kel_CreateExitHandler(TempFileExitProc, nullptr);
        exitHandlerRegistered = true;
    }
    std::string name = std::string(TempDirectory()) + "/KelXXXXXX";
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    HFILE handle = static_cast<HFILE>(fd);
    APIRET rc = contents != nullptr ? WriteWithCrlf(handle, contents) : NO_ERROR;
    ULONG position;
    if (rc == NO_ERROR) {
        rc = DosSetFilePtr(handle, 0, FILE_BEGIN, &position);
    }
    if (rc != NO_ERROR) {
        DosClose(handle);
        DosDelete(name.c_str());
        KelOS2ConvertError(rc);
        return nullptr;
    }
    Kel_File file = Kel_GetFile(fd, KEL_OS2_FILE_HANDLE);
    auto *record = static_cast<KelOS2TempFile *>(Kel_Alloc(sizeof(KelOS2TempFile)));
    record->name = KelCopyString(name.c_str());
    record->next = nullptr;
    Kel_SetNotifierData(file, KelOS2DeleteTempFile, record);
    Kel_DStringAppend(nameOut, name.c_str(), static_cast<int>(name.size()));
    return file;
}

// The release procedure of a temporary file's handle record: deletes the
// file, or keeps it for the exit handler when that fails.
void KelOS2DeleteTempFile(ClientData clientData)
{
    auto *record = static_cast<KelOS2TempFile *>(clientData);
    if (DosDelete(record->name) == NO_ERROR) {
        FreeRecord(record);
        return;
    }
    record->next = nullptr;
    if (pendingTail == nullptr) {
        pendingHead = record;
    } else {
        pendingTail->next = record;
    }
    pendingTail = record;
}

}  // extern "C"
