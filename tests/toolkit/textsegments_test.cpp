// A long line of a text widget is a chain of character segments, cut where
// its history cut it: the display must not depend on where the cuts are.
// The same line, built in one piece, typed a character at a time, inserted
// in two parts cut at many places and edited here and there, shows the same
// pels in every wrap mode, with tabs, tags that change the font across cuts
// and centred lines.
#include "drawTest.h"

#include <string>
#include <vector>

namespace {

// A line of 9,500 characters: numbered words, a tab now and then.
const char *kMakeLine =
    "set line {}\n"
    "for {set i 0} {[string length $line] < 9500} {incr i} {\n"
    "    append line w$i [expr {$i % 29 == 0 ? \"\\t\" : \" \"}]\n"
    "}\n"
    "set line [string range $line 0 9499]\n";

// Ways to build the same line in .draw.t.
const char *const kBuilds[] = {
    // In one piece.
    ".draw.t insert 1.0 $line",
    // A character at a time at the insertion cursor.
    "foreach c [split $line {}] {.draw.t insert insert $c}",
    // In two parts, the first cut where no segment ends otherwise.
    ".draw.t insert 1.0 [string range $line 0 1233]\n"
    ".draw.t insert end [string range $line 1234 end]",
    // In one piece, then characters typed and taken back at 300 places.
    ".draw.t insert 1.0 $line\n"
    "for {set i 1} {$i <= 300} {incr i} {\n"
    "    set at 1.[expr {($i * 7919) % 9400}]\n"
    "    .draw.t insert $at XY; .draw.t delete $at \"$at + 2 chars\"\n"
    "    if {$i % 3 == 0} {set c [.draw.t get $at]; .draw.t delete $at; .draw.t insert $at $c}\n"
    "}",
};

class TextSegmentDisplay : public DrawTest {
protected:
    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        EXPECT_EQ(code, KEL_OK) << script << ": " << interp->result;
        return interp->result;
    }

    // The pels of the drawing window with .draw.t filling it, made with the
    // options, the line built by build, tagged, and shown as view says.
    std::vector<uint32_t> Pels(const std::string &options, const char *build,
                               const std::string &view)
    {
        Eval("catch {destroy .draw.t}\n"
             "text .draw.t -highlightthickness 0 -bd 0 -bg #ffffff " + options);
        VekWindow *text = Vek_NameToWindow(interp, ".draw.t", mainWindow);
        Vek_MoveResizeWindow(text, 0, 0, kWidth, kHeight);
        Vek_MapWindow(text);
        Eval(build);
        Eval(".draw.t tag configure big -font 14.Helvetica -foreground #c00000\n"
             ".draw.t tag configure mid -justify center -background #e0e0ff\n"
             ".draw.t tag add big 1.3990 1.4030 1.5220 1.5250 1.7995 1.8004\n"
             ".draw.t tag add mid 1.6000 1.6300\n"
             ".draw.t mark set insert 1.4000\n" +
             view);
        Serve();
        Picture shot = Shot();
        std::vector<uint32_t> pels;
        for (int y = 0; y < kHeight; y++) {
            for (int x = 0; x < kWidth; x++) {
                pels.push_back(At(shot, x, y));
            }
        }
        return pels;
    }

    // Every way of building the line shows the same pels: those above, and
    // two parts cut at every eighth place from 40 before from on to 40 after
    // it (where the view is), so that cuts fall inside words, at blanks, at
    // tabs and at the ends of display lines.
    void ExpectSamePels(const std::string &options, const std::string &view, int from)
    {
        Eval(kMakeLine);
        std::vector<std::string> builds(std::begin(kBuilds), std::end(kBuilds));
        for (int cut = from - 40; cut < from + 40; cut += 8) {
            builds.push_back(".draw.t insert 1.0 [string range $line 0 " +
                             std::to_string(cut - 1) + "]\n.draw.t insert end [string range $line " +
                             std::to_string(cut) + " end]");
        }
        std::vector<uint32_t> first = Pels(options, builds[0].c_str(), view);
        size_t white = 0;
        for (uint32_t pel : first) {
            white += pel == 0xFFFFFFu;
        }
        ASSERT_LT(white, first.size()) << "nothing drawn";
        for (size_t b = 1; b < builds.size(); b++) {
            std::vector<uint32_t> other = Pels(options, builds[b].c_str(), view);
            size_t differ = 0, firstAt = 0;
            for (size_t i = 0; i < first.size(); i++) {
                if (first[i] != other[i] && differ++ == 0) {
                    firstAt = i;
                }
            }
            EXPECT_EQ(differ, 0u) << options << " / " << view << ": build " << b << " differs at ("
                                  << firstAt % kWidth << ", " << firstAt / kWidth << ")";
        }
    }
};

}  // namespace

TEST_F(TextSegmentDisplay, WrappedByCharactersAnywhere)
{
    ExpectSamePels("-wrap char", ".draw.t yview 1.3980", 4000);
    ExpectSamePels("-wrap char", ".draw.t see 1.8000", 8000);
}

TEST_F(TextSegmentDisplay, WrappedByWordsWithTabStops)
{
    ExpectSamePels("-wrap word", ".draw.t yview 1.3980", 4000);
    ExpectSamePels("-wrap word -tabs {1c center 3c right 5c numeric}", ".draw.t see 1.6010", 6000);
}

TEST_F(TextSegmentDisplay, NotWrappedScrolledSideways)
{
    ExpectSamePels("-wrap none", ".draw.t see 1.4001", 4000);
}
