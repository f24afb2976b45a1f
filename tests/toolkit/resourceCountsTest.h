// resourceCountsTest.h -- a fixture for tests that a widget gives every
// resource back.
//
// ResourceCountsTest notes the live counts of colours, borders, fonts, GCs,
// bitmaps and cursors when a test starts (with the test commands loaded);
// ExpectCountsBack checks that they are the same again.
#ifndef RESOURCECOUNTSTEST_H
#define RESOURCECOUNTSTEST_H

#include "vekTest.h"
#include "vekTestCmds.h"

#include "vekResource.h"

#include <string>

class ResourceCountsTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        VekTestCmdsInit(interp);
        colors = VekLiveColors();
        borders = VekLiveBorders();
        fonts = VekLiveFonts();
        gcs = VekLiveGCs();
        bitmaps = VekLiveBitmaps();
        cursors = VekLiveCursors();
    }

    // Runs a script that must succeed.
    void Eval(const std::string &script)
    {
        EXPECT_EQ(Kel_Eval(interp, script.c_str()), KEL_OK) << script << ": " << interp->result;
    }

    // Every count is back to what it was when the test started.
    void ExpectCountsBack()
    {
        EXPECT_EQ(VekLiveColors(), colors);
        EXPECT_EQ(VekLiveBorders(), borders);
        EXPECT_EQ(VekLiveFonts(), fonts);
        EXPECT_EQ(VekLiveGCs(), gcs);
        EXPECT_EQ(VekLiveBitmaps(), bitmaps);
        EXPECT_EQ(VekLiveCursors(), cursors);
    }

    int colors = 0, borders = 0, fonts = 0, gcs = 0, bitmaps = 0, cursors = 0;
};

#endif
