// The OS/2 numbers chosen for Linux errors convert back, through the
// language's conversion of OS/2 numbers to errno, to the same kind of error.
#include "dos/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

namespace {

/* How the language turns the OS/2 numbers of this layer into errno
   values; numbers it does not list become EINVAL. */
int converted(APIRET rc)
{
    // Several OS/2 numbers share one errno value, so going back through this table loses detail:
    // 5, 12 and 32 all become EACCES.
    static const std::map<APIRET, int> table = {
        {2, ENOENT},   {3, ENOENT},   {4, EMFILE},   {5, EACCES},   {6, EBADF},
        {8, ENOMEM},   {10, E2BIG},   {11, ENOEXEC}, {12, EACCES},  {15, ENOENT},
        {17, EXDEV},   {18, ENOENT},  {19, EROFS},   {31, EIO},     {32, EACCES},
        {80, EEXIST},  {109, EPIPE},  {110, ENOENT}, {111, EIO},    {112, ENOSPC},
        {127, ESRCH},  {128, ECHILD}, {131, EACCES}, {132, ESPIPE}, {145, EACCES},
        {170, EAGAIN}, {206, ENAMETOOLONG},
    };
    auto it = table.find(rc);
    // 0 is success and is not in the table, so it is taken out before the EINVAL default can catch
    // it.
    return rc == 0 ? 0 : it == table.end() ? EINVAL : it->second;
}

TEST(Errors, LinuxErrorsComeBackAsThemselvesOrTheirNearestKind)
{
    // Each pair is a Linux error and what must return after both conversions. The first ones come
    // back unchanged; from EPERM on, they come back as a near relative.
    const std::pair<int, int> cases[] = {
        {0, 0},
        {ENOENT, ENOENT},     {EACCES, EACCES},     {EBADF, EBADF},   {EMFILE, EMFILE},
        {ENOMEM, ENOMEM},     {E2BIG, E2BIG},       {ENOEXEC, ENOEXEC}, {EXDEV, EXDEV},
        {EROFS, EROFS},       {EIO, EIO},           {EEXIST, EEXIST}, {EINVAL, EINVAL},
        {EPIPE, EPIPE},       {ENOSPC, ENOSPC},     {ESPIPE, ESPIPE}, {EAGAIN, EAGAIN},
        {ENAMETOOLONG, ENAMETOOLONG}, {ECHILD, ECHILD},
        {EPERM, EACCES},      {EISDIR, EACCES},     {ENOTDIR, ENOENT}, {ELOOP, ENOENT},
        {ENFILE, EMFILE},     {EDQUOT, ENOSPC},     {EFBIG, ENOSPC},  {EBUSY, EACCES},
        {ETXTBSY, EACCES},    {ENXIO, ENOENT},      {ENOTEMPTY, EACCES},
    };
    for (auto [err, expected] : cases) {
        SCOPED_TRACE(err);
        EXPECT_EQ(converted(dos::from_errno(err)), expected);
    }
    // The number itself is compared here, because through the table 31 and 111 would both look
    // like EIO.
    EXPECT_EQ(dos::from_errno(EHOSTDOWN), APIRET(ERROR_GEN_FAILURE)) << "unknown errors are general failures";
}

TEST(Errors, MissingNamesTellAMissingFileFromAMissingDirectory)
{
    EXPECT_EQ(dos::missing_name("/tmp/hostdos-surely-missing"), APIRET(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(dos::missing_name("/hostdos-missing/x"), APIRET(ERROR_PATH_NOT_FOUND));
    // A name without a directory part can only lack the file.
    EXPECT_EQ(dos::missing_name("relative-name"), APIRET(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(dos::from_errno_for(ENOENT, "/hostdos-missing/x"), APIRET(ERROR_PATH_NOT_FOUND));
    // The path matters only for ENOENT: a refused access stays one, even where the directory is
    // missing.
    EXPECT_EQ(dos::from_errno_for(EACCES, "/hostdos-missing/x"), APIRET(ERROR_ACCESS_DENIED));
}

}  // namespace
