// Listing directories with patterns: matching, attributes, packing several
// entries per call, and search handles.
#include "tempdir.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>

namespace {

using Names = std::set<std::string>;

// Fills a directory with names that differ in case, dots and extension, plus a read-only file and
// a subdirectory, and searches it. list() gathers a whole search one entry at a time, while
// entries() takes apart a buffer that holds several. Names are compared as sets, because directory
// order is not fixed.
class Find : public TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        for (const char *name : {"a.txt", "b.TXT", "abc", "a.b.c", ".hidden", "foo", "foo.c"})
            write(name, name);
        write("ro", "x", 0444);
        mkdirs("sub");
    }

    /* Every name a search yields, one entry per call. */
    APIRET list(const std::string &spec, ULONG attr, Names &names)
    {
        names.clear();
        FILEFINDBUF3 buf;
        // HDIR_CREATE asks for a new search handle, which the call stores here when it succeeds.
        HDIR h = HDIR_CREATE;
        ULONG count = 1;
        APIRET rc = DosFindFirst(spec.c_str(), &h, attr, &buf, sizeof buf, &count, FIL_STANDARD);
        if (rc) {
            EXPECT_EQ(h, HDIR_CREATE) << "a failed search makes no handle";
            return rc;
        }
        do {
            EXPECT_EQ(count, 1u);
            EXPECT_EQ(buf.cchName, std::strlen(buf.achName));
            names.insert(buf.achName);
            // count goes in as the most entries wanted and comes out as the number returned, so it
            // is set again before each call.
            count = 1;
        } while ((rc = DosFindNext(h, &buf, sizeof buf, &count)) == NO_ERROR);
        EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
        EXPECT_EQ(DosFindClose(h), NO_ERROR);
        return NO_ERROR;
    }

    /* Walks the packed entries of one buffer. */
    static std::vector<const FILEFINDBUF3 *> entries(const char *buf, ULONG count)
    {
        std::vector<const FILEFINDBUF3 *> out;
        const char *p = buf;
        for (ULONG i = 0; i < count; ++i) {
            auto *e = reinterpret_cast<const FILEFINDBUF3 *>(p);
            out.push_back(e);
            // Offset 0 marks the last entry and may appear nowhere else, or a walk would stop
            // early or run on.
            EXPECT_EQ(e->oNextEntryOffset == 0, i + 1 == count);
            // Entries start on 4-byte boundaries, which keeps the ULONG fields of the next one
            // aligned.
            EXPECT_EQ(e->oNextEntryOffset % 4, 0u);
            p += e->oNextEntryOffset;
        }
        return out;
    }
};

struct PatternCase {
    const char *pattern;
    ULONG attr;
    Names expected;  // empty: ERROR_NO_MORE_FILES
};

TEST_F(Find, PatternsMatchNames)
{
    const Names files {"a.txt", "b.TXT", "abc", "a.b.c", ".hidden", "foo", "foo.c", "ro"};
    Names withDirs = files;
    // Asking for FILE_DIRECTORY adds directories to the ordinary files and does not replace them;
    // "." and ".." come with them.
    withDirs.insert({".", "..", "sub"});
    // Matching is case-sensitive, so *.txt misses b.TXT. An extension pattern also takes names
    // without a dot: *.* finds abc and foo.* finds foo. A question mark stands for one character,
    // so a?c finds abc but not a.b.c.
    const PatternCase cases[] = {
        {"*", FILE_NORMAL, files},
        {"*", FILE_DIRECTORY, withDirs},
        {"*.*", FILE_NORMAL, files},
        {"*.*", FILE_DIRECTORY, withDirs},
        {"*.txt", FILE_NORMAL, {"a.txt"}},
        {"*.TXT", FILE_NORMAL, {"b.TXT"}},
        {"a?c", FILE_NORMAL, {"abc"}},
        {"a*c", FILE_NORMAL, {"abc", "a.b.c"}},
        {"foo.*", FILE_NORMAL, {"foo", "foo.c"}},
        {"*o", FILE_NORMAL, {"foo", "ro"}},
        {"abc", FILE_NORMAL, {"abc"}},
        {"sub", FILE_DIRECTORY, {"sub"}},
        {"sub", FILE_NORMAL, {}},
        {"nomatch*", FILE_DIRECTORY, {}},
        {"nosuchname", FILE_NORMAL, {}},
    };
    for (const PatternCase &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " attr " + std::to_string(c.attr));
        Names names;
        APIRET rc = list(path(c.pattern), c.attr, names);
        // A search that matches nothing fails at the first call, even for a plain name whose
        // directory exists.
        EXPECT_EQ(rc, c.expected.empty() ? ERROR_NO_MORE_FILES : NO_ERROR);
        EXPECT_EQ(names, c.expected);
    }
}

TEST_F(Find, OS2NamesAndRelativeNames)
{
    Names names;
    std::string spec = "C:" + dir + "\\a?c";
    // Turns the slashes inside dir as well, so that the name has backslashes only.
    std::replace(spec.begin(), spec.end(), '/', '\\');
    ASSERT_EQ(list(spec, FILE_NORMAL, names), NO_ERROR);
    EXPECT_EQ(names, Names {"abc"});
    std::filesystem::current_path(dir);
    ASSERT_EQ(list("foo*", FILE_NORMAL, names), NO_ERROR);
    EXPECT_EQ(names, (Names {"foo", "foo.c"}));
}

TEST_F(Find, MissingDirectoryIsPathNotFound)
{
    Names names;
    EXPECT_EQ(list(path("nodir/*"), FILE_NORMAL, names), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(list(path("nodir/x"), FILE_NORMAL, names), ERROR_PATH_NOT_FOUND);
    // abc is a file, and searching below it counts as a missing directory.
    EXPECT_EQ(list(path("abc/*"), FILE_NORMAL, names), ERROR_PATH_NOT_FOUND);
}

TEST_F(Find, EntriesCarryAttributesAndFollowLinks)
{
    ASSERT_EQ(symlink("sub", path("linkdir").c_str()), 0);
    // entries() reads structures straight out of this buffer, so it needs their alignment.
    alignas(4) char buf[4096];
    HDIR h = HDIR_CREATE;
    ULONG count = 100;
    ASSERT_EQ(DosFindFirst(path("*").c_str(), &h, FILE_DIRECTORY, buf, sizeof buf, &count, FIL_STANDARD), NO_ERROR);
    std::map<std::string, ULONG> attrs;
    for (const FILEFINDBUF3 *e : entries(buf, count))
        attrs[e->achName] = e->attrFile;
    // Eight files, sub, linkdir, "." and ".." make 12.
    EXPECT_EQ(attrs.size(), 12u) << "everything fits into one call";
    EXPECT_EQ(attrs["sub"], ULONG(FILE_DIRECTORY));
    EXPECT_EQ(attrs["linkdir"], ULONG(FILE_DIRECTORY)) << "listings follow links";
    EXPECT_EQ(attrs["ro"], ULONG(FILE_READONLY));
    EXPECT_EQ(attrs["abc"], ULONG(FILE_NORMAL));
    count = 100;
    EXPECT_EQ(DosFindNext(h, buf, sizeof buf, &count), ERROR_NO_MORE_FILES);
    EXPECT_EQ(DosFindClose(h), NO_ERROR);
}

TEST_F(Find, AnEntryThatDoesNotFitComesWithTheNextCall)
{
    // Room for one short entry only: every call returns one, none is lost.
    const ULONG cb = offsetof(FILEFINDBUF3, achName) + 8;
    // The longest name, .hidden, takes 8 bytes with its NUL and just fits, while a second entry
    // has no room for its fixed fields.
    alignas(4) char buf[cb];
    HDIR h = HDIR_CREATE;
    ULONG count = 10;
    Names names;
    APIRET rc = DosFindFirst(path("*").c_str(), &h, FILE_NORMAL, buf, cb, &count, FIL_STANDARD);
    while (rc == NO_ERROR) {
        // Up to ten entries are asked for, so the size of the buffer is what limits each call to
        // one.
        EXPECT_EQ(count, 1u);
        names.insert(reinterpret_cast<FILEFINDBUF3 *>(buf)->achName);
        count = 10;
        rc = DosFindNext(h, buf, cb, &count);
    }
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    EXPECT_EQ(names, (Names {"a.txt", "b.TXT", "abc", "a.b.c", ".hidden", "foo", "foo.c", "ro"}));
    DosFindClose(h);

    h = HDIR_CREATE;
    count = 1;
    // With no room for even one name the call has to report overflow; an empty success would look
    // like a finished search.
    EXPECT_EQ(DosFindFirst(path("*").c_str(), &h, FILE_NORMAL, buf, offsetof(FILEFINDBUF3, achName), &count,
                           FIL_STANDARD),
              ERROR_BUFFER_OVERFLOW);
}

TEST_F(Find, SearchHandles)
{
    FILEFINDBUF3 buf;
    ULONG count = 1;
    HDIR a = HDIR_CREATE, b = HDIR_CREATE;
    ASSERT_EQ(DosFindFirst(path("a*").c_str(), &a, FILE_NORMAL, &buf, sizeof buf, &count, FIL_STANDARD), NO_ERROR);
    ASSERT_EQ(DosFindFirst(path("foo*").c_str(), &b, FILE_NORMAL, &buf, sizeof buf, &count, FIL_STANDARD), NO_ERROR);
    EXPECT_NE(a, b);
    EXPECT_NE(a, HDIR_SYSTEM);

    HDIR sys = HDIR_SYSTEM;
    ASSERT_EQ(DosFindFirst(path("abc").c_str(), &sys, FILE_NORMAL, &buf, sizeof buf, &count, FIL_STANDARD), NO_ERROR);
    EXPECT_EQ(sys, HDIR_SYSTEM);
    // Searching again on HDIR_SYSTEM drops the earlier search for abc without a close in between.
    ASSERT_EQ(DosFindFirst(path("ro").c_str(), &sys, FILE_NORMAL, &buf, sizeof buf, &count, FIL_STANDARD), NO_ERROR);
    EXPECT_STREQ(buf.achName, "ro") << "HDIR_SYSTEM restarts";
    // "ro" was the only match, so anything more would be left over from the search before.
    EXPECT_EQ(DosFindNext(sys, &buf, sizeof buf, &count), ERROR_NO_MORE_FILES);
    EXPECT_EQ(DosFindClose(sys), NO_ERROR);

    EXPECT_EQ(DosFindClose(a), NO_ERROR);
    EXPECT_EQ(DosFindClose(a), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosFindNext(a, &buf, sizeof buf, &count), ERROR_INVALID_HANDLE);
    // This value is neither of the special handles nor one that a search returned.
    HDIR unknown = 0x1234567;
    EXPECT_EQ(DosFindFirst(path("*").c_str(), &unknown, FILE_NORMAL, &buf, sizeof buf, &count, FIL_STANDARD),
              ERROR_INVALID_HANDLE);
    // The bad level is given with the open handle b, which must still be valid for the calls after
    // it.
    EXPECT_EQ(DosFindFirst(path("*").c_str(), &b, FILE_NORMAL, &buf, sizeof buf, &count, 2), ERROR_INVALID_LEVEL);
    // Asking for zero entries is an error in itself, not an empty result.
    count = 0;
    EXPECT_EQ(DosFindNext(b, &buf, sizeof buf, &count), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosFindClose(b), NO_ERROR);
}

}  // namespace
