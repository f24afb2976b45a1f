/*
 * os2def.h -- the base types of the OS/2 interfaces provided by the host layer.
 *
 * Every area header of the host (os2dos.h, os2pm.h, os2gpi.h, os2ctl.h,
 * os2emx.h) includes this file. Widths follow the 32-bit platform the system
 * was written for: LONG and ULONG are exactly 32 bits, handles are 32-bit
 * numbers that the host hands out and never reuses, and pointers are native.
 */
#ifndef OS2DEF_H
#define OS2DEF_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void VOID;
typedef void *PVOID;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef unsigned char BYTE;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t BOOL;
typedef uint32_t APIRET;
typedef char *PSZ;
typedef const char *PCSZ;
typedef CHAR *PCH;
typedef UCHAR *PUCHAR;
typedef BYTE *PBYTE;
typedef SHORT *PSHORT;
typedef USHORT *PUSHORT;
typedef LONG *PLONG;
typedef ULONG *PULONG;
typedef BOOL *PBOOL;

typedef ULONG LHANDLE;
typedef LHANDLE HFILE, *PHFILE;
typedef LHANDLE HMODULE, *PHMODULE;
typedef LHANDLE HDIR, *PHDIR;
typedef LHANDLE HEV, *PHEV;
typedef LHANDLE PID, *PPID;
typedef LHANDLE TID, *PTID;

typedef int (*PFN)(void);

/* Handles and records shared by the window manager and the graphics areas. */
typedef LHANDLE HAB, *PHAB;
typedef LHANDLE HWND, *PHWND;
typedef LHANDLE HPS, *PHPS;
typedef LHANDLE HDC, *PHDC;
typedef LHANDLE HRGN, *PHRGN;
typedef LHANDLE HBITMAP, *PHBITMAP;
typedef LHANDLE HPAL, *PHPAL;
typedef LONG FIXED, *PFIXED;
#define MAKEFIXED(intpart, fractpart) ((FIXED)(((LONG)(intpart) << 16) + (USHORT)(fractpart)))

/* A point; y grows upwards from the bottom-left corner. */
typedef struct _POINTL { LONG x; LONG y; } POINTL, *PPOINTL;
/* A rectangle: left and bottom inclusive, right and top exclusive. */
typedef struct _RECTL { LONG xLeft; LONG yBottom; LONG xRight; LONG yTop; } RECTL, *PRECTL;
typedef struct _SIZEL { LONG cx; LONG cy; } SIZEL, *PSIZEL;
typedef struct _SIZEF { FIXED cx; FIXED cy; } SIZEF, *PSIZEF;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define NULLHANDLE ((LHANDLE)0)
#define NO_ERROR 0

#ifdef __cplusplus
}
#endif

#endif /* OS2DEF_H */
