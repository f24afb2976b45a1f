/*
 * kelOS2Process.h -- child processes: the start of one program with chosen
 * standard handles, the files and pipes handed to children, and waiting
 * for children.
 *
 * The modules:
 *   kelOS2PipelineFiles.cpp   anonymous pipes and files opened for redirections
 *   kelOS2TempFile.cpp        temporary files for literal input and error output
 *   kelOS2SearchProgram.cpp   finding a program file and its kind
 *   kelOS2Process.cpp         starting one program with chosen standard handles
 *   kelOS2Children.cpp        waiting for children, detached children
 *
 * Invariant: every handle opened here is close-on-exec; a child receives
 * only what is placed on handles 0, 1 and 2 while it starts.
 */
#ifndef KEL_OS2_PROCESS_H
#define KEL_OS2_PROCESS_H

#include "kelInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Kinds of program that KelOS2SearchProgram reports. */
#define KEL_PROGRAM_NONE 0 /* not found, or not a program */
#define KEL_PROGRAM_DOS 1  /* would need a DOS command interpreter */
#define KEL_PROGRAM_OS2 6  /* started directly */

/* The most words that reach a child. */
#define KEL_MAX_CHILD_WORDS 255

/* Starts one program with the given files (NULL: the null device) as its
 * standard input, output and error; KEL_OK with the id in *pidOut, or
 * KEL_ERROR with a message.  The child's first word is the program's path;
 * more than KEL_MAX_CHILD_WORDS words fail. */
int KelpCreateProcess(Kel_Interp *interp, int argc, char **argv, Kel_File inputFile,
                      Kel_File outputFile, Kel_File errorFile, int *pidOut);

/* The kind of the program name; fullPath (CCHMAXPATH bytes) receives its
 * path.  KEL_PROGRAM_NONE leaves a "couldn't execute" message. */
int KelOS2SearchProgram(Kel_Interp *interp, const char *name, char *fullPath);

/* An anonymous pipe (both ends kind 9); 1, or 0 with the error number set. */
int KelCreatePipe(Kel_File *readOut, Kel_File *writeOut);

/* A new temporary file holding contents (may be NULL; "\n" written as
 * "\r\n"), positioned at its start; its name is appended to nameOut.
 * Releasing the record deletes the file.  NULL with the error number set. */
Kel_File KelCreateTempFile(const char *contents, Kel_DString *nameOut);
void KelOS2DeleteTempFile(ClientData record);

/* A file opened with an access-mode word (O_RDONLY, O_WRONLY or O_RDWR with
 * O_CREAT, O_TRUNC, O_EXCL); NULL with the error number set. */
Kel_File KelOpenFile(const char *name, int mode);
/* Closes the handle and releases the record: 0, or -1 with the error
 * number set (the record is then kept). */
int KelCloseFile(Kel_File file);
/* Moves a file's pointer (mode 0 start, 1 current, else end); the new
 * position or -1. */
long KelSeekFile(Kel_File file, long offset, int mode);

#ifdef __cplusplus
}
#endif

#endif /* KEL_OS2_PROCESS_H */
