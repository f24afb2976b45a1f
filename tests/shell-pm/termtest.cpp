/*
 * termtest.cpp -- support of the kelshpm76 tests: the in-process Terminal,
 * the exit guard, program runs and snapshots.
 */
#include "termtest.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a Terminal window inside the test process and gathers the text, program output and pictures
// that tests compare. SetUp arms the exit guard, creates the interpreter and the window and pumps
// events; Feed, and Type through it, hand over an input script and pump until it is used up, after
// which Session reads the MLE back. Separate helpers run the program as a child and turn PNG
// snapshots into pels and text bands. Temporary files share one directory, named in
// KELSHPM_TEST_DIR by the first TempPath call and removed in TearDown.
const char kWelcomeLine[] = "Welcome to the Kel shell 7.6 for OS/2 Presentation Manager";

namespace {

bool exitGuardArmed = false;

void ExitGuard()
{
    if (exitGuardArmed) {
        fprintf(stderr, "the process ended inside a test\n");
        fflush(stderr);
        // _exit replaces the status the process was ending with, even 0, and is usable here inside
        // an atexit handler, where a second exit is not.
        _exit(1);
    }
}

std::string WithoutCarriageReturns(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        // Only a carriage return directly before a newline is dropped: "a\r\nb\rc" becomes
        // "a\nb\rc".
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            out += text[i];
        }
    }
    return out;
}

// A tick of the test's event source: nothing to do but be served.
int Tick(Kel_Event *, int)
{
    return 1;
}

// While the test pumps, every pass of the event loop (nested ones inside
// commands too) waits at most a few milliseconds and then serves a tick, so
// that it returns: in PM mode the loop dispatches window messages without
// returning until an event of its own is served.
void TickSetup(ClientData, int)
{
    Kel_Time most = {0, 5000};
    Kel_SetMaxBlockTime(&most);
}

void TickCheck(ClientData, int)
{
    // On the heap because the event must outlive this call, until the loop serves it through Tick.
    Kel_Event *event = static_cast<Kel_Event *>(Kel_Alloc(sizeof(Kel_Event)));
    event->proc = Tick;
    Kel_QueueEvent(event, KEL_QUEUE_TAIL);
}

// Serves the scripted input to its end, then every message left.
void Pump()
{
    Kel_CreateEventSource(TickSetup, TickCheck, nullptr);
    // The count bounds the loop, so a script that never drains cannot hold the test here forever.
    for (int guard = 0; HostInputPending() && guard < 100000; guard++) {
        Kel_DoOneEvent(KEL_ALL_EVENTS);
    }
    QMSG msg;
    // PM_NOREMOVE only looks; the message stays queued for Kel_DoOneEvent to dispatch.
    for (int guard = 0; WinPeekMsg(KelOS2GetHAB(), &msg, NULLHANDLE, 0, 0, PM_NOREMOVE) &&
                        guard < 1000;
         guard++) {
        Kel_DoOneEvent(KEL_ALL_EVENTS);
    }
    // The tick source goes before the last drain: with it, TickCheck would queue a new event on
    // each pass and the loop below might never run dry.
    Kel_DeleteEventSource(TickSetup, TickCheck, nullptr);
    while (Kel_DoOneEvent(KEL_DONT_WAIT | KEL_WINDOW_EVENTS)) {
    }
}

}  // namespace

void ArmExitGuard()
{
    // A handler given to atexit cannot be withdrawn, so it is registered once and exitGuardArmed
    // alone switches it on and off.
    static bool registered = false;
    if (!registered) {
        atexit(ExitGuard);
        registered = true;
    }
    exitGuardArmed = true;
}

void DisarmExitGuard()
{
    exitGuardArmed = false;
}

void TerminalTest::SetUpTestSuite()
{
    KelOS2SetUsePm(1);
    if (KelOS2GetHAB() == 0) {
        ASSERT_TRUE(KelOS2PMInitialize());
    }
    ASSERT_TRUE(TerminalRegisterClass(KelOS2GetHAB()));
}

void TerminalTest::SetUp()
{
    ArmExitGuard();
    interp = Kel_CreateInterp();
    Kel_SetVar(interp, "kel_interactive", "1", KEL_GLOBAL_ONLY);
    client = TerminalCreate(KelOS2GetHAB(), interp);
    ASSERT_NE(client, NULLHANDLE);
    frame = WinQueryWindow(client, QW_PARENT);
    Pump();
}

void TerminalTest::TearDown()
{
    // TearDown also runs after a failed assertion in SetUp, so the window may not exist.
    // Destroying the frame takes its child, the client, along, and happens while the interpreter
    // given to TerminalCreate still lives.
    if (frame != NULLHANDLE) {
        WinDestroyWindow(frame);
    }
    // Freed before the reset below, which would otherwise lose the string's storage.
    Kel_DStringFree(&kelshTerminal.command);
    kelshTerminal = KelshTerminal{};
    if (interp != nullptr) {
        Kel_DeleteInterp(interp);
    }
    RemoveTempDir();
    DisarmExitGuard();
}

void TerminalTest::Feed(const std::string &lines)
{
    // A refused script fails the test but returns from Feed only; the calling test goes on.
    ASSERT_TRUE(HostInputScript(lines.c_str()));
    Pump();
}

void TerminalTest::Type(const std::string &text)
{
    // Each line of text becomes one "type" command, with backslashes doubled so that the script
    // language does not read them as escapes. The text "a\b", Enter, "c" gives "type a\\b\n" and
    // then "type c", which has no Enter.
    std::string script;
    std::string line = "type ";
    for (char c : text) {
        if (c == '\n') {
            script += line + "\\n\n";
            line = "type ";
        } else {
            line += c == '\\' ? std::string("\\\\") : std::string(1, c);
        }
    }
    if (line != "type ") {
        script += line + "\n";
    }
    Feed(script);
}

void TerminalTest::Paste(const std::string &text)
{
    WinSendMsg(kelshTerminal.mle, MLM_INSERT, MPFROMP(text.c_str()), nullptr);
}

std::string TerminalTest::Session()
{
    std::string text = MleText();
    std::string head = std::string(kWelcomeLine) + "\n";
    if (text.compare(0, head.size(), head) != 0) {
        // A non-fatal failure, since the ASSERT macros cannot return from a function with a
        // result; the whole text is returned instead.
        ADD_FAILURE() << "the text does not start with the welcome line:\n" << text;
        return text;
    }
    return text.substr(head.size());
}

std::string MleText()
{
    HWND mle = kelshTerminal.mle;
    LONG length = WinQueryWindowTextLength(mle);
    // One place more than the length, for the terminating null, which the resize below cuts off
    // again.
    std::string text(size_t(length) + 1, '\0');
    LONG got = WinQueryWindowText(mle, length + 1, text.data());
    text.resize(size_t(got));
    return WithoutCarriageReturns(text);
}

std::string TempPath(const std::string &name)
{
    // One directory per test run; a death-test child, which runs the test
    // again in a new process, inherits its name through the environment.
    const char *dir = getenv("KELSHPM_TEST_DIR");
    if (dir == nullptr) {
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string made = ::testing::TempDir() + "kelshpm_" +
                           (info != nullptr ? std::string(info->test_suite_name()) + "_" + info->name()
                                            : std::string("none")) +
                           "_" + std::to_string(getpid());
        mkdir(made.c_str(), 0700);
        setenv("KELSHPM_TEST_DIR", made.c_str(), 1);
        // Read back from the environment because made is destroyed at the end of this block.
        dir = getenv("KELSHPM_TEST_DIR");
    }
    return std::string(dir) + "/" + name;
}

void RemoveTempDir()
{
    if (const char *dir = getenv("KELSHPM_TEST_DIR")) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        // Without this the next TempPath would return a path in the removed directory.
        unsetenv("KELSHPM_TEST_DIR");
    }
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // A missing file gives an empty string, just as an empty file does.
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

ProgramRun RunProgram(const std::vector<std::string> &args,
                      const std::map<std::string, std::string> &env)
{
    ProgramRun run;
    // Both paths are settled before the fork, so that any new directory and its variable are known
    // to parent and child alike.
    std::string outPath = TempPath("program.out");
    std::string errPath = TempPath("program.err");
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0) {
            _exit(127);
        }
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const auto &[name, value] : env) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(KELSHPM_PROGRAM));
        for (const std::string &arg : args) {
            argv.push_back(const_cast<char *>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(KELSHPM_PROGRAM, argv.data());
        // Reached only when execv fails; _exit keeps the child from running the handlers inherited
        // from the test, ExitGuard among them.
        _exit(127);
    }
    int status = 0;
    // A child killed by a signal leaves run.status at -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

bool ReadPicture(const std::string &path, Picture *picture)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which depends on it: three bytes a pel, so 1024 x 768 needs
    // 2359296 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        return false;
    }
    picture->width = int(image.width);
    picture->height = int(image.height);
    picture->pels.resize(size_t(image.width) * image.height);
    for (size_t i = 0; i < picture->pels.size(); i++) {
        // The bytes 0x46, 0x82, 0xB4 pack into 0x4682B4.
        picture->pels[i] = uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 |
                           bytes[3 * i + 2];
    }
    return true;
}

std::vector<TextBand> MleTextBands(const Picture &picture)
{
    const uint32_t white = 0xFFFFFF;
    auto dark = [](uint32_t pel) {
        // The channel sum must be below 288: black counts as dark, and so does pure red with 255,
        // but the grey 0x606060 with exactly 288 does not.
        return ((pel >> 16) & 0xFF) + ((pel >> 8) & 0xFF) + (pel & 0xFF) < 3 * 96;
    };
    // The text area's top row is the first with a long run of white; its
    // left margin stays white down to the area's bottom.
    int top = -1, left = 0, right = 0;
    for (int y = 0; y < picture.height && top < 0; y++) {
        for (int x = 0; x < picture.width; x++) {
            int end = x;
            while (end < picture.width && picture.at(end, y) == white) {
                end++;
            }
            // end is one past the run: 100 white pels from column 40 give left 40 and right 139.
            if (end - x >= 100) {
                top = y;
                left = x;
                right = end - 1;
                break;
            }
            // The pel at end is not white, so the loop's own increment may step over it.
            x = end;
        }
    }
    std::vector<TextBand> bands;
    if (top < 0) {
        return bands;
    }
    bool inBand = false;
    for (int y = top; y < picture.height && picture.at(left, y) == white; y++) {
        int first = -1, last = -1;
        for (int x = left; x <= right; x++) {
            if (dark(picture.at(x, y))) {
                if (first < 0) {
                    first = x;
                }
                last = x;
            }
        }
        // A row without dark pels closes the band: dark rows 10 to 12 and 15 to 16 make two bands.
        if (first < 0) {
            inBand = false;
            continue;
        }
        if (!inBand) {
            bands.push_back({y, y, first, last});
            inBand = true;
        }
        TextBand &band = bands.back();
        band.bottom = y;
        band.left = std::min(band.left, first);
        band.right = std::max(band.right, last);
    }
    return bands;
}
