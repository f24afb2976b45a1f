// File names at the C level: translation with "~" from HOME, the
// backslash form of the windows rules, extensions, the program name, and
// split and join handing each other their results.
#include "fileTestSupport.h"

#include <cstring>

namespace {

class FileNameTest : public TempTreeTest {
protected:
    // Kel_TranslateFileName's answer, or "<NULL> message".
    std::string Translate(const char *name)
    {
        Kel_DString ds;
        // ds is passed in without being set up, so the translation has to initialize it on success
        // and on failure alike; the free below runs in both cases.
        const char *text = Kel_TranslateFileName(interp, name, &ds);
        // The text is copied at once, because it may lie in ds, which is freed before the method
        // returns.
        std::string result = text != nullptr ? text : "<NULL> " + Result();
        Kel_DStringFree(&ds);
        return result;
    }

    std::vector<std::string> Split(const char *path)
    {
        int argc;
        char **argv;
        Kel_SplitPath(path, &argc, &argv);
        // The elements are copied before the list is freed; the null pointer checked next marks
        // the end of the list.
        std::vector<std::string> elements(argv, argv + argc);
        EXPECT_EQ(argv[argc], nullptr);
        Kel_Free(argv);
        return elements;
    }
};

TEST_F(FileNameTest, TildeExpandsFromHome)
{
    Setting("HOME", "c:\\home");
    EXPECT_EQ(Translate("~/x"), "c:/home/x");
    EXPECT_EQ(Translate("~"), "c:/home");
    // Backslashes become slashes, repeated separators shrink to one and the last one is dropped.
    EXPECT_EQ(Translate("~\\a\\\\b\\"), "c:/home/a/b");
    EXPECT_EQ(Translate("a\\\\b//c/"), "a/b/c");
    // A name directly after "~" stands for that user's home, so HOME is not used and an unknown
    // user is an error.
    EXPECT_EQ(Translate("~bob/x"), "<NULL> user \"bob\" doesn't exist");
    // The slash at the end of HOME is not doubled in the result. Later elements stay as written,
    // including "." and a "~y" that is not at the start.
    Setting("HOME", "/home/kel/");
    EXPECT_EQ(Translate("~/x/./~y"), "/home/kel/x/./~y");
    Setting("HOME", nullptr);
    EXPECT_EQ(Translate("~/x"), "<NULL> couldn't find HOME environment variable to expand path");
    // Only a name that begins with "~" needs HOME, so this one translates without it.
    EXPECT_EQ(Translate("x/~y"), "x/~y");
    // The literal text "(null)" is treated the same as a missing variable.
    Setting("HOME", "(null)");
    EXPECT_EQ(Translate("~"), "<NULL> couldn't find HOME environment variable to expand path");
}

TEST_F(FileNameTest, FailedTranslationLeavesAnEmptyString)
{
    Setting("HOME", nullptr);
    Kel_DString ds;
    // A null interpreter means no message is stored, yet ds must be a valid empty string that can
    // be freed.
    EXPECT_EQ(Kel_TranslateFileName(nullptr, "~/x", &ds), nullptr);
    EXPECT_EQ(ds.length, 0);
    Kel_DStringFree(&ds);
    EXPECT_EQ(Result(), "");
}

TEST_F(FileNameTest, WindowsRulesWriteBackslashes)
{
    // The platform is a global, so it has to be put back before other tests run. The check in
    // between is an EXPECT, which goes on after a failure; an ASSERT would leave the test with the
    // windows rules still set.
    int saved = kelPlatform;
    kelPlatform = KEL_PLATFORM_WINDOWS;
    EXPECT_EQ(Translate("c:/a//b"), "c:\\a\\b");
    kelPlatform = saved;
    EXPECT_EQ(Translate("c:/a//b"), "c:/a/b");
}

TEST_F(FileNameTest, Extensions)
{
    struct Case {
        const char *name;
        const char *extension;
    } cases[] = {{"a.b", ".b"},      {"a..b", "..b"},  {".profile", ".profile"}, {"a.b/c", nullptr},
                 {"a.b\\c", nullptr}, {"c:x.y", ".y"}, {"a.b:c", nullptr},       {"abc", nullptr},
                 {"d/x.tar.gz", ".gz"}};
    // The extension starts at the last dot of the last element, and a run of dots belongs to it as
    // a whole: "a..b" gives "..b". A slash, backslash or colon starts a new element, so "a.b/c"
    // has none.
    for (const Case &c : cases) {
        const char *got = KelGetExtension(c.name);
        if (c.extension == nullptr) {
            EXPECT_EQ(got, nullptr) << c.name;
        } else {
            EXPECT_STREQ(got, c.extension) << c.name;
        }
    }
}

TEST_F(FileNameTest, ExecutableNameKeepsSlashes)
{
    // Backslashes are turned into slashes, a relative name is kept as given, and a null name
    // clears the stored one.
    Kel_FindExecutable("C:\\kel\\bin\\kelsh76.exe");
    EXPECT_STREQ(kelExecutableName, "C:/kel/bin/kelsh76.exe");
    Kel_FindExecutable("relative");
    EXPECT_STREQ(kelExecutableName, "relative");
    Kel_FindExecutable(nullptr);
    EXPECT_EQ(kelExecutableName, nullptr);
}

// Whatever split gives, join puts back into one name that splits the same.
TEST_F(FileNameTest, JoinUndoesSplit)
{
    const char *paths[] = {"c:\\a\\\\b\\", "a/~b/c", "//srv/share/x", "c:x/y", "/~x", "~/a/~b",
                           "a/../b", "\\\\srv", "//srv/", "c:", "./~a"};
    for (const char *path : paths) {
        std::vector<std::string> elements = Split(path);
        // This list borrows the text of elements, so that vector must stay unchanged until the
        // join is done.
        std::vector<const char *> argv;
        for (const std::string &e : elements) {
            argv.push_back(e.c_str());
        }
        Kel_DString joined;
        Kel_DStringInit(&joined);
        Kel_JoinPath(static_cast<int>(argv.size()), argv.data(), &joined);
        // The elements are compared, not the text, because the joined name may use other
        // separators than the original: "c:\a\\b\" does not come back letter for letter.
        EXPECT_EQ(Split(joined.text), elements) << path << " -> " << joined.text;
        Kel_DStringFree(&joined);
    }
}

TEST_F(FileNameTest, JoinAppendsToWhatTheStringHolds)
{
    Kel_DString ds;
    Kel_DStringInit(&ds);
    Kel_DStringAppend(&ds, "keep:", -1);
    const char *argv[] = {"a", "c:/b", "d"};
    // The absolute "c:/b" discards the "a" before it, but not "keep:", which was in the string
    // before the call.
    EXPECT_STREQ(Kel_JoinPath(3, argv, &ds), "keep:c:/b/d");
    Kel_DStringFree(&ds);
}

}  // namespace
