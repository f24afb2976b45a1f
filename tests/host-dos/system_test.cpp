// System information, sleeping, the beep and shared memory.
#include "os2.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <unistd.h>

namespace {

// Checks system values, timing and shared memory through direct calls, with no fixture, as nothing
// here needs files or settings put back. Expected values come from the C library or a separate
// clock where there is one to compare with, and from fixed numbers otherwise.
TEST(SystemInfo, AllItemsInOneCall)
{
    ULONG items[QSV_MAX];
    ASSERT_EQ(DosQuerySysInfo(1, QSV_MAX, items, sizeof items), NO_ERROR);
    // Items are numbered from 1, so item n of a query that starts at 1 is at index n - 1.
    EXPECT_EQ(items[QSV_MAX_PATH_LENGTH - 1], ULONG(CCHMAXPATH));
    EXPECT_EQ(items[QSV_BOOT_DRIVE - 1], 3u);
    EXPECT_EQ(items[QSV_PAGE_SIZE - 1], ULONG(sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(items[QSV_VERSION_MAJOR - 1], 20u);
    EXPECT_EQ(items[QSV_VERSION_MINOR - 1], 45u);
    EXPECT_EQ(items[QSV_VERSION_REVISION - 1], 0u);
    EXPECT_NEAR(double(items[QSV_TIME_LOW - 1]), double(time(nullptr)), 2.0);
    EXPECT_EQ(items[QSV_FOREGROUND_PROCESS - 1], ULONG(getpid()));
}

TEST(SystemInfo, PartsOfTheRange)
{
    ULONG v[2] = {0, 0};
    ASSERT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, v, sizeof v), NO_ERROR);
    EXPECT_EQ(v[0], 20u);
    EXPECT_EQ(v[1], 45u);
    // One byte short of two values is refused.
    EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, v, sizeof v - 1), ERROR_BUFFER_OVERFLOW);
    // The range must lie within 1 to QSV_MAX and must not run backwards; each of these three calls
    // breaks one of those rules.
    EXPECT_EQ(DosQuerySysInfo(0, 1, v, sizeof v), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosQuerySysInfo(QSV_MAX, QSV_MAX + 1, v, sizeof v), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosQuerySysInfo(2, 1, v, sizeof v), ERROR_INVALID_PARAMETER);
}

TEST(SystemInfo, MillisecondCountFollowsSleep)
{
    ULONG before, after;
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &before, sizeof before), NO_ERROR);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DosSleep(60), NO_ERROR);
    auto slept = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &after, sizeof after), NO_ERROR);
    EXPECT_GE(slept.count(), 60);
    // The difference is unsigned, so it stays right even if the counter wraps between the
    // readings. The upper limit is wide to allow for a busy machine.
    EXPECT_GE(after - before, 60u);
    EXPECT_LT(after - before, 5000u);
    EXPECT_EQ(DosSleep(0), NO_ERROR);
}

TEST(SystemInfo, BeepIsSilentAndDoesNotWait)
{
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DosBeep(770, 300), NO_ERROR);
    // The tone asked for lasts 300 ms, so returning in under 200 shows that the call did not wait
    // for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST(SharedMemory, AllocateUseAndFree)
{
    PVOID p = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&p, nullptr, 10, OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE), NO_ERROR);
    ASSERT_NE(p, nullptr);
    auto *bytes = static_cast<char *>(p);
    // Fresh memory reads as zero, checked at the first and last of the ten bytes.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[9], 0);
    // Nine letters and the terminating null fill the ten bytes exactly.
    std::memcpy(bytes, "clipboard", 10);
    EXPECT_STREQ(bytes, "clipboard");
    EXPECT_EQ(DosFreeMem(p), NO_ERROR);
    // The address is only compared here; after the first free it must no longer be read or
    // written.
    EXPECT_EQ(DosFreeMem(p), ERROR_INVALID_ADDRESS);
}

TEST(SharedMemory, BadRequests)
{
    PVOID p = nullptr;
    // Refused in turn: a named object, a size of zero, and flags with neither read nor write
    // access.
    EXPECT_EQ(DosAllocSharedMem(&p, "\\SHAREMEM\\X", 10, PAG_COMMIT | PAG_READ), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocSharedMem(&p, nullptr, 0, PAG_COMMIT | PAG_READ), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocSharedMem(&p, nullptr, 10, PAG_COMMIT | OBJ_GIVEABLE), ERROR_INVALID_PARAMETER);
    int local;
    // An address that never came from the allocator gets the same error as a second free.
    EXPECT_EQ(DosFreeMem(&local), ERROR_INVALID_ADDRESS);
}

}  // namespace
