// The native dialogs answered through the host's scripted input: the file
// dialogs in their initial directory (with or without a drive, which stays
// current afterwards), the name they suggest from -initialfile and
// -defaultextension, the patterns and type names made from file types, and
// the message box's default button.
#include "vekTest.h"

#include "os2view.h"
#include "vekOS2Dialog.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Runs the native dialog commands as scripts and checks their results against files in a temporary
// directory that is made afresh for each test. A test first hands the host its input through
// HostInputScript, then evaluates the command, so that the answer is waiting when the dialog asks
// for it. The current directory belongs to the whole process and the dialogs may change it, so the
// fixture remembers where it began and returns there at the end. The later tests call the file
// type and error helpers directly, without showing a dialog.
class DialogTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        // mkdtemp writes the unique name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/vekdialogXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        for (const char *name : {"a.txt", "b.doc", "plain"}) {
            std::ofstream(dir + "/" + name) << "x";
        }
        // The dot in the directory's name matters: the save test uses it to show that a dot before
        // the last slash is not taken for an extension.
        ASSERT_EQ(mkdir((dir + "/sub.d").c_str(), 0700), 0);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        startDir = cwd;
    }
    void TearDown() override
    {
        // Leave the temporary directory before it is removed, and give the next test the current
        // directory this one started with.
        ASSERT_EQ(chdir(startDir.c_str()), 0);
        for (const char *name : {"a.txt", "b.doc", "plain", "sub.d"}) {
            // remove() deletes an empty directory as well as a file, so sub.d can stand in the
            // same list. The rmdir below succeeds only once all four are gone.
            remove((dir + "/" + name).c_str());
        }
        rmdir(dir.c_str());
        VekTest::TearDown();
    }
    std::string Eval(const std::string &script, int expected = KEL_OK)
    {
        // Kel_Eval is given a modifiable buffer, so the script is copied rather than passed from
        // the const string.
        std::string copy = script;
        int code = Kel_Eval(interp, copy.data());
        EXPECT_EQ(code, expected) << script << ": " << interp->result;
        return interp->result;
    }
    static std::string CurrentDir()
    {
        char cwd[4096];
        // A failed getcwd gives an empty string, which makes the caller's comparison fail instead
        // of reading a null pointer.
        return getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
    }

    // An absolute path with forward slashes and no drive; the dialogs' results are expected to put
    // "C:" before it.
    std::string dir;
    std::string startDir;
};

TEST_F(DialogTest, OpenTakesAFileOfItsInitialDirectoryWhichStaysCurrent)
{
    // Without a drive, or with one in either case, the result must begin with a capital "C:".
    for (const std::string &initial : {dir, "C:" + dir, "c:" + dir}) {
        // Each round starts elsewhere, or the directory left current by the round before would let
        // a dialog that ignores -initialdir pass.
        ASSERT_EQ(chdir(startDir.c_str()), 0);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(HostInputScript("answer b.doc\n"));
        EXPECT_EQ(Eval("vek_getOpenFile -title Pick -initialdir " + initial), "C:" + dir + "/b.doc")
            << initial;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("file dialog \"Pick\""), std::string::npos) << log;
        EXPECT_EQ(CurrentDir(), dir) << initial;
    }
}

TEST_F(DialogTest, AnInitialDirectoryThatIsNoneChangesNothing)
{
    // Here the test starts in dir itself, so both a move to another place and a return to startDir
    // would show.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // A path that does not exist, a drive without a directory, and a relative name that SetUp did
    // not make.
    for (const char *initial : {"/no/such/place", "C:", "x"}) {
        ASSERT_TRUE(HostInputScript("answer cancel\n"));
        EXPECT_EQ(Eval(std::string("vek_getOpenFile -initialdir ") + initial), "") << initial;
        EXPECT_EQ(CurrentDir(), dir) << initial;
    }
}

TEST_F(DialogTest, SaveSuggestsTheInitialFileWithTheDefaultExtension)
{
    // The options work in the order given: the extension is added to a name already read, so
    // "report" then ".txt" gives "report.txt", while the reverse order leaves "report". A name
    // with an extension keeps it, and -filetypes alone adds none.
    struct {
        const char *options;
        const char *suggested;
    } cases[] = {
        {"-initialfile report -defaultextension .txt", "report.txt"},
        {"-defaultextension .txt -initialfile report", "report"},
        {"-initialfile report.doc -defaultextension .txt", "report.doc"},
        {"-initialfile sub.d/report -defaultextension .txt", "sub.d/report.txt"},
        {"-filetypes {{Text .txt}} -initialfile new", "new"},
    };
    for (const auto &c : cases) {
        // Enter takes the name the dialog shows.
        ASSERT_TRUE(HostInputScript("key enter\n"));
        EXPECT_EQ(Eval("vek_getSaveFile -initialdir " + dir + " " + c.options),
                  "C:" + dir + "/" + c.suggested)
            << c.options;
    }
}

TEST_F(DialogTest, FileTypesGiveTheTypeNamesAndTheDistinctPatterns)
{
    // In the first row "Text" comes twice but is listed once, and its repeated .txt adds no second
    // pattern; "*" turns into "*.*". With no types the pattern is "*.*" and there are no names. In
    // the last row the file name already in fullFile is kept, and only the type names are set.
    struct {
        const char *initial;  // fullFile before the types
        const char *types;
        const char *fullFile;
        std::vector<std::string> names;
    } cases[] = {
        {"", "{Text {.txt .doc}} {Text .txt} {All *}", "*.txt;*.doc;*.*", {"Text", "All"}},
        // "*.c" ends "*a*.c" yet is a pattern of its own.
        {"", "{Code {a*.c *.c}}", "*a*.c;*.c", {"Code"}},
        {"", "", "*.*", {}},
        {"report", "{Text .txt}", "report", {"Text"}},
    };
    for (const auto &c : cases) {
        VekOS2FileDialog dialog = {};
        dialog.fullFile = c.initial;
        FileFilterSet filters;
        VekInitFileFilters(&filters);
        ASSERT_EQ(VekOS2SetFileFilters(interp, &dialog, c.types, &filters), KEL_OK) << c.types;
        EXPECT_EQ(dialog.fullFile, c.fullFile) << c.types;
        std::vector<std::string> names;
        // The list ends with a null pointer, and is itself null when there are no types, hence
        // both tests.
        for (PSZ *p = dialog.fdlg.papszITypeList; p != nullptr && *p != nullptr; p++) {
            names.push_back(*p);
        }
        EXPECT_EQ(names, c.names) << c.types;
        VekFreeFileFilters(&filters);
    }
}

TEST_F(DialogTest, PatternsBeyondTheFileFieldAreLeftOut)
{
    // One type with the extensions .e0 to .e99. Joined by semicolons, the patterns would take 589
    // characters: 10 of 4, 90 of 5, and 99 separators.
    std::string types = "{Many {";
    for (int i = 0; i < 100; i++) {
        types += " .e" + std::to_string(i);
    }
    types += "}}";
    VekOS2FileDialog dialog = {};
    FileFilterSet filters;
    VekInitFileFilters(&filters);
    ASSERT_EQ(VekOS2SetFileFilters(interp, &dialog, types.c_str(), &filters), KEL_OK);
    // Strictly less, so that the terminating null still fits in the field.
    EXPECT_LT(dialog.fullFile.size(), sizeof(dialog.fdlg.szFullFile));
    EXPECT_EQ(dialog.fullFile.substr(0, 12), "*.e0;*.e1;*.");
    EXPECT_NE(dialog.fullFile.back(), ';');
    // Whatever follows the last semicolon must start a pattern of its own.
    size_t last = dialog.fullFile.rfind(';');
    EXPECT_EQ(dialog.fullFile[last + 1], '*') << "only whole patterns";
    VekFreeFileFilters(&filters);
}

TEST_F(DialogTest, ADialogThatFailsSaysWhy)
{
    EXPECT_EQ(VekOS2DialogError(interp, 0), KEL_OK);
    EXPECT_STREQ(interp->result, "");
    // The code appears in the message in hexadecimal without a prefix: 0x11001 reads "11001".
    EXPECT_EQ(VekOS2DialogError(interp, 0x11001), KEL_ERROR);
    EXPECT_STREQ(interp->result, "OS/2 internal error: unknown error, 11001");
}

TEST_F(DialogTest, TheDefaultButtonIsTheOneEnterPresses)
{
    // With no -default, Enter presses the first button, here "yes". The other rows name a middle
    // or last button, or the first one explicitly.
    struct {
        const char *options;
        const char *answer;
    } cases[] = {
        {"-type yesno", "yes"},
        {"-type yesno -default no", "no"},
        {"-type abortretryignore -default ignore", "ignore"},
        {"-type yesnocancel -default yes", "yes"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(HostInputScript("key enter\n"));
        EXPECT_EQ(Eval(std::string("vek_messageBox ") + c.options), c.answer) << c.options;
    }
}

}  // namespace
