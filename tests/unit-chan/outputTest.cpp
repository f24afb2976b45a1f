// Channel output: end-of-line translation into buffers of any size, the
// buffering modes, driver errors, and background flushing of non-blocking
// channels whose driver would block.
#include "chanTest.h"

#include <cerrno>

namespace {

struct OutputCase {
    const char *translation;
    std::string input;
    std::string output;
};

const OutputCase kOutputCases[] = {
    {"lf", "a\nb\r\n", "a\nb\r\n"},
    {"binary", "a\nb\r\n", "a\nb\r\n"},
    {"cr", "a\nb\r\n", "a\rb\r\r"},
    {"crlf", "a\nb\r\n\n", "a\r\nb\r\r\n\r\n"},
    {"crlf", "\n\n\n\n\n\n\n\n\n\n\n\n", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"},
    {"auto", "a\nb", "a\r\nb"},
    {"platform", "x\n", "x\r\n"},
    {"auto lf", "a\nb", "a\nb"},
};

class OutputTest : public ChanTest {};

// Every mode, with buffers that fill in the middle of a "\r\n" and writes of
// one byte, three bytes or everything at once.
TEST_F(OutputTest, TranslationInEveryModeAndBufferSize)
{
    for (const OutputCase &c : kOutputCases) {
        for (int bufSize : {10, 11, 4096}) {
            for (size_t piece : {size_t(1), size_t(3), c.input.size()}) {
                MemChannel *m = Open(KEL_READABLE | KEL_WRITABLE, c.translation);
                Kel_SetChannelBufferSize(m->chan, bufSize);
                for (size_t i = 0; i < c.input.size(); i += piece) {
                    size_t n = std::min(piece, c.input.size() - i);
                    ASSERT_EQ(static_cast<int>(n), Kel_Write(m->chan, c.input.data() + i, static_cast<int>(n)));
                }
                ASSERT_EQ(KEL_OK, Kel_Flush(m->chan));
                EXPECT_EQ(c.output, m->content)
                    << c.translation << " buffer " << bufSize << " pieces of " << piece;
                Kel_Close(nullptr, m->chan);
            }
        }
    }
}

// crlf: a LF written when the buffer has one byte of room ends the buffer
// with the CR; the LF begins the next buffer.
TEST_F(OutputTest, CrLfSplitAtBufferEnd)
{
    MemChannel *m = Open(KEL_WRITABLE, "crlf");
    Kel_SetChannelBufferSize(m->chan, 10);
    EXPECT_EQ(9, Kel_Write(m->chan, "123456789", -1));
    EXPECT_EQ("", m->content);
    EXPECT_EQ(1, Kel_Write(m->chan, "\n", 1));
    EXPECT_EQ("123456789\r", m->content);
    EXPECT_EQ(1, KelPendingOutput(Rec(m)));
    EXPECT_EQ(KEL_OK, Kel_Flush(m->chan));
    EXPECT_EQ("123456789\r\n", m->content);
    Kel_Close(nullptr, m->chan);
}

TEST_F(OutputTest, BufferingModes)
{
    MemChannel *m = Open(KEL_WRITABLE, "lf");
    Kel_Write(m->chan, "a\nb", -1);
    EXPECT_EQ("", m->content) << "full buffering waits for a full buffer";
    std::string name = m->name;
    Kel_Close(nullptr, m->chan);
    EXPECT_EQ("a\nb", *MemChannelClosedContent(name)) << "closing flushes";

    m = Open(KEL_WRITABLE, "lf");
    ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-buffering", "line"));
    Kel_Write(m->chan, "ab", -1);
    EXPECT_EQ("", m->content);
    Kel_Write(m->chan, "c\nd", -1);
    EXPECT_EQ("abc\nd", m->content) << "an LF anywhere in the text flushes";
    Kel_Close(nullptr, m->chan);

    m = Open(KEL_WRITABLE, "lf");
    ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-buffering", "none"));
    Kel_Write(m->chan, "a", -1);
    Kel_Write(m->chan, "b", -1);
    EXPECT_EQ("ab", m->content);
    EXPECT_EQ(2, m->writes);
    Kel_Close(nullptr, m->chan);
}

TEST_F(OutputTest, PartialDriverWritesDeliverEverything)
{
    MemChannel *m = Open(KEL_WRITABLE, "lf");
    m->maxWrite = 3;
    std::string text(10000, 'q');
    EXPECT_EQ(10000, Kel_Write(m->chan, text.data(), static_cast<int>(text.size())));
    EXPECT_EQ(KEL_OK, Kel_Flush(m->chan));
    EXPECT_EQ(text, m->content);
    Kel_Close(nullptr, m->chan);
}

// A failed write drops the queued output and reports the error; the
// channel goes on working.
TEST_F(OutputTest, DriverErrorDropsQueuedOutput)
{
    MemChannel *m = Open(KEL_WRITABLE, "lf");
    Kel_Write(m->chan, "lost", -1);
    m->writeError = ENOSPC;
    EXPECT_EQ(KEL_ERROR, Kel_Flush(m->chan));
    EXPECT_EQ(ENOSPC, Kel_GetErrno());
    EXPECT_EQ(0, KelPendingOutput(Rec(m)));
    m->writeError = 0;
    Kel_Write(m->chan, "kept", -1);
    EXPECT_EQ(KEL_OK, Kel_Flush(m->chan));
    EXPECT_EQ("kept", m->content);
    Kel_Close(nullptr, m->chan);
}

// A driver that writes nothing and names no error is a broken pipe, not a
// count to retry forever.
TEST_F(OutputTest, ZeroByteWriteIsBrokenPipe)
{
    MemChannel *m = Open(KEL_WRITABLE, "lf");
    m->writeZero = true;
    Kel_Write(m->chan, "x", -1);
    EXPECT_EQ(KEL_ERROR, Kel_Flush(m->chan));
    EXPECT_EQ(EPIPE, Kel_GetErrno());
    EXPECT_EQ(1, m->writes);
    Kel_Close(nullptr, m->chan);
}

TEST_F(OutputTest, WrongDirection)
{
    MemChannel *m = Open(KEL_READABLE);
    EXPECT_EQ(-1, Kel_Write(m->chan, "x", 1));
    EXPECT_EQ(EACCES, Kel_GetErrno());
    EXPECT_EQ(KEL_ERROR, Kel_Flush(m->chan));
    EXPECT_EQ(EACCES, Kel_GetErrno());
    Kel_Close(nullptr, m->chan);
}

// A non-blocking channel whose driver would block leaves the output to a
// background flush that the event loop runs once the driver takes it.
TEST_F(OutputTest, BackgroundFlush)
{
    MemChannel *m = Open(KEL_WRITABLE, "lf");
    ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-blocking", "no"));
    m->stalled = true;
    Kel_Write(m->chan, "hello", -1);
    EXPECT_EQ(KEL_OK, Kel_Flush(m->chan));
    EXPECT_TRUE(Rec(m)->flags & KEL_CHAN_BG_FLUSH);
    EXPECT_EQ(5, KelPendingOutput(Rec(m)));
    Kel_Write(m->chan, " world", -1);
    EXPECT_EQ(KEL_OK, Kel_Flush(m->chan));
    m->stalled = false;
    RunEvents();
    EXPECT_EQ("hello world", m->content);
    EXPECT_FALSE(Rec(m)->flags & KEL_CHAN_BG_FLUSH);
    EXPECT_EQ(0, KelPendingOutput(Rec(m)));
    EXPECT_EQ(0, RunEvents()) << "the writable handler is gone";
    Kel_Close(nullptr, m->chan);
}

// An error met by the background flush is reported by the next operation.
TEST_F(OutputTest, BackgroundFlushErrorReportedLater)
{
    MemChannel *m = Open(KEL_WRITABLE, "lf");
    ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-blocking", "0"));
    m->stalled = true;
    Kel_Write(m->chan, "data", -1);
    EXPECT_EQ(KEL_OK, Kel_Flush(m->chan));
    m->writeError = ECONNRESET;
    RunEvents();
    EXPECT_EQ(ECONNRESET, Rec(m)->unreportedError);
    EXPECT_EQ(0, KelPendingOutput(Rec(m)));
    m->writeError = 0;
    m->stalled = false;
    Kel_SetErrno(0);
    EXPECT_EQ(-1, Kel_Write(m->chan, "next", -1));
    EXPECT_EQ(ECONNRESET, Kel_GetErrno());
    EXPECT_EQ(4, Kel_Write(m->chan, "next", -1));
    EXPECT_EQ(KEL_OK, Kel_Flush(m->chan));
    EXPECT_EQ("next", m->content);
    Kel_Close(nullptr, m->chan);
}

// Going blocking gives up the background flush; the next flush writes.
TEST_F(OutputTest, BlockingModeEndsBackgroundFlush)
{
    MemChannel *m = Open(KEL_WRITABLE, "lf");
    ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-blocking", "0"));
    m->stalled = true;
    Kel_Write(m->chan, "data", -1);
    Kel_Flush(m->chan);
    ASSERT_TRUE(Rec(m)->flags & KEL_CHAN_BG_FLUSH);
    ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-blocking", "1"));
    EXPECT_FALSE(Rec(m)->flags & KEL_CHAN_BG_FLUSH);
    EXPECT_EQ(4, KelPendingOutput(Rec(m)));
    m->stalled = false;
    EXPECT_EQ(KEL_OK, Kel_Flush(m->chan));
    EXPECT_EQ("data", m->content);
    Kel_Close(nullptr, m->chan);
}

// A blocking channel whose driver would block waits for it; when nothing
// could ever make it writable the flush fails instead of hanging.
TEST_F(OutputTest, BlockingDriverThatStaysStalled)
{
    MemChannel *m = Open(KEL_WRITABLE, "lf");
    m->stalled = true;
    Kel_Write(m->chan, "data", -1);
    EXPECT_EQ(KEL_ERROR, Kel_Flush(m->chan));
    EXPECT_EQ(EAGAIN, Kel_GetErrno());
    Kel_Close(nullptr, m->chan);
}

// Closing a channel whose output drains in the background finishes once
// the background flush has written it.
TEST_F(OutputTest, CloseFinishesAfterBackgroundFlush)
{
    MemChannel *m = Open(KEL_WRITABLE, "lf");
    std::string name = m->name;
    ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-blocking", "0"));
    m->stalled = true;
    Kel_Write(m->chan, "tail", -1);
    Kel_Flush(m->chan);
    EXPECT_EQ(KEL_OK, Kel_Close(nullptr, m->chan));
    EXPECT_EQ(nullptr, MemChannelClosedContent(name));
    m->stalled = false;
    RunEvents();
    ASSERT_NE(nullptr, MemChannelClosedContent(name));
    EXPECT_EQ("tail", *MemChannelClosedContent(name));
}

// The output end-of-file character is written once, when the channel closes.
TEST_F(OutputTest, OutputEofCharacterWrittenAtClose)
{
    MemChannel *m = Open(KEL_WRITABLE, "lf", "{} z");
    Kel_Write(m->chan, "abc", -1);
    std::string name = m->name;
    Kel_Close(nullptr, m->chan);
    EXPECT_EQ("abcz", *MemChannelClosedContent(name));
}

}  // namespace
