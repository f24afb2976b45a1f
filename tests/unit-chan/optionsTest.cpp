// Channel options at the C level: failures without an interpreter, options
// set before a failing one stay set, and the driver's share of option names.
#include "chanTest.h"

#include <cerrno>

namespace {

class OptionsTest : public ChanTest {};

TEST_F(OptionsTest, EarlierPairsStayWhenALaterOneFails)
{
    MemChannel *m = MemChannelOpen(KEL_READABLE | KEL_WRITABLE);
    Kel_RegisterChannel(interp, m->chan);
    EXPECT_EQ(KEL_ERROR, Eval("fconfigure " + m->name + " -blocking 0 -buffering line -x 1"));
    EXPECT_EQ("bad option \"-x\": should be -peer", Result());
    EXPECT_TRUE(Rec(m)->flags & KEL_CHAN_NONBLOCKING);
    EXPECT_TRUE(Rec(m)->flags & KEL_CHAN_LINE_BUFFERED);
    EXPECT_EQ(1, m->nonBlocking);
}

// Drivers and the exit handler set options without an interpreter: the
// failures only return KEL_ERROR and change nothing.
TEST_F(OptionsTest, FailuresWithoutAnInterpreter)
{
    MemChannel *m = MemChannelOpen(KEL_READABLE | KEL_WRITABLE, true);
    struct Case {
        const char *name;
        const char *value;
    };
    for (const Case &c : {Case{"-buffering", "x"}, Case{"-blocking", "x"}, Case{"-translation", "x"},
                          Case{"-translation", "a b c"}, Case{"-eofchar", "a b c"},
                          Case{"-eofchar", "{"}, Case{"-nosuch", "1"}}) {
        EXPECT_EQ(KEL_ERROR, Kel_SetChannelOption(nullptr, m->chan, c.name, c.value)) << c.name;
    }
    EXPECT_EQ(KEL_EOL_AUTO, Rec(m)->inputTranslation);
    EXPECT_EQ(KEL_EOL_CRLF, Rec(m)->outputTranslation);
    EXPECT_EQ(0, Rec(m)->flags & (KEL_CHAN_LINE_BUFFERED | KEL_CHAN_UNBUFFERED));
    Kel_DString ds;
    Kel_DStringInit(&ds);
    Kel_SetErrno(0);
    EXPECT_EQ(KEL_ERROR, Kel_GetChannelOption(m->chan, "-nosuch", &ds));
    EXPECT_EQ(EINVAL, Kel_GetErrno());
    EXPECT_EQ(KEL_OK, Kel_GetChannelOption(m->chan, "-buffersize", &ds));
    EXPECT_STREQ("4096", ds.text);
    Kel_DStringFree(&ds);
    Kel_Close(nullptr, m->chan);
}

// A seek relative to the current position counts from the reader, not from
// the driver, which has read ahead.
TEST_F(OptionsTest, SeekFromTheReadersPosition)
{
    MemChannel *m = Open(KEL_READABLE, "lf");
    m->content = "0123456789abcdefghij";
    char buf[4];
    ASSERT_EQ(2, Kel_Read(m->chan, buf, 2));
    EXPECT_EQ(18, Kel_InputBuffered(m->chan));
    EXPECT_EQ(2, Kel_Tell(m->chan));
    EXPECT_EQ(12, Kel_Seek(m->chan, 10, 1));
    EXPECT_EQ(0, Kel_InputBuffered(m->chan));
    ASSERT_EQ(2, Kel_Read(m->chan, buf, 2));
    EXPECT_EQ("cd", std::string(buf, 2));
    Kel_Close(nullptr, m->chan);
}

// A seek on a non-blocking channel runs in blocking mode and restores it.
TEST_F(OptionsTest, SeekOnANonBlockingChannel)
{
    MemChannel *m = Open(KEL_WRITABLE, "lf");
    ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-blocking", "0"));
    Kel_Write(m->chan, "abc", -1);
    EXPECT_EQ(1, Kel_Seek(m->chan, 1, 0));
    EXPECT_EQ("abc", m->content);
    EXPECT_EQ(1, m->nonBlocking);
    EXPECT_TRUE(Rec(m)->flags & KEL_CHAN_NONBLOCKING);
    m->blockModeError = EIO;
    Kel_SetErrno(0);
    EXPECT_EQ(-1, Kel_Seek(m->chan, 0, 0));
    EXPECT_EQ(EIO, Kel_GetErrno());
    m->blockModeError = 0;
    Kel_Close(nullptr, m->chan);
}

}  // namespace
