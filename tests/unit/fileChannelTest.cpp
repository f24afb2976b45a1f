// The file channel driver at the C level: the access-mode word, channels
// over handles the process has (standard handles, pipes), broken pipes,
// handles closed once, and the file type of a FIFO.
#include "fileTestSupport.h"

#include <cerrno>
#include <fcntl.h>

extern "C" Kel_Channel KelGetDefaultStdChannel(int type);

namespace {

class FileChannelTest : public TempTreeTest {
protected:
    // Returns a copy of the option's value, since the dynamic string that held it is freed before
    // the method ends.
    std::string Option(Kel_Channel chan, const char *name)
    {
        Kel_DString ds;
        Kel_DStringInit(&ds);
        Kel_GetChannelOption(chan, name, &ds);
        std::string value = ds.text;
        Kel_DStringFree(&ds);
        return value;
    }
};

TEST_F(FileChannelTest, AccessModes)
{
    // In this table word is the expected set of open flags, or -1 for a refused mode, and seek is
    // 1 where the channel has to start at the end of the file. "a" asks for that seek without
    // O_APPEND, while the word APPEND gives both.
    struct Case {
        const char *mode;
        int word;
        int seek;
    } cases[] = {
        {"r", O_RDONLY, 0},
        {"r+", O_RDWR, 0},
        {"w", O_WRONLY | O_CREAT | O_TRUNC, 0},
        {"w+", O_RDWR | O_CREAT | O_TRUNC, 0},
        {"a", O_WRONLY | O_CREAT, 1},
        {"a+", O_RDWR | O_CREAT, 1},
        {"RDWR CREAT", O_RDWR | O_CREAT, 0},
        {"WRONLY APPEND", O_WRONLY | O_APPEND, 1},
        {"CREAT RDONLY EXCL NOCTTY NONBLOCK TRUNC",
         O_RDONLY | O_CREAT | O_EXCL | O_NOCTTY | O_NONBLOCK | O_TRUNC, 0},
        {"RDONLY WRONLY", O_WRONLY, 0},
        {"rw", -1, 0},
        {"x", -1, 0},
        {"r++", -1, 0},
        {"rdonly", -1, 0},
        {"CREAT", -1, 0},
        {"RDONLY creat", -1, 0},
        {"APPEND", -1, 0},
        {"", -1, 0},
        {"{", -1, 0},
    };
    // A list needs one of RDONLY, WRONLY and RDWR, so "CREAT" alone is refused; of two such words
    // the last one counts. Words in lower case and text that is no proper list, such as "{", are
    // refused too.
    for (const Case &c : cases) {
        // The preset shows that the function stores 0 in seek even when it refuses the mode.
        int seek = -1;
        EXPECT_EQ(KelGetOpenMode(nullptr, c.mode, &seek), c.word) << c.mode;
        EXPECT_EQ(seek, c.seek) << c.mode;
    }
}

// A channel over handles is made once: asking again gives the same
// channel, and a handle that another channel uses or that is not open
// gives none.
TEST_F(FileChannelTest, ChannelsOverExistingHandles)
{
    HFILE readEnd, writeEnd;
    ASSERT_EQ(DosCreatePipe(&readEnd, &writeEnd, 4096), NO_ERROR);
    Kel_Channel chan = Kel_MakeFileChannel(readEnd, readEnd, KEL_READABLE);
    ASSERT_NE(chan, nullptr);
    EXPECT_EQ(Kel_MakeFileChannel(readEnd, readEnd, KEL_READABLE), chan);
    // The read end already belongs to chan, so a pair that mixes it with a new handle is refused
    // and the write end stays free.
    EXPECT_EQ(Kel_MakeFileChannel(readEnd, writeEnd, KEL_READABLE | KEL_WRITABLE), nullptr);
    // The name is "file" followed by the handle number, the same scheme that names the standard
    // channels file0 to file2.
    EXPECT_EQ(std::string(Kel_GetChannelName(chan)), "file" + std::to_string(readEnd));
    EXPECT_EQ(Option(chan, "-translation"), "auto");
    // The test counts on 999 not being an open handle of the process.
    EXPECT_EQ(Kel_MakeFileChannel(999, 999, KEL_READABLE), nullptr);
    EXPECT_EQ(Kel_Close(nullptr, chan), KEL_OK);
    // No channel took the write end, so the test closes it itself.
    DosClose(writeEnd);
}

// Writing into a pipe nobody reads fails with EPIPE instead of spinning;
// reading a pipe nobody writes ends the input.
TEST_F(FileChannelTest, BrokenPipes)
{
    HFILE readEnd, writeEnd;
    ASSERT_EQ(DosCreatePipe(&readEnd, &writeEnd, 4096), NO_ERROR);
    DosClose(readEnd);
    Kel_Channel out = Kel_MakeFileChannel(writeEnd, writeEnd, KEL_WRITABLE);
    ASSERT_NE(out, nullptr);
    // The five bytes are accepted into the channel's buffer, so the broken pipe does not show
    // until the flush sends them on. The length -1 means the text runs to its terminator.
    EXPECT_EQ(Kel_Write(out, "data\n", -1), 5);
    EXPECT_EQ(Kel_Flush(out), KEL_ERROR);
    // The error number is read before the channel is closed, since closing may change it.
    EXPECT_EQ(Kel_GetErrno(), EPIPE);
    Kel_Close(nullptr, out);

    ASSERT_EQ(DosCreatePipe(&readEnd, &writeEnd, 4096), NO_ERROR);
    ULONG written;
    DosWrite(writeEnd, "ab", 2, &written);
    // With the writer closed before the first read, the reader gets the two waiting bytes and then
    // the end of input; an open write end would leave it waiting for more.
    DosClose(writeEnd);
    Kel_Channel in = Kel_MakeFileChannel(readEnd, readEnd, KEL_READABLE);
    char buf[16];
    EXPECT_EQ(Kel_Read(in, buf, sizeof(buf)), 2);
    // The end of file is reported after a read that returns 0, so Kel_Eof is asked after this
    // second read.
    EXPECT_EQ(Kel_Read(in, buf, sizeof(buf)), 0);
    EXPECT_TRUE(Kel_Eof(in));
    EXPECT_EQ(Kel_Close(nullptr, in), KEL_OK);
}

TEST_F(FileChannelTest, ReadWriteChannelClosesItsHandleOnce)
{
    Write("a", "abc");
    Kel_Channel chan = Kel_OpenFileChannel(interp, "a", "r+", 0666);
    ASSERT_NE(chan, nullptr) << Result();
    // Both directions share one Kel_File, so closing the channel must not close the handle a
    // second time for the other direction.
    Kel_File in = Kel_GetChannelFile(chan, KEL_READABLE);
    EXPECT_EQ(in, Kel_GetChannelFile(chan, KEL_WRITABLE));
    int kind;
    // The handle number is fetched while the channel is open, because it is needed after the
    // close.
    HFILE handle = static_cast<HFILE>(Kel_GetFileInfo(in, &kind));
    EXPECT_EQ(kind, KEL_OS2_FILE_HANDLE);
    EXPECT_EQ(Kel_Close(interp, chan), KEL_OK);
    // The system refuses to close the handle again, which proves the channel closed it. Nothing
    // may open a file between the two calls, as the number could then be in use once more.
    EXPECT_EQ(DosClose(handle), static_cast<APIRET>(ERROR_INVALID_HANDLE));
}

TEST_F(FileChannelTest, StandardChannels)
{
    struct Case {
        int type;
        const char *name;
        const char *buffering;
        int mode;
    } cases[] = {
        {KEL_STDIN, "file0", "line", KEL_READABLE},
        {KEL_STDOUT, "file1", "line", KEL_WRITABLE},
        {KEL_STDERR, "file2", "none", KEL_WRITABLE},
    };
    // Input and output are buffered by line and the error channel not at all, so messages written
    // there appear at once.
    for (const Case &c : cases) {
        Kel_Channel chan = Kel_GetStdChannel(c.type);
        ASSERT_NE(chan, nullptr) << c.name;
        EXPECT_STREQ(Kel_GetChannelName(chan), c.name);
        EXPECT_EQ(Option(chan, "-buffering"), c.buffering);
        EXPECT_EQ(Kel_GetChannelMode(chan), c.mode);
    }
    Kel_File in, out, err;
    KelGetStdHandles(&in, &out, &err);
    int kind;
    // The stored value of the error file is the handle number itself, 2, which fits the channel
    // name file2.
    EXPECT_EQ(Kel_GetFileInfo(err, &kind), 2);
    EXPECT_EQ(kind, KEL_OS2_FILE_HANDLE);
}

TEST_F(FileChannelTest, OpenFailuresLeaveNoChannel)
{
    // Without an interpreter there is nowhere to put a message, so the error number is all the
    // caller gets.
    EXPECT_EQ(Kel_OpenFileChannel(nullptr, "nosuch", "r", 0), nullptr);
    EXPECT_EQ(Kel_GetErrno(), ENOENT);
    Write("a", "");
    // CREAT together with EXCL insists on making a new file, so the existing "a" is an error and
    // not opened.
    EXPECT_EQ(Kel_OpenFileChannel(nullptr, "a", "WRONLY CREAT EXCL", 0666), nullptr);
    EXPECT_EQ(Kel_GetErrno(), EEXIST);
    EXPECT_EQ(Kel_OpenFileChannel(interp, "a", "bogus", 0666), nullptr);
    EXPECT_EQ(Result(), "illegal access mode \"bogus\"");
}

TEST_F(FileChannelTest, FifoType)
{
    ASSERT_EQ(mkfifo(Path("p").c_str(), 0600), 0);
    // These queries look at the file's attributes and do not open the FIFO, which could block
    // until a writer appears.
    ASSERT_EQ(Eval("list [file type p] [file isfile p] [file isdirectory p] [file exists p]"),
              KEL_OK);
    // A FIFO exists but counts neither as a plain file nor as a directory.
    EXPECT_EQ(Result(), "fifo 0 0 1");
}

}  // namespace
