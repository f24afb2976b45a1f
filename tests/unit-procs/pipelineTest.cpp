// Pipelines: what their children receive while other command channels are
// open, and what a failed pipeline leaves behind.
#include "childHandles.h"
#include "kelOS2Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override { interp = Kel_CreateInterp(); }
    void TearDown() override { Kel_DeleteInterp(interp); }

    int Eval(const std::string &script) { return Kel_Eval(interp, script.c_str()); }
    std::string Result() { return interp->result; }

    Kel_Interp *interp = nullptr;
};

// Pipe ends, temporary files, redirection files and the null device of
// other pipelines never reach a child: it gets exactly its three handles.
TEST_F(PipelineTest, ChildReceivesOnlyItsStandardHandles)
{
    ASSERT_EQ(Eval("set keep [open {|cat} w]"), KEL_OK) << Result();
    ASSERT_EQ(Eval("set other [open {|cat} r+]"), KEL_OK) << Result();
    ASSERT_EQ(Eval(std::string("exec ") + KEL_FDLIST + " << text 2> /dev/null"), KEL_OK)
        << Result();
    EXPECT_EQ(Result(), ExpectedChildHandles("0 1 2=null"));
    ASSERT_EQ(Eval(std::string("exec ") + KEL_FDLIST + " < /dev/null | cat"), KEL_OK) << Result();
    EXPECT_EQ(Result(), ExpectedChildHandles("0=null 1 2"));
    EXPECT_EQ(Eval("close $keep; close $other"), KEL_OK) << Result();
}

// A pipeline that fails after starting a process closes every handle it
// opened and detaches the process, which a later pipeline reaps.
TEST_F(PipelineTest, FailedPipelineLeavesNothingBehind)
{
    std::set<int> before = OpenHandles();
    EXPECT_EQ(Eval("exec echo hi | nosuch_program_kel"), KEL_ERROR);
    EXPECT_EQ(Result(), "couldn't execute \"nosuch_program_kel\": no such file or directory");
    EXPECT_EQ(OpenHandles(), before);
    EXPECT_EQ(Eval("exec cat < /dev/null > /nonexistent/dir/x"), KEL_ERROR);
    EXPECT_EQ(OpenHandles(), before);
    EXPECT_EQ(Eval("open {|cat < /dev/null << x} w"), KEL_ERROR);
    EXPECT_EQ(Result(), "can't write input to command: standard input was redirected");
    EXPECT_EQ(OpenHandles(), before);

    usleep(200 * 1000);
    Kel_ReapDetachedProcs();
    int status;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
