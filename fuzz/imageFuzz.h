// Helpers of the image-file fuzz targets: a bare photo for the readers to
// fill, the input as an open file, and the checks every read must pass.
//
// An input may stand for a file that never ends (a device, a pipe): an
// input holding kEndlessMark is the bytes before the mark followed by the
// bytes after it repeated for ever (NUL bytes when none follow).  Such a
// stream stops at kEndlessCap bytes, more than any reader may take of a
// file within the image limit, and a reader that read that far would
// never have ended: the target aborts.
#ifndef VEK_IMAGE_FUZZ_H
#define VEK_IMAGE_FUZZ_H

#include "fuzzInput.h"
#include "imageSeeds.h"
#include "vekHeadless.h"
#include "vekPhotoInt.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

constexpr long long kEndlessCap = 1LL << 30;

// What an input stands for: its bytes, and for an endless file the bytes
// that repeat after them.
struct FuzzSource {
    std::string prefix, unit;
    bool endless = false;
};

inline FuzzSource SourceOf(const uint8_t *data, size_t size)
{
    FuzzSource source;
    source.prefix.assign(reinterpret_cast<const char *>(data), size);
    size_t mark = source.prefix.find(kEndlessMark, 0, sizeof(kEndlessMark) - 1);
    if (mark != std::string::npos) {
        source.unit = source.prefix.substr(mark + sizeof(kEndlessMark) - 1);
        source.prefix.resize(mark);
        source.endless = true;
        if (source.unit.empty()) {
            source.unit.assign(1, '\0');
        }
    }
    return source;
}

// The bytes of an endless source from its start: count bytes at offset
// served into buffer.
inline void EndlessBytes(const FuzzSource &source, long long served, char *buffer, size_t count)
{
    for (size_t i = 0; i < count; i++, served++) {
        size_t at = static_cast<size_t>(served);
        buffer[i] = at < source.prefix.size()
                        ? source.prefix[at]
                        : source.unit[(at - source.prefix.size()) % source.unit.size()];
    }
}

// An endless source as a stream of the runtime; the target aborts when it
// is closed after kEndlessCap bytes were read.
class EndlessStream {
public:
    explicit EndlessStream(const FuzzSource &source) : source_(source)
    {
        cookie_io_functions_t io = {Read, nullptr, nullptr, nullptr};
        file_ = fopencookie(this, "rb", io);
    }
    ~EndlessStream()
    {
        fclose(file_);
        if (served_ >= kEndlessCap) {
            abort();
        }
    }
    FILE *file() { return file_; }

private:
    static ssize_t Read(void *cookie, char *buffer, size_t size)
    {
        auto *stream = static_cast<EndlessStream *>(cookie);
        size_t count = static_cast<size_t>(std::min<long long>(size, kEndlessCap - stream->served_));
        EndlessBytes(stream->source_, stream->served_, buffer, count);
        stream->served_ += static_cast<long long>(count);
        return static_cast<ssize_t>(count);
    }

    const FuzzSource &source_;
    FILE *file_;
    long long served_ = 0;
};

// An endless source as a file name (/dev/fd/N of a pipe that a thread
// fills), for readers that open the file themselves; the target aborts
// when the reader is done after kEndlessCap bytes were written.
class EndlessPipe {
public:
    explicit EndlessPipe(const FuzzSource &source)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            abort();
        }
        read_ = fds[0];
        name_ = "/dev/fd/" + std::to_string(read_);
        writer_ = std::thread([this, &source, fd = fds[1]] { Write(source, fd); });
    }
    ~EndlessPipe()
    {
        close(read_);
        writer_.join();
        if (written_ >= kEndlessCap) {
            abort();
        }
    }
    const char *name() const { return name_.c_str(); }

private:
    void Write(const FuzzSource &source, int fd)
    {
        // A reader that is done makes write fail instead of raising SIGPIPE.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        char buffer[65536];
        while (written_ < kEndlessCap) {
            size_t count = static_cast<size_t>(std::min<long long>(sizeof buffer, kEndlessCap - written_));
            EndlessBytes(source, written_, buffer, count);
            ssize_t done = write(fd, buffer, count);
            if (done <= 0) {
                break;
            }
            written_ += done;
        }
        close(fd);
    }

    int read_;
    std::string name_;
    std::thread writer_;
    long long written_ = 0;
};

// A photo record with no image behind it, as the readers see one.  Its
// user size keeps every read small: the readers only ever allocate what
// reaches the photo.
class FuzzPhoto {
public:
    FuzzPhoto(Kel_Interp *interp, int userWidth, int userHeight)
    {
        photo_ = PhotoMaster{};
        photo_.interp = interp;
        photo_.gamma = 1.0;
        photo_.userWidth = userWidth;
        photo_.userHeight = userHeight;
        photo_.validRegion = VekCreateRegion();
    }
    ~FuzzPhoto()
    {
        Check();
        Kel_Free(photo_.pix24);
        VekDestroyRegion(photo_.validRegion);
    }
    PhotoMaster *get() { return &photo_; }

    // The photo stays within its user size, and its valid region within it.
    void Check() const
    {
        if (photo_.width < 0 || photo_.height < 0 ||
            (photo_.userWidth > 0 && photo_.width > photo_.userWidth) ||
            (photo_.userHeight > 0 && photo_.height > photo_.userHeight)) {
            abort();
        }
        XRectangle box;
        VekClipBox(photo_.validRegion, &box);
        if (box.width > 0 && box.height > 0 &&
            (box.x < 0 || box.y < 0 || box.x + box.width > photo_.width ||
             box.y + box.height > photo_.height)) {
            abort();
        }
    }

private:
    PhotoMaster photo_;
};

// The input as a file open for reading, or NULL for an empty input.
inline FILE *FuzzFile(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return nullptr;
    }
    return fmemopen(const_cast<uint8_t *>(data), size, "rb");
}

// Reads the input with a format: the whole image into one photo, and an
// area of it (from the input's first bytes) to a place in another.  An
// endless input is matched on one stream and read whole from another.
inline void FuzzReadFormat(Vek_PhotoImageFormat *format, const uint8_t *data, size_t size)
{
    static Kel_Interp *interp = Kel_CreateInterp();
    int width = 0, height = 0;
    char name[] = "fuzz.img";
    FuzzSource source = SourceOf(data, size);
    if (source.endless) {
        bool matched;
        {
            EndlessStream stream(source);
            matched = (*format->fileMatchProc)(stream.file(), name, nullptr, &width, &height);
        }
        if (matched) {
            EndlessStream stream(source);
            FuzzPhoto photo(interp, 200, 200);
            Kel_ResetResult(interp);
            (*format->fileReadProc)(interp, stream.file(), name, nullptr, photo.get(), 0, 0, width,
                                    height, 0, 0);
        }
        return;
    }
    FILE *f = FuzzFile(data, size);
    if (f == nullptr) {
        return;
    }
    if ((*format->fileMatchProc)(f, name, nullptr, &width, &height)) {
        {
            FuzzPhoto photo(interp, 200, 200);
            rewind(f);
            Kel_ResetResult(interp);
            (*format->fileReadProc)(interp, f, name, nullptr, photo.get(), 0, 0, width, height, 0,
                                    0);
        }
        int srcX = data[0] % 8, srcY = size > 1 ? data[1] % 8 : 0;
        FuzzPhoto photo(interp, 64, 64);
        rewind(f);
        Kel_ResetResult(interp);
        (*format->fileReadProc)(interp, f, name, nullptr, photo.get(), 3, 5, width / 2 + 1,
                                height / 2 + 1, srcX, srcY);
    }
    fclose(f);
}

#endif  // VEK_IMAGE_FUZZ_H
