// The option database through its C calls: matching of names and classes
// down a window's ancestry, priorities, the lookup cache across windows,
// class changes and dying windows, the user's defaults, the serial that
// must not reach the priority bits, and patterns of any length.
#include "vekTest.h"  // first: GoogleTest must come before the Xlib-style header

#include "optionHome.h"
#include "vekOption.h"

#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace {

class OptionTest : public VekTest {
protected:
    void Add(const char *pattern, const char *value, int priority = 80)
    {
        std::string p = pattern, v = value;
        Vek_AddOption(mainWindow, p.data(), v.data(), priority);
    }
    // The value for the window, or "-" when there is none.
    static std::string Get(VekWindow *window, const char *name, const char *className)
    {
        Vek_Uid value = Vek_GetOption(window, name, className);
        return value != nullptr ? value : "-";
    }
    VekWindow *CreateWithClass(const char *path, const char *className)
    {
        VekWindow *window = Create(path);
        if (window != nullptr) {
            Vek_SetClass(window, className);
        }
        return window;
    }

    TestHome home;
};

}  // namespace

TEST_F(OptionTest, LaterAdditionWinsWithinALevel)
{
    VekWindow *b = CreateWithClass(".b", "Button");
    ASSERT_NE(b, nullptr);
    Add("*background", "red", 20);
    Add("*Button.background", "blue", 20);
    EXPECT_EQ(Get(b, "background", "Background"), "blue");
    Add("*background", "green", 20);
    EXPECT_EQ(Get(b, "background", "Background"), "green");
    // A lower level never wins, however late.
    Add("*Button.background", "white", 19);
    EXPECT_EQ(Get(b, "background", "Background"), "green");
}

TEST_F(OptionTest, HigherLevelWinsWhateverTheOrder)
{
    Add("*Foreground", "green", 80);
    Add("*foreground", "red", 20);
    EXPECT_EQ(Get(mainWindow, "foreground", "Foreground"), "green");
    EXPECT_EQ(Get(mainWindow, "foreground", nullptr), "red");
    Add("*foreground", "blue", 20);
    Add("*Foreground", "yellow", 80);
    EXPECT_EQ(Get(mainWindow, "foreground", "Foreground"), "yellow");
    // Priorities beyond 0..100 count as the nearest end.
    Add("*Foreground", "high", 1000);
    Add("*Foreground", "still", 100);
    EXPECT_EQ(Get(mainWindow, "foreground", "Foreground"), "still");
    Add("*bottom", "zero", 0);
    Add("*bottom", "negative", -5);
    EXPECT_EQ(Get(mainWindow, "bottom", nullptr), "negative");
}

TEST_F(OptionTest, FirstFieldNamesTheApplication)
{
    Add("other.x", "1");
    Add("vektest.y", "2");
    Add("Vektest.z", "3");
    EXPECT_EQ(Get(mainWindow, "x", nullptr), "-");
    EXPECT_EQ(Get(mainWindow, "y", nullptr), "2");
    EXPECT_EQ(Get(mainWindow, "z", nullptr), "-");
    Vek_SetClass(mainWindow, "Vektest");
    Add("Vektest.z", "3");
    EXPECT_EQ(Get(mainWindow, "z", nullptr), "3");
    // A single field is a leaf of the root, which only a wildcard reaches.
    Add("w", "4");
    Add("*v", "5");
    EXPECT_EQ(Get(mainWindow, "w", nullptr), "-");
    EXPECT_EQ(Get(mainWindow, "v", nullptr), "5");
}

TEST_F(OptionTest, ExactFieldsMatchDirectChildrenOnly)
{
    VekWindow *f = Create(".f");
    VekWindow *g = Create(".g");
    VekWindow *gf = Create(".g.f");
    ASSERT_TRUE(f && g && gf);
    Add("vektest.f.background", "red");
    Add("*g*Background", "blue");
    EXPECT_EQ(Get(f, "background", "Background"), "red");
    EXPECT_EQ(Get(gf, "background", "Background"), "blue");
    EXPECT_EQ(Get(g, "background", "Background"), "blue");
    EXPECT_EQ(Get(f, "background", "Background"), "red");
    EXPECT_EQ(Get(mainWindow, "background", "Background"), "-");
}

// A window's exact leaves are found when it is asked about after having
// been built only as an ancestor, also after a class change dropped the
// level of its child.
TEST_F(OptionTest, AncestorAskedAfterItsChild)
{
    VekWindow *a = Create(".a");
    VekWindow *ab = Create(".a.b");
    ASSERT_TRUE(a && ab);
    Add("vektest.a.x", "red");
    Add("vektest.a.b.x", "blue");
    EXPECT_EQ(Get(ab, "x", nullptr), "blue");
    EXPECT_EQ(Get(a, "x", nullptr), "red");
    EXPECT_EQ(Get(ab, "x", nullptr), "blue");
    Vek_SetClass(ab, "Foo");
    EXPECT_EQ(ab->optionLevel, -1);
    EXPECT_EQ(Get(a, "x", nullptr), "red");
    EXPECT_EQ(Get(ab, "x", nullptr), "blue");
}

TEST_F(OptionTest, ClassChangeIsSeen)
{
    VekWindow *a = CreateWithClass(".a", "One");
    VekWindow *ab = Create(".a.b");
    ASSERT_TRUE(a && ab);
    Add("*One.b.x", "one");
    Add("*Two.b.x", "two");
    EXPECT_EQ(Get(ab, "x", nullptr), "one");
    Vek_SetClass(a, "Two");
    EXPECT_EQ(a->optionLevel, -1);
    EXPECT_EQ(Get(ab, "x", nullptr), "two");
}

// Windows on the cache's stack of levels die; the cache must not use them.
TEST_F(OptionTest, DyingWindowsLeaveTheCache)
{
    VekWindow *a = Create(".a");
    VekWindow *ab = Create(".a.b");
    ASSERT_TRUE(a && ab);
    Add("*b.x", "1");
    EXPECT_EQ(Get(ab, "x", nullptr), "1");
    EXPECT_EQ(a->optionLevel, 2);
    Vek_DestroyWindow(a);
    EXPECT_EQ(mainWindow->optionLevel, -1);
    VekWindow *c = Create(".c");
    VekWindow *cb = Create(".c.b");
    ASSERT_TRUE(c && cb);
    EXPECT_EQ(Get(cb, "x", nullptr), "1");
    EXPECT_EQ(Get(c, "x", nullptr), "-");
}

// Two applications share the cache and the serial; each keeps its own
// database, which goes with its main window.
TEST_F(OptionTest, ApplicationsKeepTheirOwnDatabases)
{
    Kel_Interp *other = Kel_CreateInterp();
    VekWindow *otherMain = VekCreateMainWindow(other, "PM:0", "second");
    ASSERT_NE(otherMain, nullptr);
    std::string pattern = "*x", first = "first", second = "second";
    Vek_AddOption(mainWindow, pattern.data(), first.data(), 80);
    Vek_AddOption(otherMain, pattern.data(), second.data(), 80);
    EXPECT_EQ(Get(mainWindow, "x", nullptr), "first");
    EXPECT_EQ(Get(otherMain, "x", nullptr), "second");
    EXPECT_EQ(Get(mainWindow, "x", nullptr), "first");
    Vek_DestroyWindow(otherMain);
    Kel_DeleteInterp(other);
    EXPECT_EQ(Get(mainWindow, "x", nullptr), "first");
}

// The serial runs out: every database is renumbered in order and no
// addition ever overflows into the level.
TEST_F(OptionTest, SerialNeverReachesThePriorityBits)
{
    Kel_Interp *other = Kel_CreateInterp();
    VekWindow *otherMain = VekCreateMainWindow(other, "PM:0", "second");
    ASSERT_NE(otherMain, nullptr);
    std::string star = "*y", older = "older", newer = "newer";
    Vek_AddOption(otherMain, star.data(), older.data(), 40);
    Add("*z", "old", 100);
    Add("*w", "low", 0);
    vekOptionNextSerial = kOptionSerialLimit - 3;
    for (int i = 0; i < 6; i++) {
        std::string value = "v" + std::to_string(i);
        Add("*x", value.c_str(), 100);
        EXPECT_EQ(Get(mainWindow, "x", nullptr), value);
        EXPECT_LT(vekOptionNextSerial, kOptionSerialLimit);
    }
    EXPECT_LT(vekOptionNextSerial, 100);
    Add("*w", "lowest", 0);
    EXPECT_EQ(Get(mainWindow, "w", nullptr), "lowest");
    Add("*z", "new", 100);
    EXPECT_EQ(Get(mainWindow, "z", nullptr), "new");
    Add("*z", "level 99", 99);
    EXPECT_EQ(Get(mainWindow, "z", nullptr), "new");
    Vek_AddOption(otherMain, star.data(), newer.data(), 40);
    EXPECT_EQ(Get(otherMain, "y", nullptr), "newer");
    Vek_DestroyWindow(otherMain);
    Kel_DeleteInterp(other);
}

TEST_F(OptionTest, LongFieldsAndPatterns)
{
    std::string field(150, 'a');
    Add(("*" + field).c_str(), "long");
    EXPECT_EQ(Get(mainWindow, std::string(100, 'a').c_str(), nullptr), "long");
    EXPECT_EQ(Get(mainWindow, field.c_str(), nullptr), "-");
    // A pattern of very many fields is kept and freed without recursion.
    std::string deep;
    for (int i = 0; i < 100000; i++) {
        deep += "*n";
    }
    deep += ".x";
    Add(deep.c_str(), "deep");
    EXPECT_EQ(Get(mainWindow, "x", nullptr), "-");
}

// The user's defaults come from ~/.Xdefaults at priority 60, once per
// database; a bad line ends their loading without a word.
TEST(OptionDefaultsTest, UserDefaultsAreLoadedOnFirstUse)
{
    TestHome home("*a: file\n*b: file\nbad line\n*c: file\n");
    Kel_Interp *interp = Kel_CreateInterp();
    VekWindow *mainWindow = VekCreateMainWindow(interp, "PM:0", "vektest");
    ASSERT_NE(mainWindow, nullptr);
    std::string a = "*a", b = "*b", added = "added";
    Vek_AddOption(mainWindow, a.data(), added.data(), 59);
    Vek_AddOption(mainWindow, b.data(), added.data(), 61);
    EXPECT_STREQ(Vek_GetOption(mainWindow, "a", nullptr), "file");
    EXPECT_STREQ(Vek_GetOption(mainWindow, "b", nullptr), "added");
    EXPECT_EQ(Vek_GetOption(mainWindow, "c", nullptr), nullptr);
    EXPECT_STREQ(interp->result, "");
    Vek_DestroyWindow(mainWindow);
    Kel_DeleteInterp(interp);
}

namespace {

// A reference matcher for the randomized comparison below: a pattern's
// node fields must match windows down the ancestry in order (an exact
// field the next window, a wildcard field any later one); an exact leaf
// needs the last node to have matched the window itself.
struct Field {
    std::string text;
    bool wildcard;
};

struct Pattern {
    std::vector<Field> fields;
    std::string value;
    int level;
    int order;
};

struct Level {
    std::string name;
    std::string className;
};

bool FieldMatches(const std::string &field, const Level &level)
{
    return isupper(static_cast<unsigned char>(field[0])) ? field == level.className
                                                         : field == level.name;
}

bool NodesMatch(const Pattern &p, size_t i, size_t pos, const std::vector<Level> &chain)
{
    size_t nodes = p.fields.size() - 1;
    if (i == nodes) {
        return p.fields.back().wildcard || (nodes > 0 && pos == chain.size());
    }
    const Field &f = p.fields[i];
    if (!f.wildcard) {
        return pos < chain.size() && FieldMatches(f.text, chain[pos]) &&
               NodesMatch(p, i + 1, pos + 1, chain);
    }
    for (size_t at = pos; at < chain.size(); at++) {
        if (FieldMatches(f.text, chain[at]) && NodesMatch(p, i + 1, at + 1, chain)) {
            return true;
        }
    }
    return false;
}

std::string Reference(const std::vector<Pattern> &patterns, const std::vector<Level> &chain,
                      const std::string &name, const char *className)
{
    const Pattern *best = nullptr;
    for (const Pattern &p : patterns) {
        const std::string &leaf = p.fields.back().text;
        bool leafMatches = isupper(static_cast<unsigned char>(leaf[0]))
                               ? className != nullptr && leaf == className
                               : leaf == name;
        if (!leafMatches || !NodesMatch(p, 0, 0, chain)) {
            continue;
        }
        if (best == nullptr || p.level > best->level ||
            (p.level == best->level && p.order > best->order)) {
            best = &p;
        }
    }
    return best != nullptr ? best->value : "-";
}

}  // namespace

// Random patterns and lookups in random order over a small tree, with
// class changes on the way, against the reference matcher: whatever the
// cache kept from earlier lookups, every answer is the best match.
TEST_F(OptionTest, RandomLookupsAgreeWithTheReference)
{
    std::mt19937 random(4711);
    auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    Vek_SetClass(mainWindow, "Vektest");
    std::vector<VekWindow *> windows = {mainWindow};
    const char *names[] = {"a", "b", "c"};
    const char *classes[] = {"A", "B", "C"};
    for (int i = 0; windows.size() < 25 && i < 200; i++) {
        VekWindow *parent = windows[pick(static_cast<int>(windows.size()))];
        std::string path = std::string(parent == mainWindow ? "" : parent->pathName) + "." +
                           names[pick(3)];
        if (Vek_NameToWindow(interp, path.c_str(), mainWindow) == nullptr) {
            windows.push_back(CreateWithClass(path.c_str(), classes[pick(3)]));
        }
        Kel_ResetResult(interp);
    }
    const char *nodeFields[] = {"vektest", "Vektest", "a", "b", "c", "A", "B", "C", "other"};
    const char *leafFields[] = {"x", "X", "y"};
    std::vector<Pattern> patterns;
    int order = 0;
    for (int round = 0; round < 400; round++) {
        int action = pick(10);
        if (action < 3) {
            Pattern p;
            int nodes = pick(4);
            std::string text;
            for (int i = 0; i <= nodes; i++) {
                Field f = {i < nodes ? nodeFields[pick(9)] : leafFields[pick(3)], pick(2) == 0};
                text += f.wildcard ? "*" : (i > 0 ? "." : "");
                text += f.text;
                p.fields.push_back(f);
            }
            p.value = "v" + std::to_string(round);
            p.level = pick(3) * 20;
            p.order = order++;
            Vek_AddOption(mainWindow, text.data(), p.value.data(), p.level);
            bool dropped = nodes > 0 && !p.fields[0].wildcard && p.fields[0].text != "vektest" &&
                           p.fields[0].text != "Vektest";
            if (!dropped) {
                patterns.push_back(p);
            }
        } else if (action == 3) {
            VekWindow *window = windows[1 + pick(static_cast<int>(windows.size()) - 1)];
            Vek_SetClass(window, classes[pick(3)]);
        } else {
            VekWindow *window = windows[pick(static_cast<int>(windows.size()))];
            std::vector<Level> chain;
            for (VekWindow *w = window; w != nullptr; w = w->parent) {
                chain.insert(chain.begin(), {w->nameUid, w->classUid});
            }
            const char *name = pick(2) ? "x" : "y";
            const char *className = pick(3) ? "X" : nullptr;
            EXPECT_EQ(Get(window, name, className), Reference(patterns, chain, name, className))
                << "round " << round << " window " << window->pathName << " name " << name;
        }
    }
}
