// vekTextTest.h -- the fixture of the text storage tests.
//
// TextTest gives each test a text record with its tree, its tag, mark and
// window tables and the marks "current" and "insert" at 1.0, as the text
// widget makes them, and an interpreter for index parsing and the mark
// command.  The tree's consistency check runs after every edit.
#ifndef VEKTEXTTEST_H
#define VEKTEXTTEST_H

// GoogleTest comes first (the Xlib-style header defines None, True, False).
#include <gtest/gtest.h>

#include "vekTextBTreeInt.h"

#include <string>
#include <vector>

class TextTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The index string parses (else the test fails) to this record.
    VekTextIndex Index(const std::string &string);
    // The index string printed as line.offset, or "error: message".
    std::string Resolve(const std::string &string);
    static std::string Print(const VekTextIndex &index);

    void Insert(const std::string &index, const std::string &text);
    void Delete(const std::string &index1, const std::string &index2);
    // The tag of that name, made as the widget makes tags when missing.
    VekTextTag *Tag(const std::string &name);
    void AddTag(const std::string &name, const std::string &index1, const std::string &index2);
    void RemoveTag(const std::string &name, const std::string &index1,
                   const std::string &index2);
    // The ranges of a tag as "start end start end ...", found with forward
    // toggle searches from 1.0 to the end.
    std::string Ranges(const std::string &name);

    // The user's text: every line but the final empty one.
    std::string Text();
    // One line's segments: characters as they are, toggles as [+tag] and
    // [-tag], marks as <name> (left gravity <name<), windows as {w}.
    std::string Segments(int lineIndex);

    // Runs the mark command with these words after "mark"; the completion
    // code, with the result in result.
    int Mark(const std::vector<std::string> &words);

    Kel_Interp *interp = nullptr;
    VekText *widget = nullptr;
    VekBTree *tree = nullptr;
    std::string result;
};

#endif
