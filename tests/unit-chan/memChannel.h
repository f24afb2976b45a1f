// An in-memory channel driver for the channel tests, and the test commands
// the script-test driver registers.
//
// A memory channel behaves like a file held in a string: reads take bytes
// from the position, writes overwrite or extend at the position, seeks move
// it.  Knobs make it behave like a pipe or a socket: a read at the end can
// report end of input or "would block", reads and writes can be limited to
// a few bytes per call, a write can stall (EAGAIN) or fail, a read can fail
// once.  A writable memory channel owns a real pipe whose always-writable
// end serves as its writable handle, so background flushes run through the
// real notifier.
#ifndef KEL_TEST_MEM_CHANNEL_H
#define KEL_TEST_MEM_CHANNEL_H

#include "kel.h"

#include <string>

struct MemChannel {
    Kel_Channel chan = nullptr;
    std::string name;
    std::string content;
    size_t position = 0;
    bool endAtContent = true; // at the end: end of input (true) or EAGAIN (false)
    int maxRead = 0;          // bytes per driver read at most; 0 for no limit
    int maxWrite = 0;         // bytes per driver write at most; 0 for no limit
    int readError = 0;        // returned by the next read, then cleared
    int writeError = 0;       // returned by every write while set
    bool stalled = false;     // writes report EAGAIN
    bool writeZero = false;   // writes return 0 without an error
    int blockModeError = 0;   // returned by the block-mode entry while set
    int closeError = 0;       // returned by the close entry
    std::string closeMessage; // left in the interpreter by the close entry
    int nonBlocking = 0;      // the last mode the block-mode entry set
    int reads = 0;            // driver read calls
    int writes = 0;           // driver write calls
    std::string option;       // value of the driver's own option -peer
    int pipeFds[2] = {-1, -1};
    Kel_File writeFile = nullptr;
};

// Opens a memory channel with the given directions; plain makes a driver
// without block-mode, seek and option entries.  Not registered anywhere.
MemChannel *MemChannelOpen(int mask, bool plain = false);
// The memory channel behind chan, or nullptr for another driver.
MemChannel *MemChannelOf(Kel_Channel chan);
// What a closed memory channel held when its driver closed, by name.
const std::string *MemChannelClosedContent(const std::string &name);

// Fills every empty standard slot with a memory channel nobody uses, so
// that channels made by tests never fall into a slot by accident.
void ParkStdChannels();

// Registers testchannel, testchannelevent and testmemchan in interp, after
// parking the standard channels.
void RegisterChannelTestCommands(Kel_Interp *interp);

#endif
