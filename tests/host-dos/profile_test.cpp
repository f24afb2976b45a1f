// The user profile: round trips of any bytes, removal, hand-written files
// and where the file lives.
#include "tempdir.h"

#include <cstring>

namespace {

class Profile : public TempDir {
protected:
    void SetUp() override
    {
        // The base goes first, so the test directory is set up before path is used to name a file
        // in it.
        TempDir::SetUp();
        setting("OS2HOST_PROFILE", path("user.ini"));
    }

    BOOL put(const char *app, const char *key, const std::string &value)
    {
        // The length excludes a terminator, so zero bytes inside the value count and an empty
        // value has length 0. Its pointer is still not null, which matters because a null value
        // removes the key.
        return PrfWriteProfileData(HINI_USERPROFILE, app, key, value.data(), static_cast<ULONG>(value.size()));
    }

    /* The value of a key, or "<none>" when the query fails. */
    std::string get(const char *app, const char *key, ULONG size = 260)
    {
        std::string buf(size, '\0');
        // Goes in as the size of the buffer and comes back as the length of the value, which then
        // trims the string.
        ULONG len = size;
        if (!PrfQueryProfileData(HINI_USERPROFILE, app, key, buf.data(), &len))
            return "<none>";
        return buf.substr(0, len);
    }
};

TEST_F(Profile, ValuesRoundTrip)
{
    EXPECT_EQ(get("Kel 7.6", "KEL_LIBRARY"), "<none>") << "no file yet";
    ASSERT_TRUE(put("Kel 7.6", "KEL_LIBRARY", "/usr/local"));
    EXPECT_EQ(get("Kel 7.6", "KEL_LIBRARY"), "/usr/local");
    ASSERT_TRUE(put("Kel 7.6", "KEL_LIBRARY", "C:\\kel"));
    ASSERT_TRUE(put("Kel 7.6", "OTHER", ""));
    ASSERT_TRUE(put("Second", "KEL_LIBRARY", "2"));
    EXPECT_EQ(get("Kel 7.6", "KEL_LIBRARY"), "C:\\kel");
    EXPECT_EQ(get("Kel 7.6", "OTHER"), "");
    EXPECT_EQ(get("Second", "KEL_LIBRARY"), "2");
    EXPECT_EQ(get("Kel 7.6", "missing"), "<none>");
    EXPECT_EQ(get("missing", "KEL_LIBRARY"), "<none>");
}

TEST_F(Profile, AnyBytesInNamesAndValues)
{
    const char raw[] = "\0 lead\ttab\nline\r\\x41=]\x7f\xff trail ";
    // The length is given because the value begins with a zero byte and would otherwise be empty.
    // One is taken off for the literal's own terminator.
    const std::string value(raw, sizeof raw - 1);
    const char *odd[] = {"]bracket[", "#hash", " blank ", "eq=uals", "back\\slash", "new\nline"};
    // All entries are written before the first is read, so each must also survive the file being
    // rewritten for the later ones. The value holds the literal text \x41, which must not come
    // back as the letter A.
    for (const char *name : odd) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(put(name, name, value));
    }
    for (const char *name : odd) {
        SCOPED_TRACE(name);
        EXPECT_EQ(get(name, name), value);
    }
    // Unescaped, these names would look like a section heading and a comment in the file.
    ASSERT_TRUE(put("[app]", ";key", "x"));
    EXPECT_EQ(get("[app]", ";key"), "x");
}

TEST_F(Profile, ValueLargerThanTheBufferFailsWithoutWriting)
{
    ASSERT_TRUE(put("A", "K", "0123456789"));
    char buf[4] = {'a', 'b', 'c', 'd'};
    ULONG len = sizeof buf;
    // Ten bytes do not fit into four. The call fails as a whole, with no partial copy and without
    // reporting the needed length.
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "A", "K", buf, &len));
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(std::string(buf, 4), "abcd");
    // A buffer of exactly the value's size is enough, so no room for a terminator is required.
    EXPECT_EQ(get("A", "K", 10), "0123456789");
}

TEST_F(Profile, RemovingKeysAndApplications)
{
    ASSERT_TRUE(put("A", "K1", "1"));
    ASSERT_TRUE(put("A", "K2", "2"));
    ASSERT_TRUE(put("B", "K1", "b"));
    // A null value removes one key. A null key, used further down, removes the application with
    // all its keys.
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "A", "K1", nullptr, 0));
    EXPECT_EQ(get("A", "K1"), "<none>");
    EXPECT_EQ(get("A", "K2"), "2");
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "A", nullptr, nullptr, 0));
    EXPECT_EQ(get("A", "K2"), "<none>");
    EXPECT_EQ(get("B", "K1"), "b");
    // Removing what is not there counts as success.
    EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Nothing", nullptr, nullptr, 0));
}

TEST_F(Profile, HandWrittenFilesAreRead)
{
    // Covers what the writer would not produce: both line endings, blanks around names and values,
    // comments, and lines that are no entry. In the file the path has single backslashes, and
    // since \k and \l are no escapes they stay as they are, while \x20 keeps blanks that trimming
    // would remove.
    write("user.ini", "# written by hand\r\n"
                      "loose=ignored before any section\r\n"
                      "[ Kel 7.6 ]\r\n"
                      "  KEL_LIBRARY =  C:\\kel\\lib  \r\n"
                      "; a comment\r\n"
                      "no equals sign\r\n"
                      "\r\n"
                      "[Other]\n"
                      "spaced=\\x20x\\x20\n");
    EXPECT_EQ(get("Kel 7.6", "KEL_LIBRARY"), "C:\\kel\\lib");
    EXPECT_EQ(get("Other", "spaced"), " x ");
    // An entry before the first heading belongs to no application, and so not to the one that
    // follows.
    EXPECT_EQ(get("Kel 7.6", "loose"), "<none>");
    ASSERT_TRUE(put("Other", "added", "y"));
    EXPECT_EQ(get("Kel 7.6", "KEL_LIBRARY"), "C:\\kel\\lib") << "rewriting keeps the other entries";
}

TEST_F(Profile, DefaultFileIsUnderTheHomeDirectory)
{
    // Undoes what SetUp set, so that the place is derived from HOME.
    setting("OS2HOST_PROFILE", nullptr);
    setting("HOME", path("home"));
    // Only the home directory is made here, so .os2host must be created by the write.
    mkdirs("home");
    ASSERT_TRUE(put("A", "K", "v"));
    struct stat st;
    ASSERT_EQ(stat(path("home/.os2host/profile.ini").c_str(), &st), 0);
    // 077 covers all permissions of group and others.
    EXPECT_EQ(st.st_mode & 077, 0u) << "the profile is private to its user";
    EXPECT_EQ(get("A", "K"), "v");
    EXPECT_FALSE(exists("user.ini"));
}

TEST_F(Profile, OnlyTheUserProfileExists)
{
    ULONG len = 4;
    char buf[4];
    // 1 stands for a profile handle other than the user's; both writing and reading through it
    // fail.
    EXPECT_FALSE(PrfWriteProfileData(1, "A", "K", "v", 1));
    EXPECT_FALSE(PrfQueryProfileData(1, "A", "K", buf, &len));
    // A null name removes entries when writing, but a query needs both names.
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, nullptr, "K", buf, &len));
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "A", nullptr, buf, &len));
    setting("OS2HOST_PROFILE", path("nodir/user.ini"));
    EXPECT_FALSE(put("A", "K", "v")) << "the file's directory must exist";
}

}  // namespace
