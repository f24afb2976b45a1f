// Command pipelines: the words of exec, or of open with "|", become child
// processes connected by pipes, with standard input, output and error
// redirected as the words ask.
//
// The first pass takes the redirection words out and opens their files;
// then the pipeline's three streams are completed (literal input, the
// caller's pipes and error file, or the standard channels); the second pass
// starts each command between the separators "|" and "|&".  Every file the
// pipeline opened itself is closed when it returns; on failure it also
// closes what it made for the caller and detaches the processes it started,
// so no child is left unaccounted for.
#include "kelOS2Process.h"

#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <vector>

namespace {

// A stream of the pipeline and whether the pipeline opened it (and so must
// close it); files of "@" channels and of the standard channels are not.
struct Stream {
    Kel_File file = nullptr;
    bool openedHere = false;

    void Close()
    {
        if (openedHere) {
            KelCloseFile(file);
        }
        file = nullptr;
        openedHere = false;
    }
};

// Whether a word separates two commands.
bool IsSeparator(const char *word)
{
    return word[0] == '|' && (word[1] == '\0' || (word[1] == '&' && word[2] == '\0'));
}

// The readable or writable handle of a standard channel, or NULL.
Kel_File StandardFile(int type, int direction)
{
    Kel_Channel chan = Kel_GetStdChannel(type);
    return chan != nullptr ? Kel_GetChannelFile(chan, direction) : nullptr;
}

class Pipeline {
public:
    Pipeline(Kel_Interp *interp, int argc, char **argv)
        : interp_(interp), words_(argv, argv + argc)
    {
    }

    ~Pipeline()
    {
        input_.Close();
        if (!errorIsOutput_) {
            error_.Close();
        }
        output_.Close();
    }

    int Parse();
    int CompleteStreams(Kel_File *inPipeOut, Kel_File *outPipeOut, Kel_File *errFileOut);
    int StartCommands(int *pids, int *countOut);
    int CommandCount() const { return commands_; }

private:
    int Redirect(Stream &stream, const char *target, bool channelAllowed, const char *word,
                 const char *next, int mode, int *skipOut);
    int LastWordError(const char *word);
    int Fail(const char *message);
    void CloseOutput();
    void CloseError();
    Kel_File ErrorFile() const { return errorIsOutput_ ? output_.file : error_.file; }

    Kel_Interp *interp_;
    std::vector<char *> words_;
    int commands_ = 1;
    Stream input_;
    Stream output_;
    Stream error_;
    bool errorIsOutput_ = false;          // ">&": error goes to the output file
    const char *inputLiteral_ = nullptr;  // the value of "<<"
};

int Pipeline::Fail(const char *message)
{
    KelAppendMessage(interp_, message, nullptr);
    return KEL_ERROR;
}

int Pipeline::LastWordError(const char *word)
{
    KelAppendMessage(interp_, "can't specify \"", word, "\" as last word in command", nullptr);
    return KEL_ERROR;
}

void Pipeline::CloseOutput()
{
    output_.Close();
    if (errorIsOutput_) {
        errorIsOutput_ = false;
        error_ = Stream();
    }
}

void Pipeline::CloseError()
{
    if (errorIsOutput_) {
        errorIsOutput_ = false;
        error_ = Stream();
    } else {
        error_.Close();
    }
}

// Opens the target of a redirection into stream: "@" right after the
// operator (where allowed) and a channel name take that channel's handle,
// anything else names a file opened with mode, so "> @x" writes a file
// named "@x".  The channel name or file name is the rest of the
// redirection word, or the next word when that is empty; *skipOut receives
// the words used.
int Pipeline::Redirect(Stream &stream, const char *target, bool channelAllowed, const char *word,
                       const char *next, int mode, int *skipOut)
{
    *skipOut = 1;
    bool writing = (mode & O_ACCMODE) != O_RDONLY;
    if (channelAllowed && target[0] == '@') {
        const char *name = target + 1;
        if (*name == '\0') {
            if (next == nullptr) {
                return LastWordError(word);
            }
            name = next;
            *skipOut = 2;
        }
        Kel_Channel chan = Kel_GetChannel(interp_, name, nullptr);
        if (chan == nullptr) {
            return KEL_ERROR;
        }
        Kel_File file = Kel_GetChannelFile(chan, writing ? KEL_WRITABLE : KEL_READABLE);
        if (file == nullptr) {
            KelAppendMessage(interp_, "channel \"", name, "\" wasn't opened for ",
                             writing ? "writing" : "reading", nullptr);
            return KEL_ERROR;
        }
        if (writing) {
            Kel_Flush(chan);
        }
        stream.file = file;
        stream.openedHere = false;
        return KEL_OK;
    }
    if (*target == '\0') {
        if (next == nullptr) {
            return LastWordError(word);
        }
        target = next;
        *skipOut = 2;
    }
    Kel_DString translated;
    const char *name = Kel_TranslateFileName(interp_, target, &translated);
    Kel_File file = name != nullptr ? KelOpenFile(name, mode) : nullptr;
    Kel_DStringFree(&translated);
    if (name == nullptr) {
        return KEL_ERROR;
    }
    if (file == nullptr) {
        KelAppendMessage(interp_, "couldn't ", writing ? "write" : "read", " file \"", target,
                         "\": ", Kel_PosixError(interp_), nullptr);
        return KEL_ERROR;
    }
    stream.file = file;
    stream.openedHere = true;
    return KEL_OK;
}

// The first pass: checks the separators and takes out every redirection,
// opening its file.  At the end every command has at least one word.
int Pipeline::Parse()
{
    int lastBar = -1;
    for (size_t i = 0; i < words_.size();) {
        const char *word = words_[i];
        const char *next = i + 1 < words_.size() ? words_[i + 1] : nullptr;
        int skip = 0;
        if (word[0] == '|') {
            if (i == 0 || lastBar == static_cast<int>(i) - 1 || next == nullptr) {
                return Fail("illegal use of | or |& in command");
            }
            lastBar = static_cast<int>(i);
            commands_++;
        } else if (word[0] == '<') {
            input_.Close();
            inputLiteral_ = nullptr;
            if (word[1] == '<') {
                skip = 1;
                inputLiteral_ = word + 2;
                if (*inputLiteral_ == '\0') {
                    if (next == nullptr) {
                        return LastWordError(word);
                    }
                    inputLiteral_ = next;
                    skip = 2;
                }
            } else if (Redirect(input_, word + 1, true, word, next, O_RDONLY, &skip) != KEL_OK) {
                return KEL_ERROR;
            }
        } else if (word[0] == '>' || (word[0] == '2' && word[1] == '>')) {
            bool forError = word[0] == '2';
            const char *op = forError ? word + 1 : word;
            bool append = op[1] == '>';
            const char *target = op + (append ? 2 : 1);
            bool both = !forError && *target == '&';
            if (both) {
                target++;
                CloseError();
            }
            int mode = O_WRONLY | O_CREAT | (append ? 0 : O_TRUNC);
            Stream &stream = forError ? error_ : output_;
            if (forError) {
                CloseError();
            } else {
                CloseOutput();
            }
            if (Redirect(stream, target, !append, word, next, mode, &skip) != KEL_OK) {
                return KEL_ERROR;
            }
            if (append) {
                KelSeekFile(stream.file, 0, 2); // a file that cannot seek is written as it is
            }
            errorIsOutput_ = errorIsOutput_ || both;
        }
        if (skip == 0) {
            i++;
        } else {
            words_.erase(words_.begin() + static_cast<long>(i),
                         words_.begin() + static_cast<long>(i) + skip);
        }
    }
    // Taking out redirections can leave a command without words.
    bool empty = true;
    for (const char *word : words_) {
        if (IsSeparator(word)) {
            if (empty) {
                return Fail("illegal use of | or |& in command");
            }
            empty = true;
        } else {
            empty = false;
        }
    }
    if (empty) {
        return Fail(lastBar < 0 ? "didn't specify command to execute"
                                : "illegal use of | or |& in command");
    }
    return KEL_OK;
}

// Gives every stream that no redirection set its file: literal input, the
// caller's pipes and error file where asked for, else the standard channels.
int Pipeline::CompleteStreams(Kel_File *inPipeOut, Kel_File *outPipeOut, Kel_File *errFileOut)
{
    if (input_.file == nullptr) {
        if (inputLiteral_ != nullptr) {
            Kel_DString name;
            Kel_DStringInit(&name);
            input_.file = KelCreateTempFile(inputLiteral_, &name);
            Kel_DStringFree(&name);
            if (input_.file == nullptr) {
                KelAppendMessage(interp_, "couldn't create input file for command: ",
                                 Kel_PosixError(interp_), nullptr);
                return KEL_ERROR;
            }
            input_.openedHere = true;
        } else if (inPipeOut != nullptr) {
            if (!KelCreatePipe(&input_.file, inPipeOut)) {
                KelAppendMessage(interp_, "couldn't create input pipe for command: ",
                                 Kel_PosixError(interp_), nullptr);
                return KEL_ERROR;
            }
            input_.openedHere = true;
        } else {
            input_.file = StandardFile(KEL_STDIN, KEL_READABLE);
        }
    }
    if (output_.file == nullptr) {
        if (outPipeOut != nullptr) {
            if (!KelCreatePipe(outPipeOut, &output_.file)) {
                KelAppendMessage(interp_, "couldn't create output pipe for command: ",
                                 Kel_PosixError(interp_), nullptr);
                return KEL_ERROR;
            }
            output_.openedHere = true;
        } else {
            output_.file = StandardFile(KEL_STDOUT, KEL_WRITABLE);
        }
    }
    if (ErrorFile() == nullptr) {
        if (errFileOut != nullptr) {
            Kel_DString name;
            Kel_DStringInit(&name);
            *errFileOut = KelCreateTempFile(nullptr, &name);
            Kel_DStringFree(&name);
            if (*errFileOut == nullptr) {
                KelAppendMessage(interp_, "couldn't create error file for command: ",
                                 Kel_PosixError(interp_), nullptr);
                return KEL_ERROR;
            }
            error_.file = *errFileOut;
        } else {
            error_.file = StandardFile(KEL_STDERR, KEL_WRITABLE);
        }
    }
    return KEL_OK;
}

// The second pass: starts each command, joined to the next by a new pipe.
// The ids go to pids and their number to *countOut, also on failure.
int Pipeline::StartCommands(int *pids, int *countOut)
{
    *countOut = 0;
    Kel_File input = input_.file;
    for (size_t start = 0; start < words_.size();) {
        size_t end = start;
        while (end < words_.size() && !IsSeparator(words_[end])) {
            end++;
        }
        bool last = end == words_.size();
        bool joinError = !last && words_[end][1] == '&';
        Kel_File output = output_.file;
        Kel_File nextInput = nullptr;
        int code = KEL_OK;
        if (!last && !KelCreatePipe(&nextInput, &output)) {
            KelAppendMessage(interp_, "couldn't create pipe: ", Kel_PosixError(interp_), nullptr);
            code = KEL_ERROR;
        }
        if (code == KEL_OK) {
            Kel_DString translated;
            char *program = Kel_TranslateFileName(interp_, words_[start], &translated);
            if (program == nullptr) {
                code = KEL_ERROR;
            } else {
                std::vector<char *> argv(words_.begin() + static_cast<long>(start),
                                         words_.begin() + static_cast<long>(end));
                argv[0] = program;
                int pid;
                code = KelpCreateProcess(interp_, static_cast<int>(argv.size()), argv.data(),
                                         input, output, joinError ? output : ErrorFile(), &pid);
                if (code == KEL_OK) {
                    pids[(*countOut)++] = pid;
                }
            }
            Kel_DStringFree(&translated);
        }
        // The parent keeps no pipe ends between commands.
        if (input != nullptr && input != input_.file) {
            KelCloseFile(input);
        }
        if (output != nullptr && output != output_.file) {
            KelCloseFile(output);
        }
        if (code != KEL_OK) {
            if (nextInput != nullptr) {
                KelCloseFile(nextInput);
            }
            return KEL_ERROR;
        }
        input = nextInput;
        start = end + 1;
    }
    return KEL_OK;
}

// Closes and clears what a failed pipeline made for its caller.
void CloseCallerFile(Kel_File *fileOut)
{
    if (fileOut != nullptr && *fileOut != nullptr) {
        KelCloseFile(*fileOut);
        *fileOut = nullptr;
    }
}

}  // namespace

extern "C" int KelCreatePipeline(Kel_Interp *interp, int argc, char **argv, int **pidArrayOut,
                                 Kel_File *inPipeOut, Kel_File *outPipeOut, Kel_File *errFileOut)
{
    *pidArrayOut = nullptr;
    for (Kel_File *out : {inPipeOut, outPipeOut, errFileOut}) {
        if (out != nullptr) {
            *out = nullptr;
        }
    }
    Pipeline pipeline(interp, argc, argv);
    int count = 0;
    int *pids = nullptr;
    int code = pipeline.Parse();
    if (code == KEL_OK) {
        code = pipeline.CompleteStreams(inPipeOut, outPipeOut, errFileOut);
    }
    if (code == KEL_OK) {
        Kel_ReapDetachedProcs();
        pids = static_cast<int *>(Kel_Alloc(sizeof(int) * pipeline.CommandCount()));
        code = pipeline.StartCommands(pids, &count);
    }
    if (code == KEL_OK) {
        *pidArrayOut = pids;
        return count;
    }
    CloseCallerFile(inPipeOut);
    CloseCallerFile(outPipeOut);
    CloseCallerFile(errFileOut);
    if (count > 0) {
        Kel_DetachPids(count, pids);
    }
    Kel_Free(pids);
    return -1;
}
