// The photo format registry: which format a file, a data string or a write
// gets, selected by the format text or by the formats' match procedures,
// and the messages when none fits.  The test registers formats of its own
// whose names no built-in format begins.
#include "vekTest.h"

#include "vekPhotoInt.h"

#include <cstdio>
#include <string>

namespace {

// Matches files and strings that begin with the format's two-letter tag;
// reports the size 0 x 7 so that the raising to 1 shows.
int FileMatchQA(FILE *f, char *, char *, int *widthPtr, int *heightPtr)
{
    char head[2];
    // A file shorter than two bytes fails on the count, so head is compared only once it is
    // filled. The match leaves the stream two bytes further on, which gives the rewind checked in
    // FileFormat something to undo.
    if (fread(head, 1, 2, f) != 2 || head[0] != 'Q' || head[1] != 'A') {
        return 0;
    }
    *widthPtr = 0;
    *heightPtr = 7;
    return 1;
}

// The size is written whether or not the tag fits, so only the return value tells a match. For an
// empty string the first comparison fails and string[1] is not read.
int StringMatchQB(char *string, char *, int *widthPtr, int *heightPtr)
{
    *widthPtr = 3;
    *heightPtr = 4;
    return string[0] == 'Q' && string[1] == 'B';
}

// Stores nothing: the tests only look the writer up, and having this procedure is what makes QUUXB
// a format that can write.
int WriteQB(Kel_Interp *, char *, char *, Vek_PhotoImageBlock *)
{
    return KEL_OK;
}

class FormatTest : public VekTest {
protected:
    void SetUp() override
    {
        // One flag serves the whole process, so a later test of this fixture does not register the
        // two formats again.
        static bool registered = false;
        if (!registered) {
            // QUUXA reads files only, QUUXB strings only and writes.
            Vek_PhotoImageFormat a = {};
            a.name = "QUUXA";
            a.fileMatchProc = FileMatchQA;
            Vek_CreatePhotoImageFormat(&a);
            // The tests still look for QUUXA after this change, and the struct itself is gone when
            // the block ends. Both need the registry to hold its own copy of what it was given.
            a.name = "changed after registering";
            Vek_PhotoImageFormat b = {};
            b.name = "QUUXB";
            b.stringMatchProc = StringMatchQB;
            b.fileWriteProc = WriteQB;
            Vek_CreatePhotoImageFormat(&b);
            registered = true;
        }
        VekTest::SetUp();
        f = tmpfile();
        ASSERT_NE(f, nullptr);
    }

    void TearDown() override
    {
        fclose(f);
        VekTest::TearDown();
    }

    // The file's contents become text; then FindFileFormat on it.
    std::string FileFormat(const std::string &text, const char *format)
    {
        // The stream of SetUp or of an earlier call is replaced here; TearDown closes the last
        // one.
        fclose(f);
        f = tmpfile();
        // The position is left at the end of the text, so FindFileFormat has to go back to the
        // start by itself before a match procedure can see the tag.
        fwrite(text.data(), 1, text.size(), f);
        Kel_ResetResult(interp);
        Vek_PhotoImageFormat *found = nullptr;
        // No match procedure here reports -5, so a size left by an earlier lookup cannot pass for
        // a fresh one.
        width = height = -5;
        // The lookup takes a writable char pointer, hence the copy. A null format is handed on as
        // null, which asks for matching by content, and not as an empty text.
        std::string formatCopy = format ? format : "";
        if (FindFileFormat(interp, f, const_cast<char *>("pic.x"),
                           format ? formatCopy.data() : nullptr, &found, &width,
                           &height) != KEL_OK) {
            return "error: " + std::string(interp->result);
        }
        EXPECT_EQ(ftell(f), 0) << "the stream is rewound after the match";
        return found->name;
    }

    std::string StringFormat(const char *data, const char *format)
    {
        Kel_ResetResult(interp);
        Vek_PhotoImageFormat *found = nullptr;
        std::string dataCopy = data, formatCopy = format ? format : "";
        if (FindStringFormat(interp, dataCopy.data(), format ? formatCopy.data() : nullptr,
                             &found, &width, &height) != KEL_OK) {
            return "error: " + std::string(interp->result);
        }
        return found->name;
    }

    std::string WriteFormat(const char *format)
    {
        Kel_ResetResult(interp);
        std::string formatCopy = format ? format : "";
        // Unlike the other two lookups this one returns the format itself, and null with the
        // message in the interpreter when there is none.
        Vek_PhotoImageFormat *found =
            FindWriteFormat(interp, format ? formatCopy.data() : nullptr);
        return found ? found->name : "error: " + std::string(interp->result);
    }

    FILE *f = nullptr;
    int width = 0, height = 0;
};

TEST_F(FormatTest, FilesFindTheirFormat)
{
    // QUUXA reports 0 x 7: the width is raised to 1 and the height stays 7.
    EXPECT_EQ(FileFormat("QA rest", nullptr), "QUUXA");
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 7);
    // The name is compared without regard to case and words after it are ignored, but it must be
    // whole: "quux" below selects neither format.
    EXPECT_EQ(FileFormat("QA", "quuxa"), "QUUXA");
    EXPECT_EQ(FileFormat("QA", "QuuxA and more words"), "QUUXA");
    EXPECT_EQ(FileFormat("ZZ", nullptr),
              "error: couldn't recognize data in image file \"pic.x\"");
    EXPECT_EQ(FileFormat("ZZ", "quuxa"),
              "error: couldn't recognize data in image file \"pic.x\"");
    EXPECT_EQ(FileFormat("QA", "quux"), "error: image file format \"quux\" is not supported");
    // QUUXB has no file match procedure, so naming it fails for that reason, even though the
    // contents would suit QUUXA.
    EXPECT_EQ(FileFormat("QA", "quuxb"), "error: -file option isn't supported for quuxb images");
}

TEST_F(FormatTest, StringsFindTheirFormat)
{
    EXPECT_EQ(StringFormat("QB...", nullptr), "QUUXB");
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(StringFormat("QB", "quuxb"), "QUUXB");
    EXPECT_EQ(StringFormat("ZZ", nullptr), "error: couldn't recognize image data");
    EXPECT_EQ(StringFormat("ZZ", "quuxb"), "error: couldn't recognize image data");
    EXPECT_EQ(StringFormat("QB", "qu"), "error: image format \"qu\" is not supported");
    EXPECT_EQ(StringFormat("QB", "quuxa"), "error: -data option isn't supported for quuxa images");
}

TEST_F(FormatTest, WritingTakesTheFirstWriter)
{
    // Which writer comes first depends on the formats registered, so the test only asks that the
    // answer does not begin with "error".
    EXPECT_NE(WriteFormat(nullptr).rfind("error", 0), 0u);
    EXPECT_EQ(WriteFormat("QUUXB"), "QUUXB");
    // A registered format without a write procedure and a name nobody registered get different
    // messages.
    EXPECT_EQ(WriteFormat("quuxa"), "error: image file format \"quuxa\" has no file writing capability");
    EXPECT_EQ(WriteFormat("xyz"), "error: image file format \"xyz\" is unknown");
}

}  // namespace
