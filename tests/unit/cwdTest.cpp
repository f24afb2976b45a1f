// The current drive and directory: cd with drive letters, pwd as
// "X:/dir", and the failures that leave the drive as it was.
#include "fileTestSupport.h"

namespace {

// Changes directory through KelChdir and reads the outcome back through KelGetCwd, within a
// temporary tree that the tests expect to start in on drive C:. A setting maps drive D: onto a
// subdirectory, so drive switches can be tried inside that tree. Each drive remembers its own
// directory, and a failed change must leave both drive and directory alone.
class CwdTest : public TempTreeTest {
protected:
    std::string Pwd()
    {
        const char *cwd = KelGetCwd(interp);
        // A null answer becomes text holding the error message, since a std::string can't be built
        // from a null pointer.
        return cwd != nullptr ? cwd : "<NULL> " + Result();
    }
};

TEST_F(CwdTest, PwdAnswersWithDriveLetterAndSlashes)
{
    EXPECT_EQ(Pwd(), "C:" + dir);
    EXPECT_EQ(KelChdir(interp, "c:\\"), KEL_OK);
    EXPECT_EQ(Pwd(), "C:/");
    EXPECT_EQ(KelChdir(interp, (dir + "\\").c_str()), KEL_OK);
    EXPECT_EQ(Pwd(), "C:" + dir);
}

TEST_F(CwdTest, DrivesAndTheirDirectories)
{
    MakeDirs("d1/sub");
    MakeDirs("d2");
    // The root of D: now stands for d1, so "D:/sub" is really d1/sub.
    Setting("OS2HOST_DRIVE_D", Path("d1").c_str());
    EXPECT_EQ(KelChdir(interp, "d:"), KEL_OK);
    EXPECT_EQ(Pwd(), "D:/");
    EXPECT_EQ(KelChdir(interp, "sub"), KEL_OK);
    EXPECT_EQ(Pwd(), "D:/sub");
    EXPECT_EQ(KelChdir(interp, (std::string("C:") + dir + "/d2").c_str()), KEL_OK);
    EXPECT_EQ(Pwd(), "C:" + dir + "/d2");
    EXPECT_EQ(KelChdir(interp, "D:"), KEL_OK);  // back to where drive D: was
    EXPECT_EQ(Pwd(), "D:/sub");
}

TEST_F(CwdTest, FailuresChangeNothing)
{
    // '1' is no drive letter and gives an invalid argument, while 'q' is a letter without a drive.
    struct Case {
        const char *dir;
        std::string message;
    } cases[] = {
        {"1:x", "invalid drive specification '1': invalid argument"},
        {"q:", "invalid drive specification 'q': no such file or directory"},
        {"q:/x", "invalid drive specification 'q': no such file or directory"},
        {"nosuch", "couldn't change working directory to \"nosuch\": no such file or directory"},
        {"c:nosuch", "couldn't change working directory to \"nosuch\": no such file or directory"},
    };
    for (const Case &c : cases) {
        Kel_ResetResult(interp);
        EXPECT_EQ(KelChdir(interp, c.dir), KEL_ERROR) << c.dir;
        EXPECT_EQ(Result(), c.message);
        EXPECT_EQ(Pwd(), "C:" + dir) << c.dir;
    }
    EXPECT_EQ(Global("errorCode"), "POSIX ENOENT {no such file or directory}");

    MakeDirs("d1");
    Setting("OS2HOST_DRIVE_D", Path("d1").c_str());
    Kel_ResetResult(interp);
    // D: exists but the directory doesn't, so the drive must still be C: afterwards.
    EXPECT_EQ(KelChdir(interp, "d:nosuch"), KEL_ERROR);
    EXPECT_EQ(Pwd(), "C:" + dir);
}

}  // namespace
