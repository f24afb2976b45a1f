// Starting one program: what the child receives, what the parent keeps,
// the search for the program file, the files and pipes handed to children,
// and detached children.
#include "childHandles.h"
#include "kelOS2Process.h"
#include "os2dos.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Identity and descriptor flags of the standard handles ("closed" for one
// that is not open).
std::string DescribeStandardHandles()
{
    std::string text;
    for (int fd = 0; fd < 3; fd++) {
        struct stat st;
        int flags = fcntl(fd, F_GETFD);
        if (flags < 0 || fstat(fd, &st) != 0) {
            text += "closed ";
        } else {
            text += std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
                    std::to_string(flags) + " ";
        }
    }
    return text;
}

// Reads a pipe end until end of file and releases it.
std::string ReadAll(Kel_File readEnd)
{
    int fd = Kel_GetFileInfo(readEnd, nullptr);
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = read(fd, buf, sizeof(buf))) > 0) {
        text.append(buf, static_cast<size_t>(n));
    }
    KelCloseFile(readEnd);
    return text;
}

// A file of the given mode and contents in a fresh directory.
class ScratchDir {
public:
    ScratchDir()
    {
        char pattern[] = "/tmp/kelProcsXXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~ScratchDir() { std::system(("rm -rf " + path_).c_str()); }

    std::string Make(const std::string &name, const std::string &contents, mode_t mode)
    {
        std::string file = path_ + "/" + name;
        int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
        EXPECT_EQ(write(fd, contents.data(), contents.size()),
                  static_cast<ssize_t>(contents.size()));
        close(fd);
        chmod(file.c_str(), mode);
        return file;
    }
    const std::string &Path() const { return path_; }

private:
    std::string path_;
};

class CreateProcessTest : public ::testing::Test {
protected:
    void SetUp() override { interp = Kel_CreateInterp(); }
    void TearDown() override { Kel_DeleteInterp(interp); }

    std::string Result() { return interp->result; }

    // Starts words with the given input and error and its output into a new
    // pipe; returns what it wrote, or the message when the start failed.
    std::string Run(std::vector<std::string> words, Kel_File input, Kel_File error,
                    int *codeOut = nullptr)
    {
        Kel_File readEnd, writeEnd;
        EXPECT_EQ(KelCreatePipe(&readEnd, &writeEnd), 1);
        std::vector<char *> argv;
        for (std::string &word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        int pid = 0;
        int code = KelpCreateProcess(interp, static_cast<int>(words.size()), argv.data(), input,
                                     writeEnd, error, &pid);
        if (codeOut != nullptr) {
            *codeOut = code;
        }
        KelCloseFile(writeEnd);
        std::string output = ReadAll(readEnd);
        if (code != KEL_OK) {
            return Result();
        }
        int status;
        EXPECT_EQ(Kel_WaitPid(pid, &status, 0), pid);
        return output;
    }

    Kel_Interp *interp = nullptr;
};

// Pipe ends and temporary files of the parent never reach a child: it gets
// exactly its three handles, a missing stream being the null device.
TEST_F(CreateProcessTest, ChildReceivesOnlyItsStandardHandles)
{
    Kel_File otherRead, otherWrite;
    ASSERT_EQ(KelCreatePipe(&otherRead, &otherWrite), 1);
    Kel_DString name;
    Kel_DStringInit(&name);
    Kel_File temp = KelCreateTempFile("text\n", &name);
    ASSERT_NE(temp, nullptr);
    std::set<int> before = OpenHandles();

    EXPECT_EQ(Run({KEL_FDLIST}, temp, nullptr), ExpectedChildHandles("0 1 2=null") + "\n");
    EXPECT_EQ(Run({KEL_FDLIST}, nullptr, otherWrite), ExpectedChildHandles("0=null 1 2") + "\n");
    EXPECT_EQ(OpenHandles(), before);

    KelCloseFile(temp);
    KelCloseFile(otherRead);
    KelCloseFile(otherWrite);
    Kel_DStringFree(&name);
}

// The child reads the temporary file from its start, with CRLF line ends.
TEST_F(CreateProcessTest, TemporaryFileAsInput)
{
    Kel_DString name;
    Kel_DStringInit(&name);
    Kel_File temp = KelCreateTempFile("a\nb", &name);
    ASSERT_NE(temp, nullptr);
    std::string dump = Run({"od", "-An", "-c"}, temp, nullptr);
    EXPECT_NE(dump.find("a  \\r  \\n   b"), std::string::npos) << dump;
    KelCloseFile(temp);
    Kel_DStringFree(&name);
}

// Starting children, also failing ones, leaves handles 0, 1 and 2 as they
// were, descriptor flags included; a closed one stays closed.
TEST_F(CreateProcessTest, StandardHandlesAreRestored)
{
    ScratchDir dir;
    std::string script = dir.Make("noInterp", "#!/nonexistent/interpreter\n", 0700);
    fcntl(2, F_SETFD, FD_CLOEXEC);
    std::string before = DescribeStandardHandles();
    EXPECT_EQ(Run({"echo", "hi"}, nullptr, nullptr), "hi\n");
    EXPECT_EQ(DescribeStandardHandles(), before);

    // The spawn itself fails, after the handles were placed.
    int code;
    std::string message = Run({script}, nullptr, nullptr, &code);
    EXPECT_EQ(code, KEL_ERROR);
    EXPECT_EQ(message, "couldn't execute \"" + script + "\": no such file or directory");
    EXPECT_EQ(DescribeStandardHandles(), before);
    fcntl(2, F_SETFD, 0);

    int saved = dup(0);
    close(0);
    std::string output = Run({KEL_FDLIST}, nullptr, nullptr);
    bool stillClosed = fcntl(0, F_GETFD) < 0;
    dup2(saved, 0);
    close(saved);
    EXPECT_EQ(output.rfind("0=null 1 2=null", 0), 0u) << output;
    EXPECT_TRUE(stillClosed);
}

// Up to 255 words reach a child; more fail instead of being dropped.
TEST_F(CreateProcessTest, ArgumentWordLimit)
{
    std::vector<std::string> words(KEL_MAX_CHILD_WORDS, "x");
    words[0] = "echo";
    EXPECT_EQ(Run(words, nullptr, nullptr).size(), 2u * (KEL_MAX_CHILD_WORDS - 1));
    words.push_back("x");
    int code;
    EXPECT_EQ(Run(words, nullptr, nullptr, &code),
              "couldn't execute \"echo\": argument list too long");
    EXPECT_EQ(code, KEL_ERROR);
}

// The program file: the name as given, then with each extension, in the
// current directory and along PATH; only programs are taken.
TEST_F(CreateProcessTest, ProgramSearch)
{
    ScratchDir dir;
    dir.Make("kelProgA.exe", "#!/bin/sh\n", 0700);
    dir.Make("kelProgB", "#!/bin/sh\n", 0600);
    dir.Make("kelProgB.cmd", "#!/bin/sh\n", 0700);
    std::string plain = dir.Make("kelPlain", "text\n", 0644);
    char path[CCHMAXPATH];

    std::string oldPath = getenv("PATH");
    setenv("PATH", (oldPath + ":" + dir.Path()).c_str(), 1);
    EXPECT_EQ(KelOS2SearchProgram(interp, "kelProgA", path), KEL_PROGRAM_OS2);
    EXPECT_EQ(std::string(path), dir.Path() + "/kelProgA.exe");
    // A file that starts with "#!" counts as a program even unexecutable.
    EXPECT_EQ(KelOS2SearchProgram(interp, "kelProgB", path), KEL_PROGRAM_OS2);
    EXPECT_EQ(std::string(path), dir.Path() + "/kelProgB");
    EXPECT_EQ(KelOS2SearchProgram(interp, "sh", path), KEL_PROGRAM_OS2);
    EXPECT_EQ(std::string(path).substr(std::string(path).size() - 3), "/sh");
    setenv("PATH", oldPath.c_str(), 1);

    EXPECT_EQ(KelOS2SearchProgram(interp, "kelProgA", path), KEL_PROGRAM_NONE);
    EXPECT_EQ(Result(), "couldn't execute \"kelProgA\": no such file or directory");
    Kel_ResetResult(interp);
    EXPECT_EQ(KelOS2SearchProgram(interp, plain.c_str(), path), KEL_PROGRAM_NONE);
    EXPECT_EQ(Result(), "couldn't execute \"" + plain + "\": permission denied");
    Kel_ResetResult(interp);
    EXPECT_EQ(KelOS2SearchProgram(interp, dir.Path().c_str(), path), KEL_PROGRAM_NONE);
    EXPECT_EQ(Result().rfind("couldn't execute \"" + dir.Path() + "\": ", 0), 0u);
}

// Files for redirections: what each access word opens and each failure's
// error number.
TEST(RedirectionFiles, OpenModesAndErrors)
{
    ScratchDir dir;
    std::string existing = dir.Make("existing", "abc", 0644);
    std::string readOnly = dir.Make("readOnly", "", 0444);
    Kel_File file = KelOpenFile(existing.c_str(), O_WRONLY | O_CREAT);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(fcntl(Kel_GetFileInfo(file, nullptr), F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(KelSeekFile(file, 0, 2), 3);
    EXPECT_EQ(KelCloseFile(file), 0);

    file = KelOpenFile(existing.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(KelSeekFile(file, 0, 2), 0);
    EXPECT_EQ(KelCloseFile(file), 0);

    struct {
        std::string name;
        int mode;
        int error;
    } failures[] = {
        {dir.Path() + "/missing", O_RDONLY, ENOENT},
        {dir.Path() + "/no/dir/file", O_WRONLY | O_CREAT, ENOENT},
        {existing, O_WRONLY | O_CREAT | O_EXCL, EEXIST},
        {readOnly, O_WRONLY | O_CREAT | O_TRUNC, EACCES},
        {dir.Path(), O_RDONLY, EACCES},
        {existing, 3, EINVAL},
    };
    for (const auto &failure : failures) {
        Kel_SetErrno(0);
        EXPECT_EQ(KelOpenFile(failure.name.c_str(), failure.mode), nullptr) << failure.name;
        EXPECT_EQ(Kel_GetErrno(), failure.error) << failure.name;
    }
}

// Temporary files are new, owner-only, close-on-exec, hold the contents
// with CRLF line ends, and are deleted when released.
TEST(TempFile, CreatedExclusivelyAndDeletedOnRelease)
{
    ScratchDir dir;
    setenv("TMPDIR", dir.Path().c_str(), 1);
    Kel_DString name;
    Kel_DStringInit(&name);
    Kel_File file = KelCreateTempFile("a\nb", &name);
    unsetenv("TMPDIR");
    ASSERT_NE(file, nullptr);
    std::string path = name.text;
    Kel_DStringFree(&name);
    EXPECT_EQ(path.rfind(dir.Path() + "/Kel", 0), 0u) << path;
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    int fd = Kel_GetFileInfo(file, nullptr);
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    char buf[16];
    ssize_t n = read(fd, buf, sizeof(buf));
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "a\r\nb");
    EXPECT_EQ(KelCloseFile(file), 0);
    EXPECT_NE(stat(path.c_str(), &st), 0);
    EXPECT_EQ(errno, ENOENT);
}

// Detached children stay listed while they run and are reaped once ended.
TEST_F(CreateProcessTest, DetachedChildrenAreReaped)
{
    std::vector<std::string> words = {"sleep", "30"};
    std::vector<char *> argv = {words[0].data(), words[1].data(), nullptr};
    int running, ended;
    ASSERT_EQ(KelpCreateProcess(interp, 2, argv.data(), nullptr, nullptr, nullptr, &running),
              KEL_OK);
    std::vector<std::string> trueWords = {"true"};
    std::vector<char *> trueArgv = {trueWords[0].data(), nullptr};
    ASSERT_EQ(KelpCreateProcess(interp, 1, trueArgv.data(), nullptr, nullptr, nullptr, &ended),
              KEL_OK);
    int pids[2] = {running, ended};
    Kel_DetachPids(2, pids);
    // Waits for the short child to end without reaping it, so that the
    // reaping below has an ended child to find however loaded the machine.
    siginfo_t info;
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(ended), &info, WEXITED | WNOWAIT), 0);
    Kel_ReapDetachedProcs();
    int status;
    EXPECT_EQ(Kel_WaitPid(ended, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(Kel_WaitPid(running, &status, WNOHANG), 0);
    kill(running, SIGKILL);
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(running), &info, WEXITED | WNOWAIT), 0);
    Kel_ReapDetachedProcs();
    EXPECT_EQ(Kel_WaitPid(running, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
