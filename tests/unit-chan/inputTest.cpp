// Channel input: end-of-line translation in every mode, the input
// end-of-file character, reads split across driver reads and buffer
// boundaries, lines and raw reads, blocking and non-blocking drivers.
#include "chanTest.h"

#include <cerrno>
#include <vector>

namespace {

struct InputCase {
    const char *translation;
    const char *eofChar; // -eofchar value
    std::string input;
    std::vector<std::string> lines; // what Kel_Gets returns, line by line
    std::string all;                // what Kel_Read returns
};

const std::string Z = "\x1a";
const std::string L(600, 'a'); // longer than the line scan's search window

const InputCase kInputCases[] = {
    {"auto", "", "a\rb\r\nc\n", {"a", "b", "c"}, "a\nb\nc\n"},
    {"auto", "", "x\r", {"x"}, "x\n"},
    {"auto", "", "\r\n\r\n", {"", ""}, "\n\n"},
    {"auto", "", "a\n\rb", {"a", "", "b"}, "a\n\nb"},
    {"auto", "", "a\r\r\nb", {"a", "", "b"}, "a\n\nb"},
    {"auto", "", "no line end", {"no line end"}, "no line end"},
    {"auto", "", "", {}, ""},
    {"auto", "", "\n", {""}, "\n"},
    {"lf", "", "a\r\nb\n\r", {"a\r", "b", "\r"}, "a\r\nb\n\r"},
    {"cr", "", "a\rb\nc\r", {"a", "b\nc"}, "a\nb\nc\n"},
    {"crlf", "", "a\rb\r\n", {"a\rb"}, "a\rb\n"},
    {"crlf", "", "x\r", {"x\r"}, "x\r"},
    {"crlf", "", "a\r\r\nb", {"a\r", "b"}, "a\r\nb"},
    {"crlf", "", "a\nb\r\n", {"a\nb"}, "a\nb\n"},
    {"crlf", "", "\r\n\r", {"", "\r"}, "\n\r"},
    {"crlf", "", "\r\r\r\n", {"\r\r"}, "\r\r\n"},
    {"auto", Z.c_str(), "ab" + Z + "cd", {"ab"}, "ab"},
    {"auto", Z.c_str(), Z + "ab", {}, ""},
    {"auto", Z.c_str(), "a\n" + Z + "b", {"a"}, "a\n"},
    {"auto", Z.c_str(), "a\r" + Z + "\nb", {"a"}, "a\n"},
    {"crlf", Z.c_str(), "ab\r" + Z + "cd", {"ab\r"}, "ab\r"},
    {"crlf", Z.c_str(), "a\r\nb" + Z, {"a", "b"}, "a\nb"},
    {"lf", "x", "abxcd", {"ab"}, "ab"},
    {"binary", Z.c_str(), "a" + Z + "b\r\n", {"a" + Z + "b\r"}, "a" + Z + "b\r\n"},
    {"auto", Z.c_str(), "\r\n\r\n" + Z + "x", {"", ""}, "\n\n"},
    {"auto", Z.c_str(), "\r\n\r\n\r\n" + Z + "x", {"", "", ""}, "\n\n\n"},
    {"crlf", Z.c_str(), "\r\n\r\n" + Z + "x", {"", ""}, "\n\n"},
    {"crlf", Z.c_str(), "\r\n\r\n\r\r\n" + Z + "x", {"", "", "\r"}, "\n\n\r\n"},
    {"auto", Z.c_str(), L + "\r\n" + L + Z + "b\n", {L, L}, L + "\n" + L},
    {"crlf", Z.c_str(), L + "\r" + L + "\r\n" + L + Z, {L + "\r" + L, L}, L + "\r" + L + "\n" + L},
    {"lf", Z.c_str(), L + "\r" + L + Z + "\n", {L + "\r" + L}, L + "\r" + L},
    {"cr", "", L + "\n" + L + "\r" + L, {L + "\n" + L, L}, L + "\n" + L + "\n" + L},
};

// Buffer sizes and driver read limits under which every case must read the same.
struct Split {
    int bufSize;
    int maxRead;
};
const Split kSplits[] = {{4096, 0}, {10, 0}, {10, 1}, {10, 2}, {10, 3}, {4096, 1}, {4096, 3}, {11, 4}};

class InputTest : public ChanTest {
protected:
    MemChannel *OpenCase(const InputCase &c, const Split &split)
    {
        MemChannel *m = Open(KEL_READABLE, c.translation, c.eofChar);
        Kel_SetChannelBufferSize(m->chan, split.bufSize);
        m->maxRead = split.maxRead;
        m->content = c.input;
        return m;
    }

    static std::string Describe(const InputCase &c, const Split &split)
    {
        std::string shown;
        for (char ch : c.input) {
            shown += ch == '\r' ? std::string("\\r") : ch == '\n' ? std::string("\\n") : std::string(1, ch);
        }
        return std::string(c.translation) + " \"" + shown + "\" buffer " +
               std::to_string(split.bufSize) + " reads of " + std::to_string(split.maxRead);
    }

    // Reads everything with Kel_Read in pieces of the given size.
    static std::string ReadAll(Kel_Channel chan, int piece)
    {
        std::string all;
        std::vector<char> buf(static_cast<size_t>(piece));
        for (;;) {
            int n = Kel_Read(chan, buf.data(), piece);
            EXPECT_GE(n, 0);
            if (n <= 0) {
                return all;
            }
            all.append(buf.data(), static_cast<size_t>(n));
        }
    }
};

TEST_F(InputTest, LinesInEveryModeAndSplit)
{
    for (const InputCase &c : kInputCases) {
        for (const Split &split : kSplits) {
            MemChannel *m = OpenCase(c, split);
            std::vector<std::string> lines;
            Kel_DString line;
            Kel_DStringInit(&line);
            while (Kel_Gets(m->chan, &line) >= 0) {
                lines.emplace_back(line.text, static_cast<size_t>(line.length));
                Kel_DStringSetLength(&line, 0);
                ASSERT_LT(lines.size(), 20u) << Describe(c, split);
            }
            Kel_DStringFree(&line);
            EXPECT_EQ(c.lines, lines) << Describe(c, split);
            EXPECT_EQ(1, Kel_Eof(m->chan)) << Describe(c, split);
            EXPECT_EQ(0, Kel_InputBlocked(m->chan)) << Describe(c, split);
            Kel_Close(nullptr, m->chan);
        }
    }
}

TEST_F(InputTest, RawReadsInEveryModeAndSplit)
{
    for (const InputCase &c : kInputCases) {
        for (const Split &split : kSplits) {
            for (int piece : {65536, 1, 3}) {
                MemChannel *m = OpenCase(c, split);
                EXPECT_EQ(c.all, ReadAll(m->chan, piece))
                    << Describe(c, split) << " pieces of " << piece;
                EXPECT_EQ(1, Kel_Eof(m->chan)) << Describe(c, split);
                Kel_Close(nullptr, m->chan);
            }
        }
    }
}

// The end-of-file character's end is sticky until a seek, although the
// bytes after it are still buffered.
TEST_F(InputTest, EofCharacterIsStickyUntilSeek)
{
    MemChannel *m = Open(KEL_READABLE, "auto", Z.c_str());
    m->content = "ab" + Z + "cd";
    char buf[16];
    EXPECT_EQ(2, Kel_Read(m->chan, buf, sizeof(buf)));
    EXPECT_EQ(1, Kel_Eof(m->chan));
    EXPECT_EQ(3, Kel_InputBuffered(m->chan));
    EXPECT_EQ(0, Kel_Read(m->chan, buf, sizeof(buf)));
    EXPECT_EQ(1, Kel_Eof(m->chan));
    EXPECT_EQ(0, Kel_Seek(m->chan, 0, 0));
    EXPECT_EQ(0, Kel_Eof(m->chan));
    EXPECT_EQ(2, Kel_Read(m->chan, buf, sizeof(buf)));
    EXPECT_EQ("ab", std::string(buf, 2));
    Kel_Close(nullptr, m->chan);
}

// A carriage return ending a crlf read is held; a line asked for next
// starts with it: a following LF completes an empty line.
TEST_F(InputTest, HeldCarriageReturnStartsTheNextLine)
{
    struct Case {
        std::string later;
        std::string firstLine;
    };
    for (const Case &c : {Case{"\ncd\n", ""}, Case{"xy\r\n", "\rxy"}, Case{"\r\n", "\r"}}) {
        MemChannel *m = Open(KEL_READABLE, "crlf");
        ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-blocking", "0"));
        m->endAtContent = false;
        m->content = "ab\r";
        char buf[16];
        EXPECT_EQ(2, Kel_Read(m->chan, buf, sizeof(buf)));
        EXPECT_EQ(1, Kel_InputBlocked(m->chan));
        EXPECT_TRUE(Rec(m)->flags & KEL_CHAN_HELD_CR);
        m->content += c.later;
        Kel_DString line;
        Kel_DStringInit(&line);
        EXPECT_EQ(static_cast<int>(c.firstLine.size()), Kel_Gets(m->chan, &line));
        EXPECT_EQ(c.firstLine, std::string(line.text, static_cast<size_t>(line.length)));
        Kel_DStringFree(&line);
        Kel_Close(nullptr, m->chan);
    }
}

// A held carriage return before an ordinary byte, with one byte of space
// left: the CR is stored and the byte waits for the next call.
TEST_F(InputTest, HeldCarriageReturnWithOneByteOfSpace)
{
    MemChannel *m = Open(KEL_READABLE, "crlf");
    m->content = "ab\rxy\r\n";
    char buf[8];
    EXPECT_EQ(3, Kel_Read(m->chan, buf, 3));
    EXPECT_EQ("ab\r", std::string(buf, 3));
    Kel_DString line;
    Kel_DStringInit(&line);
    EXPECT_EQ(2, Kel_Gets(m->chan, &line));
    EXPECT_STREQ("xy", line.text);
    Kel_DStringFree(&line);
    Kel_Close(nullptr, m->chan);
}

// Auto mode: a CR ending one driver read and the LF starting the next make
// one line end, whether lines or raw bytes are read.
TEST_F(InputTest, AutoCrLfSplitAcrossReads)
{
    MemChannel *m = Open(KEL_READABLE, "auto");
    ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-blocking", "0"));
    m->endAtContent = false;
    m->content = "a\r";
    Kel_DString line;
    Kel_DStringInit(&line);
    EXPECT_EQ(1, Kel_Gets(m->chan, &line));
    EXPECT_TRUE(Rec(m)->flags & KEL_CHAN_HELD_CR);
    m->content += "\nb\n";
    Kel_DStringSetLength(&line, 0);
    EXPECT_EQ(1, Kel_Gets(m->chan, &line));
    EXPECT_STREQ("b", line.text);
    Kel_DStringFree(&line);
    Kel_Close(nullptr, m->chan);
}

TEST_F(InputTest, NonBlockingGetsWithoutALineEnd)
{
    MemChannel *m = Open(KEL_READABLE, "lf");
    ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-blocking", "0"));
    EXPECT_EQ(1, m->nonBlocking);
    m->endAtContent = false;
    m->content = "abc";
    Kel_DString line;
    Kel_DStringInit(&line);
    EXPECT_EQ(-1, Kel_Gets(m->chan, &line));
    EXPECT_EQ(1, Kel_InputBlocked(m->chan));
    EXPECT_EQ(0, Kel_Eof(m->chan));
    EXPECT_EQ(3, Kel_InputBuffered(m->chan));
    m->content += "d\n";
    EXPECT_EQ(4, Kel_Gets(m->chan, &line));
    EXPECT_STREQ("abcd", line.text);
    EXPECT_EQ(0, Kel_InputBlocked(m->chan));
    Kel_DStringFree(&line);
    Kel_Close(nullptr, m->chan);
}

// A raw read on a non-blocking channel returns what is there; on a
// blocking one asking for 100 bytes of 10 followed by the end it returns
// 10, then 0 at end of input.
TEST_F(InputTest, ShortReads)
{
    MemChannel *m = Open(KEL_READABLE, "lf");
    m->content = "0123456789";
    m->maxRead = 4;
    char buf[100];
    EXPECT_EQ(10, Kel_Read(m->chan, buf, 100));
    EXPECT_EQ(0, Kel_Read(m->chan, buf, 100));
    EXPECT_EQ(1, Kel_Eof(m->chan));
    Kel_Close(nullptr, m->chan);

    m = Open(KEL_READABLE, "lf");
    ASSERT_EQ(KEL_OK, Kel_SetChannelOption(nullptr, m->chan, "-blocking", "0"));
    m->endAtContent = false;
    m->content = "0123";
    EXPECT_EQ(4, Kel_Read(m->chan, buf, 100));
    EXPECT_EQ(1, Kel_InputBlocked(m->chan));
    EXPECT_EQ(0, Kel_Read(m->chan, buf, 100));
    EXPECT_EQ(1, Kel_InputBlocked(m->chan));
    EXPECT_EQ(0, Kel_Eof(m->chan));
    Kel_Close(nullptr, m->chan);
}

// A blocking channel whose driver would block waits for it through the
// driver; when nothing could ever make it ready the read fails instead of
// hanging.
TEST_F(InputTest, BlockingDriverThatWouldBlock)
{
    MemChannel *m = Open(KEL_READABLE, "lf");
    m->content = "data";
    m->readError = EAGAIN;
    char buf[16];
    EXPECT_EQ(4, Kel_Read(m->chan, buf, sizeof(buf)));
    EXPECT_EQ(3, m->reads);
    Kel_Close(nullptr, m->chan);

    m = Open(KEL_READABLE, "lf");
    m->endAtContent = false;
    Kel_SetErrno(0);
    EXPECT_EQ(-1, Kel_Read(m->chan, buf, sizeof(buf)));
    EXPECT_EQ(EAGAIN, Kel_GetErrno());
    EXPECT_EQ(0, Kel_InputBlocked(m->chan));
    Kel_Close(nullptr, m->chan);
}

TEST_F(InputTest, DriverErrorsAndWrongDirection)
{
    MemChannel *m = Open(KEL_READABLE, "lf");
    m->readError = EIO;
    char buf[4];
    EXPECT_EQ(-1, Kel_Read(m->chan, buf, sizeof(buf)));
    EXPECT_EQ(EIO, Kel_GetErrno());
    m->readError = EINTR; // interrupted: tried again
    m->content = "x";
    EXPECT_EQ(1, Kel_Read(m->chan, buf, sizeof(buf)));
    Kel_Close(nullptr, m->chan);

    m = Open(KEL_WRITABLE);
    EXPECT_EQ(-1, Kel_Read(m->chan, buf, sizeof(buf)));
    EXPECT_EQ(EACCES, Kel_GetErrno());
    Kel_DString line;
    Kel_DStringInit(&line);
    EXPECT_EQ(-1, Kel_Gets(m->chan, &line));
    EXPECT_EQ(EACCES, Kel_GetErrno());
    Kel_Close(nullptr, m->chan);
}

// Reading a large input line by line keeps every line and its order.
TEST_F(InputTest, ManyLinesAcrossBuffers)
{
    MemChannel *m = Open(KEL_READABLE, "auto");
    std::string expected;
    for (int i = 0; i < 5000; i++) {
        std::string line = "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'x');
        m->content += line + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
        expected += line + "\n";
    }
    std::string got;
    Kel_DString line;
    Kel_DStringInit(&line);
    while (Kel_Gets(m->chan, &line) >= 0) {
        got.append(line.text, static_cast<size_t>(line.length));
        got += "\n";
        Kel_DStringSetLength(&line, 0);
    }
    Kel_DStringFree(&line);
    EXPECT_EQ(expected, got);
    Kel_Close(nullptr, m->chan);
}

}  // namespace
