/*
 * pmtest.h -- fixture and recording window procedure of the window-manager tests.
 *
 * CTest runs every test alone in a process, and all of them once more
 * together in one; the fixture's queue ends with the test, and its windows
 * with it, so each test starts with an empty desktop. The fixture gives it
 * an anchor block and a message queue; Recorder registers a window class
 * whose procedure records every message and lets the test answer chosen
 * ones.
 */
#ifndef PMTEST_H
#define PMTEST_H

#include "os2pm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct Seen {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
};

/* A window class that records messages; handler may answer a message
 * (returning true and setting result), otherwise WinDefWindowProc does. */
class Recorder {
public:
    using Handler = std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT &)>;

    static Recorder &get();
    static constexpr const char *className = "Recorder";

    std::vector<Seen> seen;
    Handler handler;

    /* The recorded messages of one kind, or of one window, in order. */
    std::vector<Seen> of(ULONG msg) const;
    std::vector<ULONG> msgsOf(HWND hwnd) const;
    void clear() { seen.clear(); }

    static MRESULT proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
};

class PmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /* A recorded child window of parent. */
    HWND child(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE, ULONG id = 0);
    /* Dispatches every message the queue has now; returns how many. */
    int drain();

    HAB hab = 0;
    HMQ hmq = 0;
    Recorder &rec = Recorder::get();
};

#endif
