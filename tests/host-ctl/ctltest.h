/*
 * ctltest.h -- fixture of the control tests: an anchor block, a message
 * queue, and an owner window that records what its controls tell it.
 *
 * CTest runs every test alone in a process, and all of them once more
 * together in one. The fixture's queue is the process's only one, so each
 * test has a session of the desktop of its own: the view, its settings and
 * the scripted input start afresh, and the session ends with the queue,
 * its windows and all. What else a test changes for the process (the
 * current directory, a dialog observer) it puts back.
 */
#ifndef CTLTEST_H
#define CTLTEST_H

#include "os2ctl.h"
#include "os2gpi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct Seen {
    ULONG msg;
    MPARAM mp1, mp2;
};

class CtlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /* Dispatches every message the queue has now; returns how many. */
    int drain();
    /* The recorded messages of one kind. */
    std::vector<Seen> seen(ULONG msg) const;
    /* WM_CONTROL notifications with that code. */
    std::vector<Seen> notes(USHORT code) const;

    /* A key stroke sent straight to a window, as PM delivers it. */
    static MRESULT key(HWND hwnd, USHORT fl, USHORT ch, USHORT vk = 0, UCHAR repeat = 1);
    /* Characters typed into a window one by one. */
    static void type(HWND hwnd, const std::string &text);

    HAB hab = 0;
    HMQ hmq = 0;
    HWND owner = 0;     /* a top-level window of class "Owner", 400 x 300 at (50, 50) */
    /* Answers messages to the owner: true when it set the result. */
    std::function<bool(ULONG, MPARAM, MPARAM, MRESULT &)> answer;
    std::vector<Seen> log;

private:
    static MRESULT ownerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    static CtlTest *current;
};

/* A path for a file named name in a directory of this process's own,
 * made on first use and removed when the process that made it exits.
 * CTest runs these tests alone and together at the same time, and every
 * build tree shares the system's temporary directory, so fixed names
 * there would be written and removed by several processes at once. */
std::string privateTempPath(const std::string &name);

/* The 0xRRGGBB value of a desktop pel (desktop coordinates). */
uint32_t screenPel(LONG x, LONG y);
/* Whether a rectangle of the desktop holds a pel of that colour. */
bool screenHas(RECTL r, uint32_t rgb);

#endif
