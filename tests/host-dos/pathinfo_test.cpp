// Status records of names: attributes, links, dates and their changes.
#include "tempdir.h"

#include <cstring>

namespace {

// Checks the records that DosQueryPathInfo fills and DosSetPathInfo applies, with the host's mode
// bits and time stamps as the reference. The usual path is to create a file, query it, change
// fields of the record, set it, and look at the result through lstat_of. A record is coarser than
// the host's data, with dates from 1980 in two-second steps and one read-only attribute for all
// write bits, and several tests watch what happens to the detail it cannot hold.
class PathInfo : public TempDir {
protected:
    APIRET query(const std::string &rel, FILESTATUS3 &fs)
    {
        return DosQueryPathInfo(path(rel).c_str(), FIL_STANDARD, &fs, sizeof fs);
    }
    // The record is taken by value, so the call works on a copy and the test can go on comparing
    // with its own.
    APIRET set(const std::string &rel, FILESTATUS3 fs)
    {
        return DosSetPathInfo(path(rel).c_str(), FIL_STANDARD, &fs, sizeof fs, 0);
    }
    // Uses lstat so that a link would be examined itself. The record starts as zeros, which is
    // what the caller gets if the call fails.
    struct stat lstat_of(const std::string &rel)
    {
        struct stat st {};
        EXPECT_EQ(lstat(path(rel).c_str(), &st), 0);
        return st;
    }
};

TEST_F(PathInfo, AttributesAndSizes)
{
    write("file", "12345");
    write("ro", "x", 0444);
    mkdirs("dir");
    FILESTATUS3 fs;
    ASSERT_EQ(query("file", fs), NO_ERROR);
    EXPECT_EQ(fs.attrFile, ULONG(FILE_NORMAL));
    EXPECT_EQ(fs.cbFile, 5u);
    // An all-zero date has month 0 and day 0, so it is no real day and can stand for "none".
    FDATE zeroDate {};
    EXPECT_EQ(std::memcmp(&fs.fdateCreation, &zeroDate, sizeof zeroDate), 0) << "no creation date on Linux";
    // Years are counted from 1980, so 2020 is stored as 40.
    EXPECT_GE(fs.fdateLastWrite.year, 2020 - 1980);
    ASSERT_EQ(query("ro", fs), NO_ERROR);
    EXPECT_EQ(fs.attrFile, ULONG(FILE_READONLY));
    ASSERT_EQ(query("dir", fs), NO_ERROR);
    EXPECT_EQ(fs.attrFile, ULONG(FILE_DIRECTORY));
}

TEST_F(PathInfo, LinksAreNotFollowedUnlessTheNameEndsInASeparator)
{
    mkdirs("dir");
    // The target is relative to the directory holding the link, so the plain name reaches the
    // directory made above.
    ASSERT_EQ(symlink("dir", path("link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", path("dangling").c_str()), 0);
    FILESTATUS3 fs;
    ASSERT_EQ(query("link", fs), NO_ERROR);
    EXPECT_EQ(fs.attrFile & FILE_DIRECTORY, 0u) << "a tree walk must not enter a linked directory";
    ASSERT_EQ(query("link/", fs), NO_ERROR);
    EXPECT_EQ(fs.attrFile & FILE_DIRECTORY, ULONG(FILE_DIRECTORY));
    // The link exists even though its target does not, and it is the link that is queried.
    EXPECT_EQ(query("dangling", fs), NO_ERROR);
}

TEST_F(PathInfo, MissingNamesAndBadArguments)
{
    FILESTATUS3 fs;
    EXPECT_EQ(query("missing", fs), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(query("nodir/missing", fs), ERROR_PATH_NOT_FOUND);
    write("file", "x");
    // A file used as a directory counts as a bad path, like a directory that does not exist, and
    // not as an absent file.
    EXPECT_EQ(query("file/below", fs), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosQueryPathInfo(path("file").c_str(), 2, &fs, sizeof fs), ERROR_INVALID_LEVEL);
    // One byte less than the record needs is refused.
    EXPECT_EQ(DosQueryPathInfo(path("file").c_str(), FIL_STANDARD, &fs, sizeof fs - 1), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(set("missing", fs), ERROR_FILE_NOT_FOUND);
}

TEST_F(PathInfo, ReadOnlyAttributeMapsToTheWriteBits)
{
    write("f", "x", 0664);
    FILESTATUS3 fs;
    ASSERT_EQ(query("f", fs), NO_ERROR);
    fs.attrFile = FILE_READONLY;
    ASSERT_EQ(set("f", fs), NO_ERROR);
    // Setting read-only removes all three write bits: 0664 without 0222 is 0444.
    EXPECT_EQ(lstat_of("f").st_mode & 07777, 0444u);
    ASSERT_EQ(query("f", fs), NO_ERROR);
    EXPECT_EQ(fs.attrFile, ULONG(FILE_READONLY));
    fs.attrFile = FILE_NORMAL;
    ASSERT_EQ(set("f", fs), NO_ERROR);
    // Only the owner's write bit returns, 0444 with 0200 being 0644. The record cannot tell that
    // the group could write before.
    EXPECT_EQ(lstat_of("f").st_mode & 07777, 0644u);
    fs.attrFile = FILE_NORMAL;
    ASSERT_EQ(set("f", fs), NO_ERROR);
    EXPECT_EQ(lstat_of("f").st_mode & 07777, 0644u) << "a writable file keeps its bits";
}

TEST_F(PathInfo, WritingBackAQueriedRecordChangesNothing)
{
    write("f", "x", 0600);
    // The first entry is the access time, the second the modification time. Both seconds are odd
    // and carry nanoseconds, so a record converted back naively would give 1700000002 for the
    // modification time and lose the fraction. The exact values survive only if unchanged dates
    // are recognised and not written.
    struct timespec times[2] = {{1700000001, 123456789}, {1700000003, 987654321}};
    ASSERT_EQ(utimensat(AT_FDCWD, path("f").c_str(), times, 0), 0);
    FILESTATUS3 fs;
    ASSERT_EQ(query("f", fs), NO_ERROR);
    ASSERT_EQ(set("f", fs), NO_ERROR);
    struct stat st = lstat_of("f");
    EXPECT_EQ(st.st_mtim.tv_sec, 1700000003);
    EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
    EXPECT_EQ(st.st_atim.tv_nsec, 123456789);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(PathInfo, DatesAreSetAndZeroDatesLeftAlone)
{
    write("f", "x");
    // Zeroed so that the creation and last access dates are zero dates, which ask for no change.
    FILESTATUS3 fs {};
    fs.fdateLastWrite.year = 2001 - 1980;
    fs.fdateLastWrite.month = 2;
    fs.fdateLastWrite.day = 3;
    fs.ftimeLastWrite.hours = 4;
    fs.ftimeLastWrite.minutes = 5;
    fs.ftimeLastWrite.twosecs = 3;
    // Has to be taken before the set, since it is the value the zero access date must preserve.
    struct timespec atimeBefore = lstat_of("f").st_atim;
    ASSERT_EQ(set("f", fs), NO_ERROR);
    struct stat st = lstat_of("f");
    struct tm tm {};
    // Record dates are local time, so the stamp is converted with localtime_r. The scales differ:
    // 2001 is 21 in the record and 101 in tm_year, February is 2 against 1, and 3 two-second units
    // are 6 seconds.
    localtime_r(&st.st_mtime, &tm);
    EXPECT_EQ(tm.tm_year, 101);
    EXPECT_EQ(tm.tm_mon, 1);
    EXPECT_EQ(tm.tm_mday, 3);
    EXPECT_EQ(tm.tm_hour, 4);
    EXPECT_EQ(tm.tm_min, 5);
    EXPECT_EQ(tm.tm_sec, 6);
    EXPECT_EQ(st.st_atim.tv_sec, atimeBefore.tv_sec);
    EXPECT_EQ(st.st_atim.tv_nsec, atimeBefore.tv_nsec);

    FILESTATUS3 back;
    ASSERT_EQ(query("f", back), NO_ERROR);
    EXPECT_EQ(std::memcmp(&back.fdateLastWrite, &fs.fdateLastWrite, sizeof(FDATE)), 0);
    EXPECT_EQ(std::memcmp(&back.ftimeLastWrite, &fs.ftimeLastWrite, sizeof(FTIME)), 0);
}

TEST_F(PathInfo, OldFilesReportTheEarliestDate)
{
    write("f", "x");
    // 365 days after the epoch is the start of 1971 in UTC, nine years before the first year a
    // record can hold.
    struct timespec times[2] = {{0, 0}, {86400 * 365, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path("f").c_str(), times, 0), 0);
    FILESTATUS3 fs;
    ASSERT_EQ(query("f", fs), NO_ERROR);
    // Raised to 1 January 1980, stored as 0, 1, 1. This differs from the zero date, which would
    // mean that there is no date.
    EXPECT_EQ(fs.fdateLastWrite.year, 0u);
    EXPECT_EQ(fs.fdateLastWrite.month, 1u);
    EXPECT_EQ(fs.fdateLastWrite.day, 1u);
}

}  // namespace
