/*
 * termtest.h -- support of the kelshpm76 tests.
 *
 * TerminalTest drives a Terminal in the test's own process: an interpreter
 * and the Terminal window as the program makes them, input fed through the
 * host's scripted input source (keys reach the MLE through the focus, as a
 * person's would), and the MLE's text read back.  CTest runs every test in
 * a process of its own; PM is initialised once per process.
 *
 * The other helpers run the program: kelshpm76 itself as a child process,
 * or KelshPM_Main in a death-test child, and read desktop snapshots.
 */
#ifndef TERMTEST_H
#define TERMTEST_H

#include "kelshpm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TerminalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    /* Feeds lines of the input-script language and serves everything they
     * cause, until the script is done and the queue is empty. */
    void Feed(const std::string &lines);
    /* Types each line of text followed by Enter ("\n" ends a line). */
    void Type(const std::string &text);
    /* Puts text into the MLE at the cursor, as pasting does. */
    void Paste(const std::string &text);
    /* What follows the welcome line, line ends as "\n". */
    static std::string Session();

    Kel_Interp *interp = nullptr;
    HWND client = NULLHANDLE;
    HWND frame = NULLHANDLE;
};

/* The whole text of the Terminal's MLE, line ends as "\n". */
std::string MleText();
/* The welcome line as the Terminal writes it. */
extern const char kWelcomeLine[];

/* A process that ends inside a test (through Kel_Exit, which a wait for
 * messages calls when the PM session ends) would look like a passing test;
 * the guard makes such an end fail.  Death-test statements that end the
 * process on purpose disarm it first. */
void ArmExitGuard();
void DisarmExitGuard();

/* A file below the test's own temporary directory, and the removal of
 * that directory at the end of the test. */
std::string TempPath(const std::string &name);
void RemoveTempDir();
std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &text);

/* A run of the program kelshpm76 with the arguments and environment
 * settings given (added to the test's own environment). */
struct ProgramRun {
    int status = -1;   /* the exit status, or -1 when it did not exit */
    std::string out;   /* standard output */
    std::string err;   /* standard error */
};
ProgramRun RunProgram(const std::vector<std::string> &args,
                      const std::map<std::string, std::string> &env);

/* A desktop snapshot: 0xRRGGBB pels, row 0 at the top. */
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pels;
    uint32_t at(int x, int y) const { return pels[size_t(y) * size_t(width) + size_t(x)]; }
};
bool ReadPicture(const std::string &path, Picture *picture);

/* The text rows of the MLE in a snapshot, top to bottom: for each band of
 * rows holding dark pels inside the MLE's white text area, the leftmost and
 * rightmost dark columns.  Empty when no MLE is seen. */
struct TextBand {
    int top, bottom, left, right;
};
std::vector<TextBand> MleTextBands(const Picture &picture);

#endif
