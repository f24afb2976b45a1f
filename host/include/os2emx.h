/*
 * os2emx.h -- the runtime calls of the emx tool chain that the C library
 * of Linux lacks: the asynchronous start of a program and the
 * floating-point control word, and the name translation that lets the C
 * library's file calls take OS/2 names. Everything else the system takes
 * from the runtime (waitpid, stat, sockets, time) is the C library's own.
 */
#ifndef OS2EMX_H
#define OS2EMX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The mode word of spawnv: the start kind in the low byte, option bits
   above it, which this host accepts and ignores (the system passes 0x1104,
   an asynchronous start). */
#define P_NOWAIT 0x0004
#define P_KIND_MASK 0x00FF

/* Starts the program path with the argument vector argv (NULL-ended) and
   returns its process id at once, to be waited for with waitpid; -1 with
   errno when it cannot start. path and argv[0] may be OS/2 names with a
   drive letter; the child sees argv[0] in Linux form. The child inherits
   the environment and every handle that is not close-on-exec, and starts
   with SIGPIPE and SIGCHLD at their default actions and no signal blocked.
   A file beginning with "#!" runs through the interpreter it names even
   without execute permission; an executable file that is no program runs
   through /bin/sh. The caller's handles are never touched, so a failed
   start leaves handles 0, 1 and 2 as they were. A start kind other than
   P_NOWAIT fails with EINVAL. */
int spawnv(int mode, const char *path, char *const argv[]);

/* The emx runtime's own file calls (stat, access, chmod, ...) take OS/2
   names; the C library's take Linux names. This writes the Linux name of
   an OS/2 name (drive letters, either separator, the devices NUL and CON,
   as the DOS calls read them) into buf, at most size bytes with the NUL,
   and returns the length of the whole Linux name, as snprintf does: a
   result of size or more means the name was cut and a larger buffer is
   needed. A drive letter that is not mapped gives (size_t)-1 with errno
   ENOENT. */
size_t _fnlinux(const char *name, char *buf, size_t size);

/* The floating-point control word: bits set in its exception-mask field
   mask (disable) the trap of that exception. */
#define EM_INVALID 0x0001
#define EM_DENORMAL 0x0002
#define EM_ZERODIVIDE 0x0004
#define EM_OVERFLOW 0x0008
#define EM_UNDERFLOW 0x0010
#define EM_INEXACT 0x0020
#define MCW_EM 0x003F

/* Replaces the bits of the control word selected by mask with those of
   newWord and returns the resulting word. Only the exception-mask field
   exists here; other bits read as 0. */
unsigned int _control87(unsigned int newWord, unsigned int mask);

#ifdef __cplusplus
}
#endif

#endif /* OS2EMX_H */
