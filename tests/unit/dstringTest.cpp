// Dynamic strings: inline space, growth, elements, sublists and results.
#include "testSupport.h"

#include <string>

namespace {

// Checks where a dynamic string keeps its text as it grows, shrinks and trades text with an
// interpreter result. Short text lives in the structure's inline space and longer text on the
// heap, so many checks compare pointers and capacities as well as contents. Freeing returns a
// string to its empty inline state, ready for reuse.
TEST(DString, StaysInlineUpTo199CharactersThenDoubles)
{
    Kel_DString ds;
    Kel_DStringInit(&ds);
    // With the NUL, 199 characters fill the 200 inline bytes exactly. One more makes a length of
    // 200, and the new capacity is twice that, 400.
    std::string text(199, 'x');
    Kel_DStringAppend(&ds, text.c_str(), -1);
    EXPECT_EQ(ds.text, ds.inlineSpace);
    Kel_DStringAppend(&ds, "y", 1);
    EXPECT_NE(ds.text, ds.inlineSpace);
    EXPECT_EQ(ds.capacity, 400);
    EXPECT_EQ(ds.length, 200);
    EXPECT_EQ(std::string(ds.text), text + "y");
    Kel_DStringFree(&ds);
    EXPECT_EQ(ds.text, ds.inlineSpace);
    EXPECT_EQ(ds.length, 0);
}

TEST(DString, AppendingItsOwnTextWhileGrowing)
{
    Kel_DString ds;
    Kel_DStringInit(&ds);
    std::string text(150, 'a');
    Kel_DStringAppend(&ds, text.c_str(), -1);
    // The source pointer lies inside the buffer being replaced, so the old text must stay readable
    // until it has been copied.
    Kel_DStringAppend(&ds, ds.text, ds.length);  // moves to the heap while reading itself
    EXPECT_EQ(std::string(ds.text), text + text);
    Kel_DStringAppend(&ds, ds.text, ds.length);
    EXPECT_EQ(std::string(ds.text), text + text + text + text);
    Kel_DStringFree(&ds);
}

TEST(DString, TrimGivesBackRoomBeyondTwiceTheLength)
{
    Kel_DString ds;
    Kel_DStringInit(&ds);
    KelDStringReserve(&ds, 10000);
    Kel_DStringAppend(&ds, "abc", 3);
    KelDStringTrim(&ds);
    // Three characters plus the NUL.
    EXPECT_EQ(ds.capacity, 4);
    EXPECT_EQ(std::string(ds.text), "abc");
    Kel_DStringAppend(&ds, "defg", 4);  // grows again from the trimmed block
    EXPECT_EQ(std::string(ds.text), "abcdefg");
    std::string text(300, 'x');
    Kel_DStringAppend(&ds, text.c_str(), -1);  // grown to twice the need: kept
    int capacity = ds.capacity;
    KelDStringTrim(&ds);
    EXPECT_EQ(ds.capacity, capacity);
    Kel_DStringFree(&ds);
    Kel_DStringInit(&ds);
    KelDStringTrim(&ds);  // the inline space stays
    EXPECT_EQ(ds.text, ds.inlineSpace);
    Kel_DStringFree(&ds);
}

TEST(DString, SetLengthGrowsToExactlyLengthPlusOne)
{
    Kel_DString ds;
    Kel_DStringInit(&ds);
    // Unlike an append, this leaves no spare room: 500 characters and the NUL make 501.
    Kel_DStringSetLength(&ds, 500);
    EXPECT_EQ(ds.length, 500);
    EXPECT_EQ(ds.capacity, 501);
    EXPECT_EQ(ds.text[500], '\0');
    Kel_DStringAppend(&ds, "z", 1);  // capacity is consistent: this must grow
    EXPECT_EQ(ds.length, 501);
    EXPECT_GE(ds.capacity, 502);
    // A negative length counts as zero.
    Kel_DStringSetLength(&ds, -4);
    EXPECT_EQ(ds.length, 0);
    EXPECT_STREQ(ds.text, "");
    Kel_DStringFree(&ds);
}

TEST(DString, ElementsAndSublists)
{
    Kel_DString ds;
    Kel_DStringInit(&ds);
    // Elements are separated by single spaces and quoted as needed: "b c" gets braces, an empty
    // element becomes {}, and an unbalanced brace gets a backslash. No space precedes the first
    // element of a sublist.
    Kel_DStringAppendElement(&ds, "a");
    Kel_DStringAppendElement(&ds, "b c");
    Kel_DStringStartSublist(&ds);
    Kel_DStringAppendElement(&ds, "d");
    Kel_DStringAppendElement(&ds, "");
    Kel_DStringEndSublist(&ds);
    Kel_DStringAppendElement(&ds, "{x");
    EXPECT_STREQ(ds.text, "a {b c} {d {}} \\{x");
    Kel_DStringFree(&ds);
}

class DStringResult : public InterpTest {};

TEST_F(DStringResult, ResultHandsOverHeapTextAndCopiesInlineText)
{
    Kel_DString ds;
    Kel_DStringInit(&ds);
    Kel_DStringAppend(&ds, "short", -1);
    Kel_DStringResult(interp, &ds);
    // Inline text is part of ds itself, so the interpreter needs its own copy.
    EXPECT_EQ(interp->result, Int()->inlineResult);
    EXPECT_EQ(Result(), "short");
    EXPECT_EQ(ds.length, 0);

    std::string big(300, 'q');
    Kel_DStringAppend(&ds, big.c_str(), -1);
    // The pointer is saved first because handing over the result resets ds.text.
    char *heap = ds.text;
    Kel_DStringResult(interp, &ds);
    EXPECT_EQ(interp->result, heap);
    // KEL_DYNAMIC marks the block as the interpreter's to free; ds, back in its inline space, must
    // not free it too.
    EXPECT_EQ(interp->freeProc, KEL_DYNAMIC);
    EXPECT_EQ(ds.text, ds.inlineSpace);
}

TEST_F(DStringResult, GetResultTakesOverDynamicTextAndCopiesStaticText)
{
    Kel_DString ds;
    Kel_DStringInit(&ds);
    std::string big(300, 'r');
    // KEL_VOLATILE makes the interpreter copy the text, and that copy is the block taken over
    // below.
    Kel_SetResult(interp, big.c_str(), KEL_VOLATILE);
    char *owned = interp->result;
    Kel_DStringGetResult(interp, &ds);
    EXPECT_EQ(ds.text, owned);
    EXPECT_EQ(ds.capacity, 301);
    EXPECT_EQ(Result(), "");
    // With freeProc cleared, the interpreter won't free a block that ds now owns.
    EXPECT_EQ(interp->freeProc, nullptr);

    Kel_SetResult(interp, "static", KEL_STATIC);
    Kel_DStringGetResult(interp, &ds);  // frees the taken-over block first
    EXPECT_EQ(ds.text, ds.inlineSpace);
    EXPECT_STREQ(ds.text, "static");
    Kel_DStringFree(&ds);
}

}  // namespace
