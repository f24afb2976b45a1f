// vekTestMain.cpp -- the main routine of the toolkit's C-level tests: the
// headless desktop first, then GoogleTest.
#include "vekHeadless.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    VekRequireHeadless(argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
