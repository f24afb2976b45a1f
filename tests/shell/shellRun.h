// Running kelsh76 as a user would: with arguments, an environment and
// standard input, or under a pseudo-terminal.
#ifndef SHELL_RUN_H
#define SHELL_RUN_H

#include <string>
#include <sys/types.h>
#include <vector>

// What a finished run left: its exit status and its two output streams.
struct ShellResult {
    int status = -1;  // the exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Settings of one run of a program.
struct ShellRun {
    std::string program = KELSH76;
    std::vector<std::string> args;
    std::vector<std::string> env;  // NAME=value set, or NAME alone removed
    std::string input;             // written to standard input, which then ends
    int inputFd = -1;              // used as standard input instead, when >= 0
    std::string directory;         // the working directory, when not empty

    ShellResult Run() const;
};

// A shell under a pseudo-terminal, driven line by line.  What it shows is
// kept without carriage returns: the terminal adds its own to every line
// end, and the shell's channels write theirs as well.
class PtySession {
public:
    explicit PtySession(const ShellRun &settings);
    ~PtySession();
    // Reads until text has appeared since the last Expect; false after a
    // time-out or the end of output.  Everything read so far is in Seen().
    bool Expect(const std::string &text, int timeoutMs = 5000);
    void Send(const std::string &line);  // the line and a newline
    // Sends the line and waits until the terminal has echoed it, so that
    // what follows is the shell's answer.
    bool Type(const std::string &line);
    void SendEof();
    int Wait();  // reads to the end and returns the exit status
    const std::string &Seen() const { return seen; }

private:
    void Append(const char *bytes, ssize_t count);

    int master = -1;
    int pid = -1;
    std::string seen;
    size_t matched = 0;
};

// A temporary directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string &Path() const { return path; }
    std::string Write(const std::string &name, const std::string &text) const;

private:
    std::string path;
};

#endif
