// Helpers shared by the notifier tests: a test event that logs its id, a
// fixture that runs in console mode and empties the queue afterwards, a
// stopwatch, and a pipe.
#ifndef KEL_NOTIFY_TEST_H
#define KEL_NOTIFY_TEST_H

#include "kelInt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>
#include <vector>

// A queued event that appends its id to log when served with one of its
// kinds in the flags, and otherwise stays queued.
struct TestEvent {
    Kel_Event header;
    int id;
    int kinds;
    std::vector<int> *log;
};

inline int TestEventProc(Kel_Event *event, int flags)
{
    auto *e = reinterpret_cast<TestEvent *>(event);
    if ((flags & e->kinds) == 0) {
        return 0;
    }
    e->log->push_back(e->id);
    return 1;
}

inline void QueueTestEvent(int id, int position, std::vector<int> *log,
                           int kinds = KEL_WINDOW_EVENTS)
{
    auto *e = static_cast<TestEvent *>(Kel_Alloc(sizeof(TestEvent)));
    e->header.proc = TestEventProc;
    e->id = id;
    e->kinds = kinds;
    e->log = log;
    Kel_QueueEvent(&e->header, position);
}

inline int AnyEvent(Kel_Event *, ClientData)
{
    return 1;
}

// Console mode; whatever a test leaves queued is dropped.
class NotifyTest : public ::testing::Test {
protected:
    void SetUp() override { KelOS2SetUsePm(0); }
    void TearDown() override { Kel_DeleteEvents(AnyEvent, nullptr); }

    // Serves events without waiting until none is ready; returns how many steps ran.
    int Drain(int flags = KEL_DONT_WAIT)
    {
        int steps = 0;
        while (Kel_DoOneEvent(flags) != 0) {
            steps++;
        }
        return steps;
    }

    std::vector<int> log;
};

// Milliseconds since construction.
class Stopwatch {
public:
    double Ms() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
            .count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// A pipe whose ends are closed at the end of the test.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int fds[2];
        if (pipe(fds) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    ~Pipe()
    {
        if (read >= 0) {
            close(read);
        }
        if (write >= 0) {
            close(write);
        }
    }
};

#endif
