/*
 * os2dos.h -- the DOS calls of the host layer: files and handles, paths and
 * directories, drives, modules, system information, shared memory, sleep.
 *
 * Handles (HFILE) are the process's Linux file descriptors, so 0, 1 and 2
 * are the standard handles. Names may use drive letters and either
 * separator: drive C: is the Linux root, so "C:\x", "c:/x" and (while C: is
 * the current drive) "/x" name one file; other drives exist only where a
 * setting maps them (host/README.md). A backslash is always a separator.
 *
 * Every call returns NO_ERROR or one of the OS/2 error numbers below, chosen
 * from the Linux error so that a conversion back to errno gives the same
 * kind of error.
 */
#ifndef OS2DOS_H
#define OS2DOS_H

#include "os2def.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Error numbers the DOS calls return. */
#define ERROR_INVALID_FUNCTION 1
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_BAD_ENVIRONMENT 10
#define ERROR_BAD_FORMAT 11
#define ERROR_INVALID_ACCESS 12
#define ERROR_INVALID_DRIVE 15
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_NO_MORE_FILES 18
#define ERROR_WRITE_PROTECT 19
#define ERROR_BAD_LENGTH 24
#define ERROR_GEN_FAILURE 31
#define ERROR_SHARING_VIOLATION 32
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_BROKEN_PIPE 109
#define ERROR_OPEN_FAILED 110
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_DISK_FULL 112
#define ERROR_INVALID_LEVEL 124
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_WAIT_NO_CHILDREN 128
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_SEEK_ON_DEVICE 132
#define ERROR_DIR_NOT_EMPTY 145
#define ERROR_BUSY 170
#define ERROR_INVALID_ORDINAL 182
#define ERROR_ENVVAR_NOT_FOUND 203
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_INVALID_ADDRESS 487

/* Buffer sizes: a whole path and one path element, each with its NUL. */
#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

/* File attributes. Read-only stands for "the owner may not write"; hidden
   and system are never reported on Linux. */
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020

/* A date and a time of day in local time, as packed 16-bit words. A record
   of all zeros means "no date". Years count from 1980, seconds in steps of
   two. */
typedef struct _FDATE {
    USHORT day : 5;
    USHORT month : 4;
    USHORT year : 7;
} FDATE, *PFDATE;
typedef struct _FTIME {
    USHORT twosecs : 5;
    USHORT minutes : 6;
    USHORT hours : 5;
} FTIME, *PFTIME;

/* Extended attributes do not exist here; every call that takes them wants
   NULL. */
typedef struct _EAOP2 EAOP2, *PEAOP2;

/* ---- Files and handles ------------------------------------------------ */

/* DosOpen, what to do with a file that exists (low nibble) ... */
#define OPEN_ACTION_FAIL_IF_EXISTS 0x0000
#define OPEN_ACTION_OPEN_IF_EXISTS 0x0001
#define OPEN_ACTION_REPLACE_IF_EXISTS 0x0002
/* ... and with one that does not (high nibble). */
#define OPEN_ACTION_FAIL_IF_NEW 0x0000
#define OPEN_ACTION_CREATE_IF_NEW 0x0010

/* DosOpen mode: the access in the low bits, sharing, inheritance. Sharing
   modes are accepted and not enforced. */
#define OPEN_ACCESS_READONLY 0x0000
#define OPEN_ACCESS_WRITEONLY 0x0001
#define OPEN_ACCESS_READWRITE 0x0002
#define OPEN_SHARE_DENYNONE 0x0040
#define OPEN_FLAGS_NOINHERIT 0x0080
/* The host's own flag (OS/2 has none): the open itself and later reads and
   writes do not wait (O_NONBLOCK), as the language's NONBLOCK access asks;
   a FIFO then opens for reading without a writer. */
#define OPEN_FLAGS_NONBLOCK 0x00100000

/* What DosOpen did. */
#define FILE_EXISTED 1
#define FILE_CREATED 2
#define FILE_TRUNCATED 3

/* Opens or creates a file. The names "NUL" and "CON" (any case, with or
   without "\DEV\" before or ":" after) are the null device and the
   terminal. cbFile is the size of a file that is created or replaced;
   ulAttribute its attribute (FILE_READONLY makes it read-only). A file
   whose read-only attribute is set cannot be opened for writing or
   replaced (ERROR_ACCESS_DENIED), nor can a directory be opened. Without
   OPEN_FLAGS_NOINHERIT the handle is inherited by child processes; with it
   the handle is close-on-exec. */
APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
               ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2);
APIRET DosClose(HFILE hf);
/* Reads up to cb bytes; *pcbActual 0 means end of file. A broken pipe
   gives ERROR_BROKEN_PIPE. */
APIRET DosRead(HFILE hf, PVOID pBuffer, ULONG cb, PULONG pcbActual);
/* Writes cb bytes. Writing into a pipe without a reader returns
   ERROR_BROKEN_PIPE and never raises SIGPIPE. */
APIRET DosWrite(HFILE hf, const VOID *pBuffer, ULONG cb, PULONG pcbActual);

/* DosSetFilePtr origins. */
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
/* Moves the file pointer; positions must fit in 32 bits. */
APIRET DosSetFilePtr(HFILE hf, LONG ib, ULONG method, PULONG ibActual);
/* Makes what was written visible to every other reader of the file. The
   kernel shares written data at once, so this only checks the handle. */
APIRET DosResetBuffer(HFILE hf);

/* DosQueryHType kinds: sockets count as pipes, every other kind of handle
   that is not a character device as a file. The attribute word is 0. */
#define HANDTYPE_FILE 0x0000
#define HANDTYPE_DEVICE 0x0001
#define HANDTYPE_PIPE 0x0002
APIRET DosQueryHType(HFILE hf, PULONG pType, PULONG pAttr);

/* DosDupHandle: with *phfNew == DUP_ANY_HANDLE the copy gets a new handle
   number and is close-on-exec; otherwise it replaces handle *phfNew (closed
   first when open) and is inherited by child processes. */
#define DUP_ANY_HANDLE ((HFILE)0xFFFFFFFF)
APIRET DosDupHandle(HFILE hf, PHFILE phfNew);
/* An anonymous pipe; both ends are close-on-exec. The size is a hint. */
APIRET DosCreatePipe(PHFILE phfRead, PHFILE phfWrite, ULONG cb);

/* ---- Paths and directories ------------------------------------------- */

/* Information levels. */
#define FIL_STANDARD 1

/* The status record of FIL_STANDARD (24 bytes). The creation date is not
   kept on Linux and reads as zeros. Sizes above 4 GB read as 0xFFFFFFFF. */
typedef struct _FILESTATUS3 {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    ULONG attrFile;
} FILESTATUS3, *PFILESTATUS3;

/* Status of a name without following a final symbolic link, so a tree walk
   never enters a linked directory (a link reads as a file). A name ending
   in a separator is resolved first, like "dir/" on Linux. */
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);
/* Sets the attribute (read-only clears every write bit, clearing it gives
   the owner write permission back) and the dates that are not zero. Dates
   equal to the current ones (at two-second resolution) are left alone, so
   writing back a queried record changes nothing. Options are ignored. */
APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf,
                      ULONG flOptions);

/* One found entry; entries are packed, each at a 4-byte boundary,
   oNextEntryOffset leading to the next (0 after the last). */
typedef struct _FILEFINDBUF3 {
    ULONG oNextEntryOffset;
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    ULONG attrFile;
    UCHAR cchName;
    CHAR achName[CCHMAXPATHCOMP];
} FILEFINDBUF3, *PFILEFINDBUF3;

/* Search handles: HDIR_CREATE asks for a new one, HDIR_SYSTEM is one fixed
   handle that each DosFindFirst with it restarts. */
#define HDIR_SYSTEM ((HDIR)1)
#define HDIR_CREATE ((HDIR)0xFFFFFFFF)
/* Lists the names of a directory that match the last element of
   pszFileSpec: "*" matches any run of characters, "?" any one, case
   counts, and a pattern ending in ".*" also matches the names its stem
   matches ("*.*" matches every name). Entries are listed in directory
   order, "." and ".." included, with the attributes of what a link points
   to. Directories are listed only when flAttribute has FILE_DIRECTORY.
   *pcFileNames is the most entries wanted on entry and the number returned
   on exit. No match gives ERROR_NO_MORE_FILES and no handle. */
APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf,
                    PULONG pcFileNames, ULONG ulInfoLevel);
APIRET DosFindNext(HDIR hdir, PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames);
APIRET DosFindClose(HDIR hdir);

/* DosCopy: replace a target that exists (without it such a target gives
   ERROR_FILE_EXISTS). */
#define DCPY_EXISTING 0x0001
/* Copies one file with its permissions and dates; a symbolic link is
   copied as a link with the same text. Directories are refused
   (ERROR_ACCESS_DENIED), as are read-only targets; a copy onto the source
   itself gives ERROR_SHARING_VIOLATION. */
APIRET DosCopy(PCSZ pszSource, PCSZ pszTarget, ULONG ulOptions);
/* Renames a file or directory; fails with ERROR_ACCESS_DENIED when the
   target exists and with ERROR_NOT_SAME_DEVICE across file systems. */
APIRET DosMove(PCSZ pszOld, PCSZ pszNew);
/* Deletes a file (a link itself, never what it points to). A directory or
   a read-only file gives ERROR_ACCESS_DENIED. */
APIRET DosDelete(PCSZ pszFile);
APIRET DosCreateDir(PCSZ pszDirName, PEAOP2 peaop2);
/* Removes an empty directory: a non-empty one gives ERROR_DIR_NOT_EMPTY,
   a name that is not a directory ERROR_ACCESS_DENIED. */
APIRET DosDeleteDir(PCSZ pszDir);

/* Drives are numbered from 1 (A:); 0 means the current drive. The current
   directory of the current drive is the process's Linux one; each other
   mapped drive remembers its own. */
APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
APIRET DosSetDefaultDisk(ULONG disknum);
/* The current directory of a drive without drive letter and leading
   separator, with backslashes: "" for the root. When cbBuf is too small,
   ERROR_BUFFER_OVERFLOW and *pcbBuf is set to the size needed. */
APIRET DosQueryCurrentDir(ULONG disknum, PSZ pBuf, PULONG pcbBuf);
/* Sets the current directory of the drive the name is on (the current one
   without a drive letter). ".." never leads above a drive's root. */
APIRET DosSetCurrentDir(PCSZ pszDir);

/* DosQueryFSAttach: which drive (by its name "X:" or by its number). */
#define FSAIL_QUERYNAME 1
#define FSAIL_DRVNUMBER 3
#define FSAT_LOCALDRV 3
/* The answer: the drive name and the file-system name follow each other
   as NUL-ended texts from szName on (the file-system name starts at
   szName + cbName + 1), then cbFSAData bytes of data. */
typedef struct _FSQBUFFER2 {
    USHORT iType;
    USHORT cbName;
    USHORT cbFSDName;
    USHORT cbFSAData;
    UCHAR szName[1];
    UCHAR szFSDName[1];
    UCHAR rgFSAData[1];
} FSQBUFFER2, *PFSQBUFFER2;
/* Every mapped drive is a local drive with the case-sensitive file system
   "EXT2FS", unless the setting OS2HOST_FS_<letter> names another file
   system for it (the files stay where they are; only the name changes). */
APIRET DosQueryFSAttach(PCSZ pszDeviceName, ULONG ulOrdinal, ULONG ulFSAInfoLevel,
                        PFSQBUFFER2 pfsqb, PULONG pcbBuffLength);

/* DosSearchPath control bits. */
#define SEARCH_PATH 0x0000
#define SEARCH_CUR_DIRECTORY 0x0001
#define SEARCH_ENVIRONMENT 0x0002
#define SEARCH_IGNORENETERRS 0x0004
/* Finds a name in a list of directories: pszPathOrName is the list itself
   or, with SEARCH_ENVIRONMENT, the name of the environment variable that
   holds it. The list is separated by ";" when it holds one, else by ":"
   (a drive letter before ":" stays with its directory). With
   SEARCH_CUR_DIRECTORY the current directory is tried first. A name with a
   separator or a drive letter is not searched but tested as given. The
   result is the directory joined with the name by "/". */
APIRET DosSearchPath(ULONG flag, PCSZ pszPathOrName, PCSZ pszFilename, PSZ pBuf, ULONG cbBuf);

/* DosQueryAppType flags. */
#define FAPPTYP_NOTWINDOWCOMPAT 0x0001
#define FAPPTYP_WINDOWCOMPAT 0x0002
#define FAPPTYP_WINDOWAPI 0x0003
#define FAPPTYP_DLL 0x0010
#define FAPPTYP_DOS 0x0020
#define FAPPTYP_PHYSDRV 0x0040
#define FAPPTYP_VIRTDRV 0x0080
#define FAPPTYP_PROTDLL 0x0100
/* The kind of a program file: a file the caller may execute, or one that
   begins with "#!", is a program (FAPPTYP_WINDOWCOMPAT); any other file
   gives 0. A name without a separator or drive letter is looked for in
   the current directory and then along PATH; other names are used as
   given. A directory gives ERROR_ACCESS_DENIED. */
APIRET DosQueryAppType(PCSZ pszName, PULONG pFlags);

/* ---- Modules ------------------------------------------------------------ */

/* Loads a shared object. The name is tried as given; a name ending in
   ".dll" (any case) then as the same name ending in ".so" and as
   "lib<stem>.so" in the same directory; a name without an extension as
   "lib<name>.so", "<name>.so" and "<name>.dll". Names without a directory
   are found by the dynamic loader's search. On failure the name goes to
   pszFailName (cbFailName bytes with the NUL): ERROR_FILE_NOT_FOUND when
   no candidate exists, ERROR_BAD_FORMAT when one exists and will not
   load. Each successful load returns a new handle. */
APIRET DosLoadModule(PSZ pszFailName, ULONG cbFailName, PCSZ pszModName, PHMODULE phmod);
/* The address of a procedure by name (ordinal 0); ordinals are not
   supported (ERROR_INVALID_ORDINAL). */
APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN *ppfn);
APIRET DosFreeModule(HMODULE hmod);
/* The module holding the code or data at address (a program or a shared
   object of the process): its handle, object number 0, the module's name
   without directory or extension in pchName (cbName bytes with the NUL, cut
   to fit) and the offset of address from the module's start. The handle is
   not a load: it stays valid while the module is loaded, every query of one
   module gives the same handle, and DosFreeModule refuses it
   (ERROR_INVALID_ACCESS). ERROR_INVALID_ADDRESS when no module holds the
   address. */
APIRET DosQueryModFromEIP(PHMODULE phMod, PULONG pObjNum, ULONG cbName, PSZ pchName, PULONG pOffset,
                          const void *address);
/* The full name of a module's file, with symbolic links and "." and ".."
   resolved, into pchName; ERROR_BAD_LENGTH when it does not fit in cbName
   bytes with the NUL. */
APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PSZ pchName);

/* ---- System -------------------------------------------------------------- */

/* DosQuerySysInfo items, each one ULONG. */
#define QSV_MAX_PATH_LENGTH 1    /* CCHMAXPATH */
#define QSV_BOOT_DRIVE 2         /* 3, drive C: */
#define QSV_PAGE_SIZE 3          /* bytes of a memory page */
#define QSV_VERSION_MAJOR 4      /* 20 */
#define QSV_VERSION_MINOR 5      /* 45 */
#define QSV_VERSION_REVISION 6   /* 0 */
#define QSV_MS_COUNT 7           /* milliseconds since boot, wrapping */
#define QSV_TIME_LOW 8           /* seconds since 1970, low 32 bits */
#define QSV_FOREGROUND_PROCESS 9 /* this process's id */
#define QSV_MAX QSV_FOREGROUND_PROCESS
/* Fills the items iStart to iLast in order into pBuf. */
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);
/* Blocks the thread for msec milliseconds (0 yields the processor). */
APIRET DosSleep(ULONG msec);
/* Accepted and silent: no sound is made and the call does not wait. */
APIRET DosBeep(ULONG frequency, ULONG duration);

/* DosAllocSharedMem flags: access (at least one is needed), commit,
   and what other processes may do (accepted, nothing else shares here). */
#define PAG_READ 0x0001
#define PAG_WRITE 0x0002
#define PAG_EXECUTE 0x0004
#define PAG_COMMIT 0x0010
#define OBJ_GETTABLE 0x0100
#define OBJ_GIVEABLE 0x0200
/* Unnamed shared memory of cb bytes, zero-filled and always committed;
   a name gives ERROR_INVALID_PARAMETER. Freed with DosFreeMem. */
APIRET DosAllocSharedMem(PVOID *ppb, PCSZ pszName, ULONG cb, ULONG flag);
APIRET DosFreeMem(PVOID pb);

#ifdef __cplusplus
}
#endif

#endif /* OS2DOS_H */
