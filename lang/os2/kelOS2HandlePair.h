// The wait's view of a channel built on a read handle and a write handle,
// either of which may be absent: what to watch, what was found ready, and
// which handle serves a direction.
#ifndef KEL_OS2_HANDLE_PAIR_H
#define KEL_OS2_HANDLE_PAIR_H

#include "kel.h"

// Asks the wait to watch the read handle for input, the write handle for
// output, and both for exceptions.
inline void KelOS2WatchHandlePair(Kel_File readFile, Kel_File writeFile, int mask)
{
    int readMask = mask & (KEL_READABLE | KEL_EXCEPTION);
    int writeMask = mask & (KEL_WRITABLE | KEL_EXCEPTION);
    if (readFile != nullptr && readMask != 0) {
        Kel_WatchFile(readFile, readMask);
    }
    if (writeFile != nullptr && writeMask != 0) {
        Kel_WatchFile(writeFile, writeMask);
    }
}

// The directions of mask in which the last wait found the handles ready.
inline int KelOS2HandlePairReady(Kel_File readFile, Kel_File writeFile, int mask)
{
    int ready = 0;
    if (readFile != nullptr) {
        ready |= Kel_FileReady(readFile, mask & (KEL_READABLE | KEL_EXCEPTION));
    }
    if (writeFile != nullptr) {
        ready |= Kel_FileReady(writeFile, mask & (KEL_WRITABLE | KEL_EXCEPTION));
    }
    return ready;
}

// The handle record used for a direction.
inline Kel_File KelOS2HandlePairFile(Kel_File readFile, Kel_File writeFile, int direction)
{
    return direction == KEL_READABLE   ? readFile
           : direction == KEL_WRITABLE ? writeFile
                                       : nullptr;
}

#endif
