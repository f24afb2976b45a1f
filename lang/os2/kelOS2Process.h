/*
 * kelOS2Process.h -- child processes: command pipelines with their
 * redirections, the start of one program, the files and pipes a pipeline
 * hands to its children, and the "pipe" channel over a running pipeline.
 *
 * The modules:
 *   kelOS2Pipeline.cpp        the words of a pipeline, its streams, its starts
 *   kelOS2PipelineFiles.cpp   anonymous pipes and files opened for redirections
 *   kelOS2TempFile.cpp        temporary files for literal input and error output
 *   kelOS2SearchProgram.cpp   finding a program file and its kind
 *   kelOS2Process.cpp         starting one program with chosen standard handles
 *   kelOS2Children.cpp        waiting for children, detached children
 *   kelOS2PipeChannel.cpp     the "pipe" channel driver
 *   kelOS2CommandChannel.cpp  Kel_OpenCommandChannel
 *   kelOS2PidCmd.cpp          the pid command
 *
 * Invariant: every handle the pipeline code opens is close-on-exec; a child
 * receives only what is placed on handles 0, 1 and 2 while it starts.
 */
#ifndef KEL_OS2_PROCESS_H
#define KEL_OS2_PROCESS_H

#include "kelInt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The -eofchar value of command channels: input ends at a control-Z,
 * output writes no end-of-file character. */
#define KEL_CTRL_Z_EOF "\x1a {}"

/* Kinds of program that KelOS2SearchProgram reports. */
#define KEL_PROGRAM_NONE 0 /* not found, or not a program */
#define KEL_PROGRAM_DOS 1  /* would need a DOS command interpreter */
#define KEL_PROGRAM_OS2 6  /* started directly */

/* The most words that reach a child. */
#define KEL_MAX_CHILD_WORDS 255

/* Starts the commands of a pipeline (see kelOS2Pipeline.cpp); returns the
 * number of processes started with their ids in *pidArrayOut (Kel_Alloc),
 * or -1 with a message.  The three optional pointers receive the caller's
 * end of an input pipe, of an output pipe and a temporary file collecting
 * standard error, each only where the words do not redirect that stream. */
int KelCreatePipeline(Kel_Interp *interp, int argc, char **argv, int **pidArrayOut,
                      Kel_File *inPipeOut, Kel_File *outPipeOut, Kel_File *errFileOut);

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

/* Waits for the children, reports abnormal ends and the error output read
 * from errorChannel (closed here); KEL_OK or KEL_ERROR. */
int KelCleanupChildren(Kel_Interp *interp, int numPids, int *pids, Kel_Channel errorChannel);

/* The instance data of a "pipe" channel. */
typedef struct KelOS2PipeState {
    int nonBlocking;
    Kel_File readFile;  /* read end from the last process's output, or NULL */
    Kel_File writeFile; /* write end into the first process's input, or NULL */
    Kel_File errorFile; /* temporary file collecting standard error, or NULL */
    int numPids;
    int *pids;          /* Kel_Alloc, owned by the state */
} KelOS2PipeState;

/* The "pipe" channel driver and its opener. */
extern Kel_ChannelType KelOS2PipeChannelType;
Kel_Channel KelCreateCommandChannel(Kel_File readFile, Kel_File writeFile, Kel_File errorFile,
                                    int numPids, int *pids);
/* Appends a pipe channel's process ids to the result and detaches them;
   KEL_ERROR with "string too long" (the ids still detached) when the list
   would pass the largest length. */
int KelGetAndDetachPids(Kel_Interp *interp, Kel_Channel chan);
/* Closes the read end of a pipe channel (its instance data), for a channel
   no one will read again; the channel then has no input handle. */
void KelOS2ClosePipeInput(ClientData instanceData);
/* Closes a pipe end or file of kind 9 or 10 and releases any record. */
void KelClosePipeFile(Kel_File file);
/* Appends each id to the result as a list element; KEL_ERROR with "string
   too long" when the list would pass the largest length. */
int KelAppendPids(Kel_Interp *interp, int numPids, const int *pids);

#ifdef __cplusplus
}
#endif

#endif /* KEL_OS2_PROCESS_H */
