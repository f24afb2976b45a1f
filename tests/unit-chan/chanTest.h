// The fixture of the channel tests: console-mode waits, an interpreter with
// the channel test commands, and helpers over memory channels.
#ifndef KEL_CHAN_TEST_H
#define KEL_CHAN_TEST_H

#include "kelChannelInt.h"
#include "memChannel.h"

#include <gtest/gtest.h>

#include <string>

class ChanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelOS2SetUsePm(0);
        ParkStdChannels();
        interp = Kel_CreateInterp();
        RegisterChannelTestCommands(interp);
    }
    void TearDown() override { Kel_DeleteInterp(interp); }

    // A memory channel with the given directions, options set without an interpreter.
    static MemChannel *Open(int mask, const char *translation = nullptr, const char *eofChar = nullptr)
    {
        MemChannel *m = MemChannelOpen(mask);
        if (eofChar != nullptr) {
            EXPECT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-eofchar", eofChar));
        }
        if (translation != nullptr) {
            EXPECT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-translation", translation));
        }
        return m;
    }

    static KelChannel *Rec(MemChannel *m) { return m->chan; }

    int Eval(const std::string &script) { return Kel_Eval(interp, script.c_str()); }
    std::string Result() const { return interp->result; }

    // Runs events without waiting until none is ready (at most limit passes).
    static int RunEvents(int limit = 100)
    {
        int passes = 0;
        while (passes < limit && Kel_DoOneEvent(KEL_DONT_WAIT) != 0) {
            passes++;
        }
        return passes;
    }

    Kel_Interp *interp = nullptr;
};

#endif
