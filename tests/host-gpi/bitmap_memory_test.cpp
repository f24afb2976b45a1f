// A bitmap whose pels memory cannot hold is refused as any bitmap the device
// cannot make (GpiCreateBitmap returns 0) and leaves nothing behind, instead
// of throwing out of the layer.  The address space is limited in a child
// process, which the sanitizers' allocators cannot run in: those builds skip.
#include "os2gpi.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

#ifdef KEL_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The process's address space now, in bytes.
size_t AddressSpace()
{
    unsigned long pages = 0;
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return size_t(pages) * size_t(sysconf(_SC_PAGESIZE));
}

// In a child limited to 64 MB more than it holds: a 24-bit bitmap of
// 8192 x 8192 (256 MB of pels) fails, and a small one is still made.
void MakeBitmapsWithLittleMemory()
{
    HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    SIZEL page{16, 16};
    HPS ps = GpiCreatePS(0, dc, &page, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    rlim_t limit = AddressSpace() + (rlim_t(64) << 20);
    rlimit rl{limit, limit};
    if (setrlimit(RLIMIT_AS, &rl) != 0)
        std::_Exit(3);
    BITMAPINFOHEADER2 hdr{};
    hdr.cbFix = 16;
    hdr.cx = 8192;
    hdr.cy = 8192;
    hdr.cPlanes = 1;
    hdr.cBitCount = 24;
    if (GpiCreateBitmap(ps, &hdr, 0, nullptr, nullptr) != 0)
        std::_Exit(1);
    hdr.cx = hdr.cy = 64;
    HBITMAP small = GpiCreateBitmap(ps, &hdr, 0, nullptr, nullptr);
    if (small == 0 || !GpiDeleteBitmap(small))
        std::_Exit(2);
    std::_Exit(0);
}

TEST(BitmapMemory, ABitmapMemoryCannotHoldIsRefused)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers' allocators cannot run in a limited address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MakeBitmapsWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
