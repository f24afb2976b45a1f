// The test shell's square widget and its resources: the GC that copies its
// pixmap is made only when it draws double-buffered, and everything it takes
// from the caches goes back when it is destroyed.
#include "vekTest.h"
#include "vekTestCmds.h"
#include "vektestPackage.h"

#include "vekResource.h"

#include <string>

class SquareTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        ASSERT_EQ(Vektest_Init(interp), KEL_OK) << interp->result;
        Run("testwin .t -toplevel -geometry 300x200+100+100");
    }

    void Run(const std::string &script)
    {
        ASSERT_EQ(Kel_Eval(interp, script.c_str()), KEL_OK) << script << ": " << interp->result;
        Serve();
    }
};

TEST_F(SquareTest, MakesItsGcOnlyWhenDoubleBuffered)
{
    // The GCs a square takes beyond those of the caches before it.
    const int gcs = VekLiveGCs();
    auto taken = [&](const std::string &script) {
        Run(script);
        const int count = VekLiveGCs() - gcs;
        Run("destroy .t.s");
        return count;
    };
    const int single = taken("square .t.s -dbl 0; place .t.s -x 0 -y 0; update");
    EXPECT_GT(single, 0);  // the borders' GCs
    EXPECT_EQ(taken("square .t.s; place .t.s -x 0 -y 0; update"), single + 1);
    // Turned on later, double-buffering makes the GC then.
    EXPECT_EQ(taken("square .t.s -dbl 0; place .t.s -x 0 -y 0; update; .t.s configure -dbl 1"),
              single + 1);
    EXPECT_EQ(VekLiveGCs(), gcs);
}

TEST_F(SquareTest, GivesEveryResourceBack)
{
    const int gcs = VekLiveGCs();
    const int borders = VekLiveBorders();
    const int colors = VekLiveColors();
    Run("square .t.s -bg #102030 -fg #405060; place .t.s -x 0 -y 0; update");
    EXPECT_GT(VekLiveBorders(), borders);
    Run(".t.s configure -bg #708090 -fg #a0b0c0; update");
    Run("destroy .t.s");
    EXPECT_EQ(VekLiveGCs(), gcs);
    EXPECT_EQ(VekLiveBorders(), borders);
    EXPECT_EQ(VekLiveColors(), colors);
    // The same when the window goes with a failed creation or the command.
    ASSERT_NE(Kel_Eval(interp, "square .t.s -relief nothing"), KEL_OK);
    Run("square .t.s; rename .t.s {}");
    EXPECT_EQ(VekLiveGCs(), gcs);
    EXPECT_EQ(VekLiveBorders(), borders);
    EXPECT_EQ(VekLiveColors(), colors);
}
