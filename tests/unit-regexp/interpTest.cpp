/*
 * interpTest.cpp -- the interpreter-level regular-expression calls: the
 * cache of five compiled patterns, match ranges, messages, and commands
 * whose variable traces evict the pattern being used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regexpInt.h"
#include "testSupport.h"

namespace {

class RegexpInterp : public InterpTest {
protected:
    /* The patterns in the cache, most recently used first. */
    std::vector<std::string> cached() {
        std::vector<std::string> patterns;
        for (int i = 0; i < KEL_REGEXP_CACHE; i++) {
            if (Int()->regexpPatterns[i] == nullptr) {
                EXPECT_EQ(Int()->regexpLengths[i], -1);
                EXPECT_EQ(Int()->regexps[i], nullptr);
                continue;
            }
            EXPECT_EQ(Int()->regexpLengths[i], int(strlen(Int()->regexpPatterns[i])));
            patterns.push_back(Int()->regexpPatterns[i]);
        }
        return patterns;
    }
};

using Patterns = std::vector<std::string>;

TEST_F(RegexpInterp, CacheKeepsFiveMostRecentlyUsed) {
    EXPECT_EQ(cached(), Patterns{});
    Kel_RegExp first = Kel_RegExpCompile(interp, "p0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Kel_RegExpCompile(interp, "p0"), first) << "a repeated pattern is not compiled again";
    for (const char *p : {"p1", "p2", "p3", "p4"}) {
        ASSERT_NE(Kel_RegExpCompile(interp, p), nullptr);
    }
    EXPECT_EQ(cached(), (Patterns{"p4", "p3", "p2", "p1", "p0"}));

    /* A hit moves to the front and keeps its compiled form. */
    Kel_RegExp p2 = Int()->regexps[2];
    EXPECT_EQ(Kel_RegExpCompile(interp, "p2"), p2);
    EXPECT_EQ(cached(), (Patterns{"p2", "p4", "p3", "p1", "p0"}));
    EXPECT_EQ(Kel_RegExpCompile(interp, "p0"), first);
    EXPECT_EQ(cached(), (Patterns{"p0", "p2", "p4", "p3", "p1"}));

    /* A sixth pattern evicts the least recently used one. */
    ASSERT_NE(Kel_RegExpCompile(interp, "p5"), nullptr);
    EXPECT_EQ(cached(), (Patterns{"p5", "p0", "p2", "p4", "p3"}));

    /* A pattern that does not compile leaves the cache as it was. */
    EXPECT_EQ(Kel_RegExpCompile(interp, "p6("), nullptr);
    EXPECT_EQ(Result(), "couldn't compile regular expression pattern: unmatched ()");
    EXPECT_EQ(cached(), (Patterns{"p5", "p0", "p2", "p4", "p3"}));

    /* Patterns that share a prefix or a length are told apart. */
    ASSERT_NE(Kel_RegExpCompile(interp, "p"), nullptr);
    ASSERT_NE(Kel_RegExpCompile(interp, "q5"), nullptr);
    EXPECT_EQ(cached(), (Patterns{"q5", "p", "p5", "p0", "p2"}));
}

TEST_F(RegexpInterp, SixPatternsInTurnRecompileTheFirst) {
    const char *patterns[] = {"a", "b", "c", "d", "e", "f"};
    for (const char *p : patterns) {
        ASSERT_EQ(Kel_RegExpMatch(interp, p, p), 1);
    }
    EXPECT_EQ(cached(), (Patterns{"f", "e", "d", "c", "b"}));
    ASSERT_EQ(Kel_RegExpMatch(interp, "xa", "a"), 1);
    EXPECT_EQ(cached(), (Patterns{"a", "f", "e", "d", "c"}));
}

TEST_F(RegexpInterp, RangesAndMatchResults) {
    const char *text = "xabcy";
    Kel_RegExp re = Kel_RegExpCompile(interp, "(a)(q)?(b)(c)(d)?(e)?(f)?(g)?(h)?(i)?(j)?(k)?(l)?(m)?(n)?(o)?(p)?(r)?(s)?");
    ASSERT_NE(re, nullptr);
    ASSERT_EQ(Kel_RegExpExec(interp, re, text, text), 1);
    const char *start;
    const char *end;
    Kel_RegExpRange(re, 0, &start, &end);
    EXPECT_EQ(start, text + 1);
    EXPECT_EQ(end, text + 4);
    Kel_RegExpRange(re, 3, &start, &end);
    EXPECT_EQ(start, text + 2);
    EXPECT_EQ(end, text + 3);
    Kel_RegExpRange(re, 2, &start, &end);
    EXPECT_EQ(start, nullptr);
    EXPECT_EQ(end, nullptr);
    for (int index : {19, 20, -1, 1000}) {
        start = end = text;
        Kel_RegExpRange(re, index, &start, &end);
        EXPECT_EQ(start, nullptr) << index;
        EXPECT_EQ(end, nullptr) << index;
    }

    /* '^' matches at the start given, not where matching begins. */
    Kel_RegExp anchored = Kel_RegExpCompile(interp, "^b");
    ASSERT_NE(anchored, nullptr);
    EXPECT_EQ(Kel_RegExpExec(interp, anchored, text + 2, text), 0);
    EXPECT_EQ(Kel_RegExpExec(interp, anchored, text + 2, text + 2), 1);

    EXPECT_EQ(Kel_RegExpMatch(interp, "abc", "b+"), 1);
    EXPECT_EQ(Kel_RegExpMatch(interp, "abc", "^b"), 0);
    EXPECT_EQ(Kel_RegExpMatch(interp, "abc", "[b-a]"), -1);
    EXPECT_EQ(Result(), "couldn't compile regular expression pattern: invalid [] range");
}

TEST_F(RegexpInterp, MatchingErrorsReachTheResult) {
    Kel_RegExp re = Kel_RegExpCompile(interp, "a(b)");
    ASSERT_NE(re, nullptr);
    Kel_SetResult(interp, "old", KEL_STATIC);
    re->program[0] = 0;
    EXPECT_EQ(Kel_RegExpExec(interp, re, "ab", "ab"), -1);
    EXPECT_EQ(Result(), "error while matching regular expression: corrupted program");
    re->program[0] = KEL_REGEXP_MAGIC;

    /* The error slot belongs to the last operation only. */
    Kel_ResetResult(interp);
    EXPECT_EQ(Kel_RegExpExec(interp, re, "ab", "ab"), 1);
    EXPECT_EQ(Result(), "");
}

/* A write trace that compiles five other patterns, evicting every pattern
 * the command was using from the cache (and freeing it). */
char *evictingTrace(ClientData clientData, Kel_Interp *interp, const char *, const char *, int) {
    (*static_cast<int *>(clientData))++;
    Kel_Eval(interp, "regexp e1 x; regexp e2 x; regexp e3 x; regexp e4 x; regexp e5 x");
    return nullptr;
}

TEST_F(RegexpInterp, RegexpRangesSurviveEvictionByTraces) {
    int calls = 0;
    ASSERT_EQ(Kel_TraceVar(interp, "m", KEL_TRACE_WRITES, evictingTrace, &calls), KEL_OK);
    ASSERT_EQ(Eval("regexp {(b+)(c+)} abbccd m g1 g2"), KEL_OK) << Result();
    EXPECT_EQ(Result(), "1");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Global("m"), "bbcc");
    EXPECT_EQ(Global("g1"), "bb");
    EXPECT_EQ(Global("g2"), "cc");

    ASSERT_EQ(Eval("regexp -nocase -indices {(B+)(C+)} aBbCcd m g1 g2"), KEL_OK) << Result();
    EXPECT_EQ(Global("g1"), "1 2");
    EXPECT_EQ(Global("g2"), "3 4");
}

TEST_F(RegexpInterp, RegsubSurvivesEvictionByTraces) {
    int calls = 0;
    ASSERT_EQ(Kel_TraceVar(interp, "v", KEL_TRACE_WRITES, evictingTrace, &calls), KEL_OK);
    ASSERT_EQ(Eval("regsub -all {(b)(c)?} abcabxb {<\\2\\1>} v"), KEL_OK) << Result();
    EXPECT_EQ(Result(), "3");
    EXPECT_EQ(Global("v"), "a<cb>a<b>x<b>");
    EXPECT_GE(calls, 3);

    ASSERT_EQ(Eval("regsub -all -nocase {(B)} aBcb {[\\1]} v"), KEL_OK) << Result();
    EXPECT_EQ(Global("v"), "a[B]c[b]");
}

/* Each write of regsub runs the variable's traces, the first one setting
 * the variable and later ones appending, so a trace sees it grow. */
char *recordingTrace(ClientData clientData, Kel_Interp *interp, const char *name1, const char *, int) {
    static_cast<std::vector<std::string> *>(clientData)->push_back(Kel_GetVar(interp, name1, 0));
    return nullptr;
}

TEST_F(RegexpInterp, RegsubWritesAsItGoes) {
    std::vector<std::string> seen;
    ASSERT_EQ(Eval("set v old"), KEL_OK);
    ASSERT_EQ(Kel_TraceVar(interp, "v", KEL_TRACE_WRITES, recordingTrace, &seen), KEL_OK);
    ASSERT_EQ(Eval("regsub -all a xayaz - v"), KEL_OK) << Result();
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "x-", "x-y", "x-y-", "x-y-z"}));
}

} // namespace
