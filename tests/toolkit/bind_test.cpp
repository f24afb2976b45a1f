// The binding engine's C interface: the keysym name tables, binding tables
// of a widget's own (objects that are not windows), the script library's
// notice of a screen change, whose display name reaches the procedure as
// one list element and never as script text, and the pattern table's
// chains when keys share a hash.
#include "keysymTable.h"
#include "vekTest.h"
// After the test header: the toolkit's headers define X names that the
// test library's headers use for their own.
#include "vekBindInt.h"

#include <set>
#include <string>

namespace {

// A ButtonPress of button 1 on window, made as the port would.
XEvent ButtonPressOn(VekWindow *window)
{
    XEvent event = {};
    event.type = ButtonPress;
    event.xbutton.serial = window->display->request;
    event.xbutton.display = window->display;
    event.xbutton.window = window->windowId;
    event.xbutton.button = 1;
    return event;
}

std::string Eval(Kel_Interp *interp, const char *script)
{
    EXPECT_EQ(Kel_Eval(interp, script), KEL_OK) << interp->result;
    return interp->result;
}

}  // namespace

using BindTest = VekTest;

TEST(KeysymNames, NamesAndCodes)
{
    struct Row {
        const char *name;
        KeySym keysym;
    } rows[] = {
        {"a", 'a'},           {"space", ' '},           {"Return", 0xff0d},
        {"F33", 0xffde},      {"R13", 0xffde},          {"L1", 0xffc8},
        {"Prior", 0xff55},    {"Page_Up", 0xff55},      {"eacute", 0xe9},
        {"quoteright", 0x27}, {"apostrophe", 0x27},     {"Greek_lamda", 0x7eb},
        {"Cyrillic_ZHE", 0x6f6}, {"hebrew_taf", 0xcfa}, {"Hebrew_switch", 0xff7e},
        {"kana_switch", 0xff7e}, {"Arabic_sukun", 0x5f2}, {"emdash", 0xaa9},
        {"righttack", 0xbfc}, {"vertbar", 0x9f8},       {"downarrow", 0x8fe},
        {"Shift_L", 0xffe1},  {"KP_9", 0xffb9},         {"Delete", 0xffff},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(VekStringToKeysym(row.name), row.keysym) << row.name;
    }
    // A code prints with its last name in the table.
    struct Printed {
        KeySym keysym;
        const char *name;
    } printed[] = {
        {0xff7e, "Hebrew_switch"}, {0xffc8, "L1"},         {0xffde, "F33"},
        {0x27, "quoteright"},      {0x60, "quoteleft"},    {0xff55, "Prior"},
        {0xd0, "Eth"},             {0x3a2, "kappa"},       {'a', "a"},
    };
    for (const Printed &row : printed) {
        EXPECT_STREQ(VekKeysymToString(row.keysym), row.name) << std::hex << row.keysym;
    }
    // One character stands for its code when that code has a name.
    EXPECT_EQ(VekStringToKeysym("\xe9"), 0xe9u);
    EXPECT_EQ(VekStringToKeysym("\x85"), NoSymbol);
    EXPECT_EQ(VekStringToKeysym("NoSuchKey"), NoSymbol);
    EXPECT_EQ(VekStringToKeysym(""), NoSymbol);
    EXPECT_EQ(VekKeysymToString(0x12345), nullptr);
}

// Every name and code of the table, each way, as the lookups answered when
// the names were kept in hash tables (keysymTable.h); a one-character name
// stands for its code exactly when the code has a name; names match only
// exactly, in their own case and in full.
TEST(KeysymNames, EveryNameAndCodeAsBefore)
{
    std::set<unsigned long> named;
    for (const KeysymTableRow &row : keysymPrintedAs) {
        EXPECT_STREQ(VekKeysymToString(row.keysym), row.name) << std::hex << row.keysym;
        named.insert(row.keysym);
    }
    for (const KeysymTableRow &row : keysymByName) {
        EXPECT_EQ(VekStringToKeysym(row.name), row.keysym) << row.name;
        EXPECT_TRUE(named.count(row.keysym)) << row.name;
    }
    for (int c = 1; c < 256; c++) {
        const char name[2] = {static_cast<char>(c), '\0'};
        const KeySym code = static_cast<KeySym>(c);
        EXPECT_EQ(VekStringToKeysym(name), named.count(code) ? code : NoSymbol) << c;
    }
    for (const char *unknown : {"return", "RETURN", "Retur", "Return ", " Return", "F0", "F36",
                                "hebrew_switch", "KP_", "Greek_LaMDA", "zzzz", "~~"}) {
        EXPECT_EQ(VekStringToKeysym(unknown), NoSymbol) << unknown;
    }
    for (KeySym code : {KeySym(0), KeySym(0x1f), KeySym(0x7f), KeySym(0xff00), KeySym(0x1000000),
                        KeySym(0x100000020)}) {
        EXPECT_EQ(VekKeysymToString(code), nullptr) << std::hex << code;
    }
}

// A canvas or text widget keeps item bindings in a table of its own, with
// objects of its own; NULL objects match nothing.
TEST_F(BindTest, WidgetTableWithOwnObjects)
{
    VekWindow *a = Create(".a");
    Vek_MakeWindowExist(a);
    Eval(interp, "proc vekScreenChanged args {}");
    Vek_BindingTable table = Vek_CreateBindingTable(interp);
    int item1, item2;
    char seq[] = "<1>", double1[] = "<Double-1>", bad[] = "<Foo>";
    char one[] = "lappend r one", two[] = "lappend r two", twoMore[] = "lappend r more";
    EXPECT_EQ(Vek_CreateBinding(interp, table, &item1, seq, one, 0),
              static_cast<unsigned long>(ButtonPressMask));
    EXPECT_NE(Vek_CreateBinding(interp, table, &item2, seq, two, 0), 0u);
    EXPECT_NE(Vek_CreateBinding(interp, table, &item2, double1, twoMore, 1), 0u);
    Kel_ResetResult(interp);
    EXPECT_EQ(Vek_CreateBinding(interp, table, &item2, bad, two, 0), 0u);
    EXPECT_STREQ(interp->result, "bad event type or keysym \"Foo\"");

    Kel_ResetResult(interp);
    Vek_GetAllBindings(interp, table, &item2);
    EXPECT_STREQ(interp->result, "<Double-Button-1> <Button-1>");
    EXPECT_STREQ(Vek_GetBinding(interp, table, &item1, seq), "lappend r one");

    XEvent event = ButtonPressOn(a);
    ClientData objects[] = {&item2, nullptr, &item1};
    Vek_BindEvent(table, &event, a, 3, objects);
    EXPECT_EQ(Eval(interp, "set r"), "two one");

    Vek_DeleteAllBindings(table, &item2);
    Kel_ResetResult(interp);
    Vek_GetAllBindings(interp, table, &item2);
    EXPECT_STREQ(interp->result, "");
    EXPECT_EQ(Vek_GetBinding(interp, table, &item2, seq), nullptr);
    Eval(interp, "set r {}");
    Vek_BindEvent(table, &event, a, 3, objects);
    EXPECT_EQ(Eval(interp, "set r"), "one");
    Vek_DeleteBindingTable(table);
}

// The display name goes to vekScreenChanged as one element, whatever it
// holds: it is never pasted into script text.
TEST_F(BindTest, ScreenChangedGetsTheDisplayAsOneElement)
{
    VekWindow *a = Create(".a");
    Vek_MakeWindowExist(a);
    Eval(interp, "proc vekScreenChanged args {global got; lappend got $args}");
    Eval(interp, "bind .a <1> {lappend r %W}");
    char *realName = a->vekDisplay->name;
    char evilName[] = "PM:0 [set hacked 1] $x;{";
    a->vekDisplay->name = evilName;
    XEvent event = ButtonPressOn(a);
    Vek_HandleEvent(&event);
    a->vekDisplay->name = realName;
    EXPECT_EQ(Eval(interp, "set r"), ".a");
    EXPECT_EQ(Eval(interp, "info exists hacked"), "0");
    EXPECT_EQ(Eval(interp, "llength $got"), "1");
    EXPECT_EQ(Eval(interp, "lindex [lindex $got 0] 0"), "PM:0 [set hacked 1] $x;{.0");
    // Later bindings on the same screen say nothing more.
    Vek_HandleEvent(&event);
    EXPECT_EQ(Eval(interp, "llength $got"), "1");
}

// Bindings that run inside another binding (through update) on another
// screen give the screen back when they are done.
TEST_F(BindTest, NestedBindingsRestoreTheScreen)
{
    VekWindow *a = Create(".a");
    VekWindow *b = Create(".b");
    Vek_MakeWindowExist(a);
    Vek_MakeWindowExist(b);
    // The platform has one screen: .b poses as a window of a second one.
    b->screenNum = 1;
    Eval(interp, "proc vekScreenChanged args {global got; lappend got [lindex $args 0]}");
    Eval(interp, "bind .a <1> {lappend r a; update; lappend r a-done}");
    Eval(interp, "bind .b <1> {lappend r b}");
    XEvent later = ButtonPressOn(b);
    Vek_QueueWindowEvent(&later, KEL_QUEUE_TAIL);
    XEvent event = ButtonPressOn(a);
    Vek_HandleEvent(&event);
    b->screenNum = 0;
    EXPECT_EQ(Eval(interp, "set r"), "a b a-done");
    EXPECT_EQ(Eval(interp, "set got"), "PM:0.0 PM:0.1 PM:0.0");
}

// A missing vekScreenChanged, or one that fails, is a background error.
TEST_F(BindTest, FailingScreenChangeIsABackgroundError)
{
    VekWindow *a = Create(".a");
    Vek_MakeWindowExist(a);
    Eval(interp, "proc bgerror msg {global errors errorInfo; lappend errors $msg $errorInfo}");
    Eval(interp, "bind .a <1> {lappend r ran}");
    XEvent event = ButtonPressOn(a);
    Vek_HandleEvent(&event);
    Serve();
    EXPECT_EQ(Eval(interp, "set r"), "ran");
    EXPECT_EQ(Eval(interp, "lindex $errors 0"), "invalid command name \"vekScreenChanged\"");
    EXPECT_NE(Eval(interp, "lindex $errors 1").find("\n    (changing screen in event binding)"),
              std::string::npos);
}

// Keys whose hashes are equal (two names whose texts hash alike, one name
// on several objects, other types of the same detail value) each keep a
// chain of their own: found apart, and removed without losing the others.
TEST(PatternTable, EqualHashesKeepKeysApart)
{
    int objectA = 0;
    int objectB = 0;
    const VekDetail name1 = reinterpret_cast<VekDetail>(Vek_GetUid("PatternTableName1"));
    const VekDetail name2 = reinterpret_cast<VekDetail>(Vek_GetUid("PatternTableName2"));
    struct Key {
        ClientData object;
        int type;
        VekDetail detail;
    } keys[] = {
        {&objectA, VirtualEvent, name1}, {&objectA, VirtualEvent, name2},
        {&objectB, VirtualEvent, name1}, {&objectB, VirtualEvent, name2},
        {&objectA, KeyPress, name1},     {&objectA, ButtonPress, name1},
        {&objectA, VirtualEvent, 0},     {nullptr, VirtualEvent, name1},
    };
    const size_t count = sizeof(keys) / sizeof(keys[0]);
    const uint64_t hashes[] = {0x5A5A5A5A5A5A5A5Aull, 7};
    for (uint64_t hash : hashes) {
        VekPatternTable table;
        VekInitPatternTable(&table);
        std::vector<VekPatSeq *> seqs;
        for (const Key &key : keys) {
            VekPatSeq *psPtr = VekNewSequence(1, 0);
            psPtr->object = key.object;
            psPtr->pats[0] = {key.type, 0, key.detail};
            VekPushPatternChain(&table, psPtr, hash);
            seqs.push_back(psPtr);
        }
        // Removed in an order that empties slots before, between and
        // after the ones that stay.
        const size_t removals[] = {3, 0, 7, 5};
        std::vector<bool> removed(count, false);
        for (size_t step = 0; step <= sizeof(removals) / sizeof(removals[0]); step++) {
            for (size_t i = 0; i < count; i++) {
                const Key &key = keys[i];
                VekPatSeq *found = VekFindHashedChain(
                    &table, key.object, static_cast<uintptr_t>(key.type), key.detail, hash);
                EXPECT_EQ(found, removed[i] ? nullptr : seqs[i])
                    << "hash " << hash << ", step " << step << ", key " << i;
            }
            if (step < sizeof(removals) / sizeof(removals[0])) {
                const size_t gone = removals[step];
                VekUnlinkSequence(&table, seqs[gone], hash);
                VekFreeSequence(seqs[gone]);
                removed[gone] = true;
            }
        }
        EXPECT_EQ(table.count, count - 4);
        VekFreePatternTable(&table);
    }
}

// A virtual event's name enters its key's hash by the hash of its text, so
// a sequence's key hash is the one bind computes from the text alone.
TEST(PatternTable, VirtualKeyHashFromText)
{
    int object = 0;
    const char *names[] = {"a", "PatternTableShort", "Pattern table name past sixteen bytes"};
    for (const char *name : names) {
        const size_t length = strlen(name);
        Vek_Uid uid = Vek_GetUid(name);
        VekPatSeq *psPtr = VekNewSequence(1, 0);
        psPtr->object = &object;
        psPtr->pats[0] = {VirtualEvent, 0, reinterpret_cast<VekDetail>(uid)};
        EXPECT_EQ(VekSequenceKeyHash(psPtr),
                  VekPatternKeyHash(&object, VirtualEvent, VekUidHash(name, length)))
            << name;
        VekFreeSequence(psPtr);
    }
}
