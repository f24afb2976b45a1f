// Image files that never end: a FIFO whose writer gives a beginning and
// then the same bytes again and again, and /dev/zero.  Every reader (PPM
// and GIF through the photo, X bitmap through the bitmap image) must stop
// by itself, with the result a file ending there would give, having read a
// bounded part of the stream.  The writer ends the stream at kCap bytes,
// so a reader that would read for ever ends there instead of hanging the
// test, and the test sees that it read all of it.
#include "vekTest.h"

#include "childRun.h"
#include "gifMaker.h"
#include "vekPhotoInt.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using namespace gifmaker;

constexpr long long kCap = 32LL << 20;

// A FIFO in /tmp fed by a thread: prefix, then filler repeated, kCap bytes
// at most, until the reader closes its end.
class EndlessFifo {
public:
    EndlessFifo(std::string prefix, std::string filler)
    {
        char name[] = "/tmp/vekEndlessXXXXXX";
        int fd = mkstemp(name);
        close(fd);
        unlink(name);
        path_ = name;
        mkfifo(path_.c_str(), 0600);
        writer_ = std::thread([this, prefix, filler] { Write(prefix, filler); });
    }
    ~EndlessFifo()
    {
        Finish();
        unlink(path_.c_str());
    }
    const std::string &Path() const { return path_; }
    // The bytes written once the reader is done: at most kCap.
    long long Written()
    {
        Finish();
        return written_;
    }

private:
    // Waits for the writer.  A reader that never opened the FIFO leaves the
    // writer in open: a reader that comes and goes at once lets it on to
    // a write that fails.
    void Finish()
    {
        if (!writer_.joinable()) {
            return;
        }
        int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd >= 0) {
            close(fd);
        }
        writer_.join();
    }

    void Write(const std::string &prefix, const std::string &filler)
    {
        // A closed reader makes write fail with EPIPE instead of a signal.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        int fd = open(path_.c_str(), O_WRONLY);
        if (fd < 0) {
            return;
        }
        std::string chunk = filler;
        while (chunk.size() < 65536) {
            chunk += filler;
        }
        bool ok = write(fd, prefix.data(), prefix.size()) == static_cast<ssize_t>(prefix.size());
        written_ = static_cast<long long>(prefix.size());
        while (ok && written_ < kCap) {
            size_t part = static_cast<size_t>(std::min<long long>(chunk.size(), kCap - written_));
            ssize_t count = write(fd, chunk.data(), part);
            ok = count > 0;
            written_ += ok ? count : 0;
        }
        close(fd);
    }

    std::string path_;
    std::thread writer_;
    std::atomic<long long> written_{0};
};

// A sub-block of 255 bytes of 3-bit codes, every one the clear code 4 (the
// code of a raster whose minimum code size is 2).
std::string ClearCodes()
{
    std::string block = "\xff";
    for (int i = 0; i < 85; i++) {
        block += std::string("\x24\x49\x92", 3);
    }
    return block;
}

// A GIF screen of 4 x 4 with the four-colour table, followed by more.
std::string Screen(const std::string &more = "")
{
    std::string file = "GIF89a";
    file += Le16(4);
    file += Le16(4);
    file += std::string("\x81\0\0", 3);
    file += kPalette;
    return file += more;
}

// An image descriptor of width x height at (0, 0) with minimum code size
// 2.
std::string Descriptor(int width, int height)
{
    std::string descriptor = ",";
    descriptor += Le16(0);
    descriptor += Le16(0);
    descriptor += Le16(width);
    descriptor += Le16(height);
    return descriptor += std::string("\0\x02", 2);
}

class EndlessFileTest : public VekTest {
protected:
    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        return (code == KEL_OK ? "" : "error: ") + std::string(interp->result);
    }

    // Reads the FIFO with the GIF format into a new photo p of 4 x 4 (a
    // FIFO cannot be rewound after the formats have looked at it, so the
    // format reads it alone); its result and then p's pixel at (3, 3).
    std::string ReadGif(const std::string &path)
    {
        Eval("image create photo p -width 4 -height 4");
        FILE *f = fopen(path.c_str(), "rb");
        Kel_ResetResult(interp);
        int code = (*vekImgFmtGIF.fileReadProc)(interp, f, const_cast<char *>(path.c_str()),
                                                nullptr, Vek_FindPhoto("p"), 0, 0, 4, 4, 0, 0);
        fclose(f);
        std::string result = (code == KEL_OK ? "" : "error: ") + std::string(interp->result);
        return result + " | " + Eval("p get 3 3");
    }
};

TEST_F(EndlessFileTest, ReadersStopOnStreamsThatNeverEnd)
{
    const std::string xbmHead = "#define a_width 8\n#define a_height 2\nstatic char a_bits[] = {\n";
    struct Case {
        const char *name;
        std::string prefix, filler;
        const char *script; // F stands for the FIFO's name
        const char *result;
    } cases[] = {
        {"NUL bytes", "", std::string(1, '\0'), "image create photo p -file F",
         "error: couldn't recognize data in image file \"F\""},
        {"NUL bytes as PPM", "", std::string(1, '\0'), "image create photo p -file F -format ppm",
         "error: couldn't recognize data in image file \"F\""},
        {"NUL bytes read", "", std::string(1, '\0'), "image create photo p; p read F",
         "error: couldn't recognize data in image file \"F\""},
        {"PPM white space", "P6", " ", "image create photo p -file F -format ppm",
         "error: couldn't recognize data in image file \"F\""},
        {"PPM comment", "P6 1\n#", "x", "image create photo p -file F -format ppm",
         "error: couldn't recognize data in image file \"F\""},
        {"XBM white space", "", " ", "image create bitmap b -file F",
         "error: format error in bitmap data"},
        {"XBM words", "", "a_word ", "image create bitmap b -file F",
         "error: format error in bitmap data"},
        {"XBM white space in the data", xbmHead + "0x01,", " ", "image create bitmap b -file F",
         "error: format error in bitmap data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EndlessFifo fifo(c.prefix, c.filler);
        std::string script = c.script, result = c.result;
        script.replace(script.find('F'), 1, fifo.Path());
        if (size_t at = result.find("\"F\""); at != std::string::npos) {
            result.replace(at + 1, 1, fifo.Path());
        }
        EXPECT_EQ(Eval(script), result);
        EXPECT_LT(fifo.Written(), kCap);
        Eval("catch {image delete p}; catch {image delete b}");
    }
}

TEST_F(EndlessFileTest, GifStopsOnStreamsThatNeverEnd)
{
    struct Case {
        const char *name;
        std::string prefix, filler;
        const char *result;
    } cases[] = {
        {"bytes between blocks", Screen(), "x", " | 0 0 0"},
        {"an extension's sub-blocks", Screen("!\xfe"), "\x01x",
         "error: error reading extension in GIF image | 0 0 0"},
        {"clear codes", Screen(Descriptor(4, 4)), ClearCodes(), " | 0 0 0"},
        {"rows beyond the screen", Screen(Descriptor(1000, 30000)),
         "\xff" + std::string(255, '\0'), " | 0 0 0"},
        {"an image beyond the limits", Screen(Descriptor(65535, 65535)),
         "\xff" + std::string(255, '\0'),
         "error: image of 65535 x 65535 pixels is too large: the limit is 32767 pixels a side"
         " and 268435456 pixels in all | 0 0 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EndlessFifo fifo(c.prefix, c.filler);
        EXPECT_EQ(ReadGif(fifo.Path()), c.result);
        EXPECT_LT(fifo.Written(), kCap);
        Eval("image delete p");
    }
}

// /dev/zero never ends and holds no white space: reading it as a photo
// (which tries the PPM header first) ends with the format's message.  A
// child process runs it, stopped by an alarm should it never end.
TEST_F(EndlessFileTest, DevZero)
{
    const char *scripts[] = {
        "image create photo p -file /dev/zero",
        "image create photo p -file /dev/zero -format ppm",
        "image create photo p; p read /dev/zero -format ppm",
    };
    for (const char *script : scripts) {
        ChildRun run = RunInChild(interp, script, 20);
        EXPECT_TRUE(run.ended) << script;
        EXPECT_EQ(run.result, "error: couldn't recognize data in image file \"/dev/zero\"")
            << script;
    }
    ChildRun bitmap = RunInChild(interp, "image create bitmap b -file /dev/zero", 20);
    EXPECT_TRUE(bitmap.ended);
    EXPECT_EQ(bitmap.result, "error: format error in bitmap data");
}

}  // namespace
