// The source and exit commands: script files and the end of the process.
#include "testSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A script file created for one test and removed after it.
class ScriptFile {
public:
    explicit ScriptFile(const std::string &text)
    {
        // mkstemp writes the final name over the X characters, so this must be a writable array
        // and is copied to path_ only afterwards.
        char name[] = "/tmp/kelSourceXXXXXX";
        int fd = mkstemp(name);
        // The ASSERT macros return from the function and cannot be used in a constructor, hence
        // EXPECT.
        EXPECT_GE(fd, 0);
        path_ = name;
        EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
    }
    ~ScriptFile() { unlink(path_.c_str()); }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

class SourceTest : public InterpTest {};

TEST_F(SourceTest, ResultOfLastCommand)
{
    ScriptFile file("set a 1\nset b [expr {$a + 1}]\n");
    ASSERT_EQ(Eval("source " + file.path()), KEL_OK) << Result();
    EXPECT_EQ(Result(), "2");
    // The name of the running script must be cleared again once source has finished.
    EXPECT_EQ(Int()->sourcedFile, nullptr);
}

TEST_F(SourceTest, ReturnAtTopLevelEndsTheFile)
{
    ScriptFile file("set a 1\nreturn 7\nset a 2\n");
    // The return ends only the file: source itself reports KEL_OK, and the third line never
    // changes a.
    ASSERT_EQ(Eval("source " + file.path()), KEL_OK) << Result();
    EXPECT_EQ(Result(), "7");
    EXPECT_EQ(Global("a"), "1");
}

TEST_F(SourceTest, ErrorNamesFileAndLine)
{
    ScriptFile file("set a 1\nset b 2\nerror oops\n");
    ASSERT_EQ(Eval("source " + file.path()), KEL_ERROR);
    EXPECT_EQ(Result(), "oops");
    // The trace grows from the inside out: message, failing command, file with its line, then the
    // source command.
    EXPECT_EQ(Global("errorInfo"), "oops\n    while executing\n\"error oops\"\n    (file \"" +
                                       file.path() + "\" line 3)\n    invoked from within\n\"source " +
                                       file.path() + "\"");
}

using ExitTest = InterpTest;

TEST_F(ExitTest, ExitEndsTheProcessWithTheCode)
{
    // EXPECT_EXIT runs the statement in a child process, so the test itself survives to try the
    // second form.
    EXPECT_EXIT(Eval("exit 3"), ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(Eval("exit"), ::testing::ExitedWithCode(0), "");
}

}  // namespace
