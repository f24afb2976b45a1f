// glob through symbolic links to directories, which scripts cannot make:
// a linked directory at the start of a pattern or met on the way down is
// listed like any directory.
#include "fileTestSupport.h"

namespace {

class GlobLinkTest : public TempTreeTest {
protected:
    void SetUp() override
    {
        TempTreeTest::SetUp();
        MakeDirs("real/sub");
        Write("real/sub/f.c", "");
        Write("real/g.c", "");
        ASSERT_EQ(symlink(Path("real").c_str(), Path("link").c_str()), 0);
    }
};

TEST_F(GlobLinkTest, LinkedDirectoryAtTheStart)
{
    ASSERT_EQ(Eval("lsort [glob link/*]"), KEL_OK) << Result();
    EXPECT_EQ(Result(), "link/g.c link/sub");
    ASSERT_EQ(Eval("glob " + dir + "/link/*.c"), KEL_OK) << Result();
    EXPECT_EQ(Result(), dir + "/link/g.c");
}

TEST_F(GlobLinkTest, LinkedDirectoryOnTheWay)
{
    ASSERT_EQ(Eval("lsort [glob */sub/*.c]"), KEL_OK) << Result();
    EXPECT_EQ(Result(), "link/sub/f.c real/sub/f.c");
}

}  // namespace
