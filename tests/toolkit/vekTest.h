// vekTest.h -- the fixture of the toolkit's C-level tests.
//
// VekTest gives each test an interpreter with the toolkit's main window "."
// on the headless desktop (application "vektest", display "PM:0") and a log
// of every event the toolkit dispatches.  CTest runs every test in a process
// of its own; the library sets PM up once per process when it is loaded.
#ifndef VEKTEST_H
#define VEKTEST_H

// GoogleTest comes first: the Xlib-style header defines None, True and
// False as Xlib does, which GoogleTest's own headers must not see.
#include <gtest/gtest.h>

#include "vekOS2Int.h"

#include <string>
#include <vector>

// Every event Vek_HandleEvent dispatches, in order (a generic handler that
// lets each event go on).
class EventLog {
public:
    void Start();
    void Stop();
    void Clear() { events.clear(); }
    // The events of one type, or of one type and window, in order.
    std::vector<XEvent> Of(int type) const;
    std::vector<XEvent> Of(int type, const VekWindow *window) const;
    // The types of the events of one window, in order.
    std::vector<int> TypesOf(const VekWindow *window) const;

    std::vector<XEvent> events;

private:
    static int Record(ClientData clientData, XEvent *event);
};

class VekTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new window of the path in the application; top-level when toplevel.
    VekWindow *Create(const char *path, bool toplevel = false);
    // Maps a top-level in its frame with a client of width x height whose
    // top-left corner is at (x, y) of the screen (root coordinates).
    void ShowTopLevel(VekWindow *top, int x, int y, int width, int height);
    // Serves every queued event and idle callback without waiting.
    void Serve();
    // Feeds lines of the host's input-script language and serves everything
    // they cause, until the script is done and the queue is empty.
    void Feed(const std::string &lines);
    // The PM window behind a toolkit window.
    static HWND Handle(const VekWindow *window);
    // The name of a new file holding bytes, removed when the test ends.
    std::string TempFile(const std::string &bytes);

    Kel_Interp *interp = nullptr;
    VekWindow *mainWindow = nullptr;
    EventLog log;

private:
    std::vector<std::string> tempFiles;
};

// A process that ends inside a test (Kel_Exit, which a wait for messages
// calls when the PM session ends) would look like a passing test: the guard
// makes such an end fail.
void ArmExitGuard();
void DisarmExitGuard();

#endif
