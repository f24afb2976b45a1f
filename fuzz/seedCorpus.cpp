// kelFuzzSeeds: writes the seed corpus of every fuzz target from the
// language tests.
//
//     kelFuzzSeeds outdir file.test ...
//
// Each .test file is evaluated with a `cases` command that runs every case
// in a fresh interpreter under a command trace, then writes the case's
// script (after its setup script) to outdir/script/ unless it ran slowly.  The
// trace sees the words of every command after substitution, so the texts
// the tests hand to expr, format, scan, regexp, regsub, clock, string match,
// subst and the list commands become the seeds of those targets, encoded as
// each target reads its input (fields separated by NUL, see fuzzInput.h).
// File names are a hash of the contents, so seeds are written once.  The
// image readers' targets get the small files of imageSeeds.cpp.
#include "fuzzInput.h"
#include "imageSeeds.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Cases slower than this (tests over megabytes of data) would slow every
// fuzzing run down; their scripts are left out of the script corpus.
constexpr std::chrono::milliseconds kSlowCase{50};

std::string outDir;
const char *const kTargets[] = {"script", "expr", "list", "format", "scan", "regexp", "date",
                                "match",  "glob", "subst", "textindex", "gif", "ppm", "xbm",
                                "option", "pattern", "send", "canvasitem", "widgets"};

// Text indices have no language tests: their seeds are one of each form.
const char *const kTextIndexSeeds[] = {
    "1.0",         "2.end",         "end - 1 chars", "insert +3c",  "1.2 + 1 lines",
    "3.4 -2l",     "1.5 wordstart", "1.5 wordend",   "3.0 lineend", "2.3 linestart",
    "sel.first",   "sel.last",      "a.b+c.first",   "a b",         "m+1c",
    ".t.w +1c",    "@3,4",          "0x2.010",       "e",           "current wordend +1 lines"};
// Option files have no language tests: their seeds are files with each
// kind of line (comments, continuations, blanks, classes, wildcards) and
// each error of the reader.
const char *const kOptionSeeds[] = {
    "*background: red\n*Button.foreground:\tblue \n",
    "! comment\n# another \\\n continued\n\n  fuzz.a.x :  1\nFuzz*B.X: 2\n",
    "*a: one\\\ntwo\n*b\\\nc: 3\n*d:\n",
    "*a: 1\n*b 2\n",
    "*a: 1\n*b:   ",
    "*a: 1\n*b: 2",
    "fuzz.c*x: \\n\\t\n*x.y.z.w: v\n"};

// Event sequences have no language tests either: one of each kind, and
// some that fail to parse.
const char *const kPatternSeeds[] = {
    "a",          "<Key-a>",        "<Control-Key-a>",       "<Double-Button-1>",
    "<1><1>",     "<<Paste>>",      "<Any-Leave>",           "<Triple-ButtonRelease-3>",
    "<Enter>",    "<Key-F33>ab<Control-c>",                   "<Shift-B2-Mod1-Motion>",
    "<Meta-M-Alt-Lock-x>",          "<Control - Key a >",    "<Key-a b>",
    "<Control-Shift>",              "<<>>",                  "<Button-a>",
    "<Enter-1>",  "<KeyRelease-Return>",                      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaa<Double-b>"};
std::map<std::string, std::set<std::string>> written; // seed names per target

// Writes one seed of target, named by the FNV-1a hash of its bytes.
// The messages and registry entries that applications write for send:
// commands with and without a reply, results with each field, entries of
// the registry, and some malformed ones.
#define SEND_SEED(text) std::string(text, sizeof(text) - 1)
const std::string kSendSeeds[] = {
    SEND_SEED("\0c\0-n app\0-r 1f 7\0-s set x 1\0"),
    SEND_SEED("\0c\0-n app\0-s set x 1\0\0c\0-n other\0-r zz 3\0-s x\0"),
    SEND_SEED("\0r\0-s 1\0-r result\0-i info\0-e CODE\0-c 1\0"),
    SEND_SEED("\0r\0-s  1\0-x unknown\0\0-r ok\0"),
    SEND_SEED("\0r\0-s1\0-c\0-r\0"),
    SEND_SEED("ab12 first\0007 second app\0"),
    SEND_SEED("xyz nonumber\0noblank\0\0 empty\0"),
};
#undef SEND_SEED

void Seed(const std::string &target, const std::string &bytes)
{
    if (bytes.size() > kMaxFuzzInput) {
        return;
    }
    uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : bytes) {
        hash = (hash ^ c) * 1099511628211ULL;
    }
    char name[32];
    snprintf(name, sizeof(name), "%016llx", static_cast<unsigned long long>(hash));
    if (!written[target].insert(name).second) {
        return;
    }
    std::ofstream out(outDir + "/" + target + "/" + name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The words from first on, joined by sep.
std::string Join(int argc, char **argv, int first, const std::string &sep)
{
    std::string joined;
    for (int i = first; i < argc; i++) {
        if (i > first) {
            joined += sep;
        }
        joined += argv[i];
    }
    return joined;
}

// The fields joined by NUL.
std::string Fields(std::initializer_list<std::string> fields)
{
    std::string joined;
    bool first = true;
    for (const std::string &field : fields) {
        if (!first) {
            joined += '\0';
        }
        joined += field;
        first = false;
    }
    return joined;
}

// regexp and regsub: the options byte as regexpFuzz reads it, and the index
// of the first word after the options.
int RegexpOptions(int argc, char **argv, char *options)
{
    *options = 0;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i++) {
        if (strcmp(argv[i], "--") == 0) {
            return i + 1;
        }
        if (strncmp(argv[i], "-nocase", strlen(argv[i])) == 0) {
            *options |= 1;
        } else if (strncmp(argv[i], "-indices", strlen(argv[i])) == 0) {
            *options |= 2;
        } else if (strncmp(argv[i], "-all", strlen(argv[i])) == 0) {
            *options |= 4;
        }
    }
    return i;
}

// The command trace: turns the words of interesting commands into seeds.
void SeedTrace(ClientData, Kel_Interp *, int, char *, Kel_CmdProc *, ClientData, int argc,
               char **argv)
{
    const std::string name = argv[0];
    if (name == "expr" && argc >= 2) {
        Seed("expr", Join(argc, argv, 1, " "));
    } else if (name == "format" && argc >= 2) {
        Seed("format", Join(argc, argv, 1, std::string(1, '\0')));
    } else if (name == "scan" && argc >= 3) {
        Seed("scan", Fields({argv[1], argv[2]}));
    } else if (name == "regexp" || name == "regsub") {
        char options;
        int i = RegexpOptions(argc, argv, &options);
        if (i + 1 < argc) {
            std::string rest = Fields({argv[i], argv[i + 1], name == "regsub" && i + 2 < argc
                                                                 ? argv[i + 2]
                                                                 : ""});
            Seed("regexp", std::string(1, options) + rest);
        }
    } else if (name == "clock" && argc >= 3 && strcmp(argv[1], "scan") == 0) {
        Seed("date", argv[2]);
    } else if (name == "clock" && argc >= 3 && strcmp(argv[1], "format") == 0) {
        for (int i = 3; i + 1 < argc; i++) {
            if (strcmp(argv[i], "-format") == 0) {
                Seed("date", argv[i + 1]);
            }
        }
    } else if (name == "string" && argc == 4 && strcmp(argv[1], "match") == 0) {
        Seed("match", Fields({argv[2], argv[3]}));
    } else if (name == "subst" && argc >= 2) {
        char options = 0;
        for (int i = 1; i < argc - 1; i++) {
            options |= strcmp(argv[i], "-nobackslashes") == 0 ? 1
                     : strcmp(argv[i], "-nocommands") == 0  ? 2
                     : strcmp(argv[i], "-novariables") == 0 ? 4
                                                            : 0;
        }
        Seed("subst", std::string(1, options) + argv[argc - 1]);
    } else if ((name == "llength" || name == "lindex" || name == "lrange" || name == "lreplace" ||
                name == "linsert" || name == "join") && argc >= 2) {
        Seed("list", argv[1]);
    } else if (name == "lsort" && argc >= 2) {
        Seed("list", argv[argc - 1]);
    } else if (name == "lsearch" && argc >= 3) {
        Seed("list", argv[argc - 2]);
        if (strcmp(argv[1], "-exact") != 0 && strcmp(argv[1], "-regexp") != 0) {
            Seed("match", Fields({argv[argc - 1], argv[argc - 2]}));
        }
    } else if (name == "foreach") {
        for (int i = 2; i < argc - 1; i += 2) {
            Seed("list", argv[i]);
        }
    }
}

// cases ?-setup script? table: seeds every case's script, then runs the
// case under the seed trace.
int CasesCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    std::string setup;
    if (argc == 4 && strcmp(argv[1], "-setup") == 0) {
        setup = argv[2];
    }
    int count;
    char **rows;
    if (Kel_SplitList(interp, argv[argc - 1], &count, &rows) != KEL_OK) {
        return KEL_ERROR;
    }
    for (int r = 0; r + 3 < count; r += 4) {
        const std::string script = rows[r + 1];
        auto start = std::chrono::steady_clock::now();
        Kel_Interp *caseInterp = Kel_CreateInterp();
        Kel_CreateTrace(caseInterp, INT_MAX, SeedTrace, nullptr);
        if (setup.empty() || Kel_Eval(caseInterp, setup.c_str()) == KEL_OK) {
            Kel_Eval(caseInterp, script.c_str());
        }
        Kel_DeleteInterp(caseInterp);
        if (std::chrono::steady_clock::now() - start < kSlowCase) {
            Seed("script", setup.empty() ? script : setup + "\n" + script);
        }
    }
    Kel_Free(rows);
    return KEL_OK;
}

}  // namespace

// Canvas items: the type's byte, then the words of create, coords and
// itemconfigure, with each item's options and some errors.
#define ITEM_SEED(text) std::string(text, sizeof(text) - 1)
const std::string kCanvasItemSeeds[] = {
    ITEM_SEED("r\0" "10 10 50 40 -fill red -width 3\0" "1 2 3 4\0" "-outline {} -stipple gray50"),
    ITEM_SEED("o\0" "0 0 1i 2c -outline blue\0" "5 5 x 5\0" "-width -4"),
    ITEM_SEED("l\0" "0 0 50 50 100 0 -arrow both -smooth 1\0" "1 2 3\0"
              "-arrowshape {4 8 3} -capstyle round -joinstyle miter -splinesteps 500"),
    ITEM_SEED("l\0" "0 0 10 10 -.5 3 -width 9 -arrow last\0" "0 0 0 0\0" "-arrow sideways"),
    ITEM_SEED("p\0" "0 0 100 0 50 80 -smooth 1 -outline black\0" "0 0 1 1 2 2 3 3\0"
              "-fill {} -width 7"),
    ITEM_SEED("a\0" "0 0 100 100 -start 30 -extent 300 -style chord\0" "1 1 2 2\0"
              "-style wedge -width 5"),
    ITEM_SEED("a\0" "0 0 100 100 -extent -720 -fill red -outlinestipple gray25\0"
              "-1e308 -1e308 1e308 1e308\0" "-style arc -start -90"),
};
#undef ITEM_SEED

// Long flat expressions for the script target: the script, the first
// operand and the piece repeated after it (see scriptFuzz.cpp), in every
// place an expression is evaluated, with operands and operators of each
// kind, and chains that nest (?:) up to the evaluator's limit.
#define FLAT_SEED(text) std::string(text, sizeof(text) - 1)
const std::string kFlatSeeds[] = {
    FLAT_SEED("expr $flat\0" "1\0" "+1"),
    FLAT_SEED("set x 2; if $flat {set r 1}\0" "$x\0" "&&$x"),
    FLAT_SEED("proc p {} [list expr $flat]; p; p\0" "1.5\0" "*1.0-0.5"),
    FLAT_SEED("proc f {} {return 1}; expr $flat\0" "[f]\0" "+[f]"),
    FLAT_SEED("set a(1) 3; catch {expr $flat} m; set m\0" "$a(1)\0" "%\"$a(1)\""),
    FLAT_SEED("expr \"0 && ($flat)\"\0" "[error no]\0" "||[error no]"),
    FLAT_SEED("set n 0; while \"$flat < 2\" {incr n}\0" "$n\0" "+0"),
    FLAT_SEED("interp create -safe s; s eval [list expr $flat]\0" "1\0" "|-~!1"),
    FLAT_SEED("expr \"1 ? $flat : 2\"\0" "\"a\"\0" "<\"b\"==abs(-1)"),
    FLAT_SEED("catch {expr $flat} m; set m\0" "0\0" "?1:0"),
    FLAT_SEED("for {set i 0} $flat {incr i} {}\0" "$i<1\0" "&&{1}"),
};
#undef FLAT_SEED

// Scripts for the script target whose traces unset what they trace (a
// scalar, an element, the whole array; from read, write and unset traces;
// through upvar and in procedures) while the commands that read and write
// variables run, under new names in loops, and that write through links
// to elements of deleted arrays with every such command.
const char *const kUnsetTraceSeeds[] = {
    "for {set i 0} {$i < 9} {incr i} {trace variable g$i w {unset g$i;#}; set g$i 1}",
    "set a(q) 1; for {set i 0} {$i < 9} {incr i} {trace variable a(n$i) w {unset a(n$i);#}\n"
    "set a(n$i) 1}; array size a",
    "for {set i 0} {$i < 9} {incr i} {set a(x) 1; trace variable a w {unset a;#}; set a(y) 5}",
    "set a(x) 1; trace variable a w {unset a;#}; array set a {y 1 z 2 w 3}; array get a",
    "set a(q) 1; trace variable a w {unset a($n);#}; foreach n {x y z} {set a($n) 1}",
    "set b(x) 1; trace variable b r {unset b;#}; append b(x) more; lappend b(x) m; array get b",
    "set b(x) 1; trace variable b(x) r {unset b; set b(x) new;#}; append b(x) more",
    "set b(x) 1; trace variable b r {unset b; set b 1;#}; catch {lappend b(x) more} m; set m",
    "set v 1; trace variable v rw {unset v;#}; incr v; append v x; lappend v y; info exists v",
    "trace variable v w {unset v;#}; foreach v {1 2 3} {}; scan 12 %d v; regexp b abc v\n"
    "regsub b abc x v; catch {error e} v; info exists v",
    "set f(x) 1; set f(y) 2; trace variable f(x) u {unset f;#}\n"
    "trace variable f(y) u {set f(z) 1;#}; unset f; array get f",
    "set g 1; trace variable g u {set g 2;#}; unset g; unset g; info exists g",
    "proc p {} {for {set i 0} {$i < 5} {incr i} {trace variable v$i w {unset v$i;#}; set v$i 1}\n"
    "set a(x) 1; trace variable a w {unset a;#}; set a(y) 5; info locals}; p",
    "proc p {n} {upvar #0 a($n) z; trace variable z w {uplevel #0 unset a;#}; set z 1}\n"
    "set a(q) 1; p x; info exists a",
    "proc p {} {upvar #0 e(x) z; trace variable z r {uplevel #0 unset e;#}; append z more}\n"
    "set e(x) 1; catch p m; list $m [array exists e]",
    "set t 1; trace variable w w {unset w; upvar 0 t w;#}; set w 5; list $t $w",
    "set d(x) 1; upvar 0 d(x) z; unset d; foreach c {{set z 3} {array set z {1 2}} {set z(k) 1}\n"
    "{lappend z(k) 1} {trace variable z w #} {trace variable z(k) w #} {upvar 0 z(k) w}\n"
    "{upvar 0 z w; set w 1} {incr z} {append z 1} {scan 1 %d z} {info exists z} {unset z}} {\n"
    "lappend r [catch $c m] $m}; set r",
    "proc p {} {upvar #0 d(x) z; global d; unset d; catch {array set z {1 2}}\n"
    "catch {trace variable z w #}; set d(x) 2}; for {set i 0} {$i < 5} {incr i} {set d(x) 1; p}",
    "set a(x) 1; trace variable a(x) w {unset a(x); set a(x) 2;#}; set a(x) 3",
    "interp create -safe s; s eval {set a(x) 1; trace variable a w {unset a;#}; set a(y) 5\n"
    "trace variable v r {unset v;#}; set v 1; catch {set v}}; interp delete s",
};

// The widget target's inputs are sequences of actions, each byte a choice
// from its tables: its seeds are byte strings of a fixed pseudo-random
// sequence, of lengths from a few actions to many.
std::vector<std::string> WidgetSeeds()
{
    std::vector<std::string> seeds;
    uint32_t state = 0x9e3779b9;
    for (size_t length = 16; length <= 1024; length += length / 2) {
        for (int copy = 0; copy < 3; copy++) {
            std::string seed;
            for (size_t i = 0; i < length; i++) {
                state = state * 1664525 + 1013904223;
                seed += static_cast<char>(state >> 24);
            }
            seeds.push_back(seed);
        }
    }
    return seeds;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s outdir file.test ...\n", argv[0]);
        return 2;
    }
    outDir = argv[1];
    for (const char *target : kTargets) {
        std::filesystem::create_directories(outDir + "/" + target);
    }
    for (int i = 2; i < argc; i++) {
        std::ifstream in(argv[i], std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        Kel_Interp *interp = Kel_CreateInterp();
        Kel_CreateCommand(interp, "cases", CasesCmd, nullptr, nullptr);
        Kel_Eval(interp, text.str().c_str());
        Kel_DeleteInterp(interp);
    }
    for (const char *seed : kTextIndexSeeds) {
        Seed("textindex", seed);
    }
    for (const char *seed : kOptionSeeds) {
        Seed("option", seed);
    }
    for (const char *seed : kPatternSeeds) {
        Seed("pattern", seed);
    }
    for (const std::string &seed : kSendSeeds) {
        Seed("send", seed);
    }
    for (const std::string &seed : kCanvasItemSeeds) {
        Seed("canvasitem", seed);
    }
    for (const std::string &seed : kFlatSeeds) {
        Seed("script", seed);
    }
    for (const char *seed : kUnsetTraceSeeds) {
        Seed("script", seed);
    }
    for (const std::string &seed : WidgetSeeds()) {
        Seed("widgets", seed);
    }
    for (const auto &[target, bytes] : ImageSeeds()) {
        Seed(target, bytes);
    }
    for (const char *target : kTargets) {
        printf("%s: %zu seeds\n", target, written[target].size());
    }
    return 0;
}
