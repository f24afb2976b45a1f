// Compiled scripts against the parser: every script, and every prefix of it
// (so that the parse fails at each position), must give the same code,
// result, errorInfo, errorCode, errorLine, command count, command traces
// and variables whether it runs from the script cache or is parsed as it
// runs.  Also the cache's limits and its eviction.
#include "kelCompiled.h"
#include "kelExprCode.h"
#include "kelListIndex.h"
#include "testSupport.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// What one evaluation left behind, as scripts and C callers can see it.
struct Outcome {
    int code = 0;
    std::string result;
    std::string errorInfo;
    std::string errorCode;
    int errorLine = 0;
    int commandCount = 0;
    // Where parsing stopped, as an offset from the start of the text. EvalExprOnce does not fill
    // it or errorLine, so both stay 0 on each side of an expression comparison.
    long parseEnd = 0;
    // One record for each traced command, in the order they ran; empty when the run had no command
    // trace.
    std::vector<std::string> traces;
    std::string globals;

    // The defaulted comparison covers every member, so a field added later takes part at once. It
    // must then hold something that two equal runs reproduce, which an address would not.
    bool operator==(const Outcome &) const = default;
};

// The test library prints both outcomes through this operator when a comparison fails. The traces
// come last, one to a line, so that two long runs can be compared by eye.
std::ostream &operator<<(std::ostream &out, const Outcome &o)
{
    out << "code " << o.code << " result {" << o.result << "} errorInfo {" << o.errorInfo
        << "} errorCode {" << o.errorCode << "} errorLine " << o.errorLine << " commands "
        << o.commandCount << " parseEnd " << o.parseEnd << " globals {" << o.globals << "}";
    for (const std::string &t : o.traces) {
        out << "\n  trace " << t;
    }
    return out;
}

// Builds one line from the level, the command's text and its words after substitution: with x
// holding 5, "set y $x" gives the level followed by "<set y $x> {set} {y} {5}". A wrong text and a
// wrong word therefore show separately. The Outcome passed as client data must outlive the trace.
void RecordTrace(ClientData clientData, Kel_Interp *, int level, char *command, Kel_CmdProc *,
                 ClientData, int argc, char **argv)
{
    std::string record = std::to_string(level) + " <" + command + ">";
    for (int i = 0; i < argc; i++) {
        record += " {" + std::string(argv[i]) + "}";
    }
    static_cast<Outcome *>(clientData)->traces.push_back(record);
}

// A variable that does not exist gives "<unset>", which keeps it apart from one that holds an
// empty string. The read can fire a read trace that the script left on the variable, so callers
// take the result and the command count before they come here.
std::string GlobalText(Kel_Interp *interp, const char *name)
{
    const char *value = Kel_GetVar(interp, name, KEL_GLOBAL_ONLY);
    return value != nullptr ? value : "<unset>";
}

// Commands every case may use besides the built-in ones.
const char kSetup[] = R"(
proc check {n} {global stop; if {$n == $stop} {error "stopped at $n"}; return $n}
proc twice {x} {return $x$x}
proc thrower {} {set a 1
set b [nosuch 2]
return $b}
set stop -1
set a(1) one
set a(two) 2
set i 1
set name a
)";

// Runs script once in a new interpreter, compiled (from the cache) or parsed,
// with a command trace that records every command, or without (as most
// scripts run, which lets the evaluator take its faster paths).
Outcome RunOnce(const std::string &script, bool compiled, const std::string &stop = "-1",
                bool traced = true)
{
    Outcome outcome;
    Kel_Interp *interp = Kel_CreateInterp();
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    // Limits of zero turn the cache off. This comes before the setup script, so the bodies of
    // check, twice and thrower are parsed as they run as well.
    if (!compiled) {
        KelSetScriptCacheLimits(interp, 0, 0);
    }
    EXPECT_EQ(Kel_Eval(interp, kSetup), KEL_OK) << interp->result;
    // Has to follow the setup, which sets stop to -1. check raises an error when its argument
    // equals stop, so a caller picks the call that fails by its number; -1 lets the ordinary
    // arguments pass.
    Kel_SetVar(interp, "stop", stop.c_str(), KEL_GLOBAL_ONLY);
    Kel_Trace trace = traced ? Kel_CreateTrace(interp, 1000, RecordTrace, &outcome) : nullptr;
    // Taken after the setup, so that the difference below counts only what the script itself ran.
    int before = iPtr->commandCount;
    if (compiled) {
        // Passing true compiles the text at first sight. Kel_Eval would parse a text it sees for
        // the first time, and both sides of the comparison would then run the parser on the
        // outermost script.
        KelScript *cached = KelCachedScript(iPtr, script.c_str(), true);
        EXPECT_NE(cached, nullptr) << script;
        // The code -99 stands for a script that was not compiled; it keeps the comparison failing
        // as well, after the expectation above has reported the text.
        outcome.code = cached != nullptr ? KelEvalScript(interp, cached, script.c_str()) : -99;
    } else {
        outcome.code = Kel_Eval(interp, script.c_str());
    }
    // The evaluator was handed this very character array, so the difference is an offset into the
    // script. It has to be taken while script is unchanged.
    outcome.parseEnd = static_cast<long>(iPtr->parseEnd - script.c_str());
    outcome.commandCount = iPtr->commandCount - before;
    if (trace != nullptr) {
        // The trace goes before any variable is read: a read trace set by the script runs
        // commands, and those would be added to the records.
        Kel_DeleteTrace(interp, trace);
    }
    // The result is copied before the reads through GlobalText, since a trace script run by such a
    // read could replace it.
    outcome.result = interp->result;
    outcome.errorLine = interp->errorLine;
    outcome.errorInfo = GlobalText(interp, "errorInfo");
    outcome.errorCode = GlobalText(interp, "errorCode");
    // These are the names the scripts leave their values in. x, y and z are read ahead of log, so
    // what a read trace on them appends to log is compared too, in the same order on both sides.
    for (const char *name : {"x", "y", "z", "log", "a(1)", "a(two)", "n", "r"}) {
        outcome.globals += std::string(name) + "=" + GlobalText(interp, name) + " ";
    }
    // By now the outcome holds copies of all it needs; interp->result and the variables' texts go
    // with the interpreter.
    Kel_DeleteInterp(interp);
    return outcome;
}

// Scripts that use every kind of substitution, nesting and error.
const std::vector<std::string> kScripts = {
    "set x 1; set y $x; set z [set y]",
    "set x \"a $a(1) [twice b] \\x41\\n\\101 ${name}\"\nset y {a {b} \\{ c}\n",
    "set x $a([set i]); set y $a(t[set q wo]); set z ${a(1)}",
    "set x [list [set y 2] [set z [twice 3]]]; # comment [\nset r $y$z",
    "set x {a\\\nb}; set y \"a\\\n   b\"; set z a\\\n    b",
    "  ;; set x 1 ; # a comment \\\n continued\n set y 2\n\n",
    "foreach n {1 2 3} {set x [check $n]; lappend log $x}",
    "for {set n 0} {$n < 3} {incr n} {lappend log [check $n]}; set r done",
    "set n 0; while {$n < 4} {incr n; if {$n == 2} continue; lappend log $n}",
    "proc p {v} {global log; lappend log $v; return [check $v]}; p 1; p 2; set r [p 3]",
    "catch {thrower} r; set x $errorInfo",
    "thrower",
    "set x [thrower] ; set y 2",
    "set x $nosuch",
    "set x $a(nosuch)",
    "set x $a([nosuch])",
    "set x [set y [set z]]",
    "set x {a}b",
    "set x \"a\"b",
    "set x [set y 1]]",
    "set x [set y \"]\"]; set z [set y {]}]",
    "set x [set y 1; # comment ]\n]",
    "set \"x\" [list a \\\n b] ;set y \\{",
    "trace variable x w {lappend log}; set x 1; set x 2; trace vdelete x w {lappend log}",
    "proc unknown {args} {global log; lappend log $args; return u}; "
    "set x [nosuch 1 2]; set y [nosuch]",
    "set n 0; foreach v {a b c} {incr n; rename twice old$n; proc twice {x} \"return $n\\$x\"}; "
    "set x [twice q]",
    "for {set n 0} {$n < 3} {incr n} {proc p {} \"return $n\"; lappend log [p]}",
    "set x [set y [set z 1]$a($i)]; set r [check 2][check 3]",
    "check 1; check 2; set x [check 3]; check 4\ncheck 5",
    "set x [catch {error boom XINFO {X CODE}} r]; set y $errorCode; set z $errorInfo",
    "if {$i} {set x 1} elseif {$nosuch} {set x 2} else {set x 3}",
    "set x \\$a; set y $; set z $(x); set r ${name}(1)",
    // The faster paths of set, incr and expr, and every way out of them.
    "set x 5; incr x; incr x -2; incr x 0x10; set y [incr x]; set z $x",
    "set x abc; catch {incr x} r; set y $r; set x 99999999999; catch {incr x} z",
    "set x 1; catch {incr x 2x} r; catch {incr nosuch} y; set z $x",
    "foreach n {1 2} {incr x 3; catch {incr x 3q} y; incr x { 0x10 }; catch {incr x 0x1ffffffff} z}",
    // A branch that is only a return.
    "proc p {n} {if {$n < 2} {return $n}; if {$n > 5} {return}; if {$n == 3} {return -code error "
    "boom}; if 1 return; return x}; set x [p 1][p 9][p 4]; catch {p 3} y; set z $errorInfo",
    "proc p {n} {if {$n} {return $n} else {return [info level]}}; set x [p 2]; "
    "rename return r0; proc return {v} {r0 -code return <$v>}; set y [p 3][p 0]; "
    "rename return {}; rename r0 return; set z [p 4]",
    "proc p {n} {global log; trace variable n r {lappend log}; if {$n} {return $n}}; "
    "set x [p 5]; proc q {n} {unset n; if 1 {return $n}}; catch {q 1} y; set z $errorInfo",
    "set x 1; if {$x} {return $x}; set y 2",
    "if {$i} then {set x 1} else {set x 2}; if 0 {} elseif 1 then {set y 3} else {}; "
    "catch {if 1 thenx {set z 4}} z; catch {if 0 {} elsex} r",
    "proc p {a b} {upvar 0 a c; append c .; return [string length $a]:$a:$b:[info level 0]}; "
    "set x [p [expr {3 * 5}] [expr {-7}]]; set y [p [expr {2}] 2]; set z [p [expr {0x10}] [expr {1.5}]]",
    "set x [list [expr {7 * 6}] [expr {-0x10}] [expr {2147483647 + 1}] [expr {1.5 * 2}]]; "
    "set y [string length [expr {12}]]; proc p {v} {return $v}; set z [p [expr {5 - 9}]]",
    // Loop bodies of one command.
    "set n 0; while {$n < 3} {incr n}; foreach v {a b} {lappend log $v$n}; "
    "for {set i 0} {$i < 2} {incr i} {check $i}; set x $n$i",
    "set r 0; foreach v {1 2} {lappend r $v}; catch {foreach v {1 2} {lappend r $nosuch}} x; "
    "set y $errorInfo",
    "proc p {v} {global log; lappend log $v; if {$v == 2} {proc p {v} {global log; "
    "lappend log <$v>}}}; foreach v {1 2 3 4} {p $v}; set x [info cmdcount]",
    "foreach v {1 2 3} {lappend log $v}; rename lappend la; proc lappend {n v} {global log; "
    "la log <$v>}; foreach v {4 5} {lappend log $v}; rename lappend {}; rename la lappend",
    "set v 0; trace variable v r {lappend log}; foreach w {1 2} {lappend x $v}; "
    "foreach v {3 4} {lappend y $v}; set z $v",
    "trace variable x w {lappend log}; set x [expr {1 + 2}]; incr x; set y $x",
    "trace variable x r {lappend log}; set x 1; set y [expr {$x + 1}]; incr x; set z $x",
    "set a(1) [expr {2 * 3}]; set x [expr {$a(1) + 1}]; set a(1) [incr x]",
    "set x [expr {1 / 0}]",
    "set x 1; set y [expr {\"abc\" + 1}]",
    "set x [expr {[rename set oldset; proc set {a b} {return hijacked}] + 1}]; "
    "set y [expr {2}]; oldset z $y",
    "set x [expr {[trace variable x w {lappend log}] + 5}]; set y $x",
    "set kel_precision 17; set x [expr {0.1 + 0.2}]; set y [expr {$x * 3}]; "
    "set kel_precision 6; set z [expr {$x * 1}]; set r $x$y",
    "set x [expr {1.5}]; append x 0; set y [expr {$x + 1}]; set x 7; set z [expr {$x + 1}]",
    "set x 1; unset x; set x [expr {2}]; set y $x; unset x; set z [info exists x]",
    "upvar 0 x y; set y [expr {3}]; set r $x; incr y; set z $x",
    "set x [expr {[set y 4] * 2}]; set z [set x]; set r [expr {$z}]",
    "set x [expr {\"[list a b]\"}]; set y [expr {{a b} eq {a b}}]",
    "for {set n 0} {$n < 3} {incr n} {set x [expr {$n * 1.5}]; lappend log $x}",
    // Words passed as they are, and lists read once.
    "set l {a {b c} d\\ e \"f g\"}; set x [lindex $l 1]; set y [lindex $l end]; "
    "set z [llength $l]; set r [lindex $l 3][lindex $l 4][lindex $l -1]",
    "set l {a {b}c d}; catch {lindex $l 0} x; catch {lindex $l 1} y; catch {lindex $l 5} z; "
    "catch {llength $l} r; catch {lindex $l end} n",
    "set l {a b c}; set x [lindex $l [set l {x y}; expr 0]]; set y [lindex $l 0]",
    "set l {a b c}; foreach i {0 1 2 3} {lappend x [lindex $l $i]; lappend l $i}; set y [llength $l]",
    "set l {a b c}; set x [lindex $l 2]; set l {d e f}; set y [lindex $l 2]; append l { g}; "
    "set z [lindex $l end]; set r [llength $l]",
    "proc p {v} {global l; unset l; set l new; return [lindex $v 0][info level 0]}; set l {a b}; "
    "set x [p $l]; set y $l",
    "set l {a b}; set x [set l]; unset l; set y $x",
    "set s abc; set x [string length $s][append s $s][string length $s]; set y $s",
    "set l {{a}  {b} }; set x [llength $l]:[lindex $l 1]; set l { }; set y [llength $l]",
    "set l \"a {b\"; catch {llength $l} x; catch {lindex $l 0} y; catch {lindex $l 1} z",
    // Locals in slots: the table each frame would have had, in its order.
    "proc p {a b} {set c 1; set d 2; unset b; set e 3; set b 4; return [info locals]}; "
    "set x [p 1 2]",
    "proc p {} {foreach n {1 2 3 4 5 6 7 8 9 10 11 12 13 14} {set v$n $n}; set a 1; "
    "return [info locals]}; set x [p]",
    "proc p {a} {set l1 1; set l2 2; set l3 3; set l4 4; set l5 5; set l6 6; set l7 7; "
    "set l8 8; set l9 9; set l10 10; set l11 11; set l12 12; set l13 13; "
    "return [info locals]}; set x [p 0]",
    "proc p {} {set x 1; trace variable x u {lappend log}; set y 2; "
    "trace variable y u {lappend log}; set z(1) 3}; p; set r $log",
    "proc p {} {global g; set g 1; upvar 0 g h; set h 2; return [info locals]:[info vars]}; "
    "set x [p]; set y $g",
    "proc p {n} {if {$n > 0} {p [expr {$n - 1}]}; set v$n $n; lappend ::r [info locals]; "
    "return [info level]}; set x [p 3]",
    "proc p {} {set a 1; unset a; set b [info exists a]; set a 2; return [info locals]$b}; "
    "set x [p]",
    "proc q {} {upvar 1 loc l; set l 5; return [info locals]}; "
    "proc p {} {set loc 1; set r [q]; return $r$loc}; set x [p]",
    "proc p {args} {set n [llength $args]; incr n; return $n[info locals]}; set x [p a b]",
    "proc p {{a 1} {b 2}} {set a(1) 1}; catch {p} x; proc q {a} {array set a {}}; catch {q 1} y",
    // Appends, elements, loop variables and channels found once and kept.
    "lappend x a; append y b; lappend x [set z c]; append y $y; set r $x$y",
    "trace variable x w {lappend log}; lappend x a; append x b; set y $x",
    "trace variable x r {lappend log}; set x 1; append x 2; lappend x 3; set y $x",
    "set x 1; catch {lappend a q} r; catch {append a(1) z} y; catch {append x(1) q} z",
    "set a(9) 5; incr a(9); incr a(9) 3; set x $a(9); set y [set a(two)]; "
    "catch {incr a(1) 2} z; set r [info exists a(1)][info exists a(8)][info exists a]",
    "trace variable a r {lappend log}; set x [info exists a(1)]; set y $a(1); "
    "catch {incr a(two)} z; set r [set a(two)]",
    "set x 1; catch {info exists x(1)} y; catch {incr x(1)} z; catch {set x(1)} r",
    "foreach a(1) {p q} {lappend log $a(1)}; foreach {x y} {1 2 3} {lappend log $x$y}; set z $x",
    "set x 1; foreach x {a b} {trace variable x w {lappend log}}; foreach x {c d} {}; set y $x",
    "proc p {} {foreach v {1 2 3} {append s $v; lappend l $v; incr n $v}; "
    "return $s:$l:$n:[info locals]}; set x [p]",
    "set x 1; catch {foreach a {q} {}} x; set y $errorInfo; catch {foreach x(1) {q} {}} z",
    "catch {gets nosuch} x; set y [fconfigure stdout -buffering]; catch {eof file99} z; "
    "set r [fconfigure stdout -buffering]",
    // Nested commands and bodies of one command whose words are texts and
    // variables, run again from the command found before.
    "foreach w {p q p} {if {[info exists a($w)]} {incr a($w)} else {set a($w) 1}}; "
    "set x [lsort [array names a]]; set y $a(p)",
    "set y {}; foreach n {1 2 3 4} {if {[check $n$y] > 2} {lappend log $n}}; set r $n",
    "foreach n {1 2 3} {lappend log [expr {[twice a$n] eq {}}]; "
    "if {$n == 2} {proc twice {x} {return {}}}}",
    "foreach n {1 2 3} {lappend x [string length a$n]; if {$n == 1} {rename string s; "
    "proc string {args} {lappend ::log $args; return 0}}}; rename string {}; rename s string",
    "proc unknown {args} {lappend ::log $args; return u}; foreach n {1 2} {lappend x "
    "[nosuch a$n]; if {$n == 1} {proc nosuch {v} {return k$v}}}",
    "set w q; foreach n {1 2 3} {set x [string length a$w$n]; if {$n == 1} "
    "{trace variable w r {lappend log}}}",
    "set y [string repeat ab 150]; foreach n {1 2} {lappend x [string length $n$y]}",
    "foreach n {1 2} {lappend x [string length a$n$nosuch]}",
    "foreach n {1 2 3} {set x [expr {[check x$n] + 1}]}",
    // Nested commands whose words are nested commands, run again from the
    // command found before: the command looked up again after the words,
    // whatever they ran.
    "proc p {a b} {return $a.$b}; foreach n {1 2 3} {lappend x [p [expr {$n * 2}] $n]; "
    "lappend y [p [check $n] [p $n [twice $n]]]}",
    "proc p {a b} {return $a.$b}; foreach n {1 2 3} {lappend x [p $n [if {$n == 2} "
    "{rename p {}; interp alias {} p {} list}; set n]]}; set y [p [check 4] 5]",
    "proc unknown {args} {lappend ::log $args; return u}; proc p {a b} {return $a$b}; "
    "foreach n {1 2 3} {lappend x [p $n [if {$n == 2} {rename p {}}; set n]]}",
    "proc p {a b} {return $a$b}; foreach n {1 2 3} {lappend x [p $n [if {$n == 2} "
    "{rename p {}}; set n]]}",
    "proc p {a b} {return $a$b}; foreach n {1 2 3} {lappend x [p $n [if {$n == 2} "
    "{proc p {a b} {return new$a$b}}; set n]]}",
    "proc p {a} {error boom$a}; proc q {n} {return [p [expr {$n - 1}]]}; "
    "foreach n {1 2} {catch {q $n} r; lappend x $errorInfo}; q 3",
    "proc p {a b} {string length $a$b}; set y [string repeat ab 150]; foreach n {1 2} "
    "{lappend x [p [set y] $y] [p [string repeat x 300] [string repeat y 300]]}",
    "proc p {a b} {return [info level 0]}; foreach n {1 2} {lappend x [p [p [expr {$n}] $n] "
    "[check $n]]}; set y [p $nosuch [check 3]]",
    "set v 1; trace variable v r {lappend log}; proc p {a b} {return $a$b}; "
    "foreach n {1 2} {lappend x [p $v [expr {$v}]]}",
    "proc p {a b} {return $a:$b}; foreach n {1 2} {lappend x [p $n [unset n; set n 7]] "
    "[p [info cmdcount] [expr {[check $n] + 1}]]}",
    "foreach n {1 2 3} {lappend x [list [expr {$n + 1}] $n [twice $n]]}; "
    "set y [list [set z 1] [check 2] [list [expr {2 * 3}]]]",
    // A return of one nested command keeps that command's result, as long
    // as the name still finds the built-in return once the word has run.
    "proc p {n} {set v r$n; return [set v]}; foreach n {1 2} {lappend x [p $n]}; "
    "set y [p [check 3]]; proc q {} {global g; return [set g]}; set g G; set z [q]",
    "proc p {n} {return [if {$n == 2} {rename return r0; proc return {v} {r0 -code return <$v>}}; "
    "check $n]}; foreach n {1 2 3} {lappend x [p $n]}; rename return {}; rename r0 return; "
    "set y [p 4]",
    "proc unknown {args} {lappend ::log $args; r0 -code return u}; proc p {} "
    "{return [rename return r0; check 1]}; set x [p]; rename r0 return; set y [p]; "
    "proc q {} {return [nosuch [check 2]]}; set z [q]",
    "proc p {n} {return [check $n]}; proc q {n} {return [p $n][p $n]}; "
    "foreach n {1 2 3} {lappend x [q $n]}; set y [info cmdcount]; catch {p} z",
    // Formals that share their caller's text, left as the result or
    // written while the caller's variable changes.
    "proc p {a} {set a}; set v [string repeat x 300]; foreach n {1 2} "
    "{lappend x [string length [p $v]]}; set y [p $v]; set v 1; set z [p $v]",
    "proc p {a b} {set b $a; return $b}; set v abc; foreach n {1 2} {lappend x [p $v $v]}; "
    "proc q {a} {global v; set v new; set a}; set y [q $v]; set z $v",
    // Commands of literal words, passed the template's word vector, and
    // looked up again after any change of a command table.
    "foreach n {1 2 3} {check 1; twice {}; lappend log [twice a]; if {$n == 2} "
    "{proc check {n} {lappend ::log c$n}; rename twice {}; proc twice {v} {return t$v}}}",
    "proc p {a b} {return [info level 0]}; foreach n {1 2} {check 1; lappend x [p {} b]; "
    "set y [list 1 2 3 4 5 6 7 8]; set z [list 1 2 3 4 5 6 7 8 9]}",
    "proc p {} {rename p {}; return once}; foreach n {1 2} {check 0; p; lappend x $n}",
    // A return of one nested command after literal commands, run again
    // once its name is known: results, failures with their lines, break.
    "proc p {n} {set a 1\nreturn [list [check $n] $a]}; foreach n {1 2 3 4} {lappend x [p $n]}; "
    "proc b {} {set a 1; return [break]}; foreach n {1 2} {lappend y [catch b m] $m}; "
    "set z [p [check 5]]",
    // Calls whose words are each one nested command: values, long and empty
    // results, failures.
    "proc p {a b} {return $a.$b}; foreach n {1 2 3} {lappend x [p [check $n] [twice $n]]}; "
    "set y [p [string repeat ab 150] [p [set e {}] [check 4]]]; set z [p [check 5] [nosuch]]",
    // Calls whose words are [expr {...}]: values, failures, expr replaced.
    "proc p {a} {return [info level 0]}; foreach n {1 2 3} {lappend x [p [expr {6 / ($n - 2)}]]}",
    "proc p {a b} {return $a.$b}; foreach n {1 2 3} {lappend x [p [expr {$n + 1}] [expr {$n}]]; "
    "if {$n == 2} {rename expr e0; proc expr {args} {return E$args}}}; set y [p [e0 1] 2]",
    // Such calls as an expression's operands, as each word of another
    // nested command and in an index, run in one step.
    "proc l {v} {global log; lappend log $v; return $v}; foreach n {1 2 3} {lappend x "
    "[expr {[check [expr {$n + 1}]] + [l [expr {$n}]]}]; lappend y [expr {$n > 2 || "
    "[l [expr {$n + 5}]]}] [expr {$n < 2 ? [l [expr {-$n}]] : [l [expr {$n}]] * 2}]}; "
    "set z [expr {[check [expr {$n * 2}]] * 2}]",
    "proc p {a b} {return $a.$b}; foreach n {1 2 3} {lappend x [p [check [expr {$n}]] "
    "[check [expr {$n + 1}]]]}; set a([check [expr {$n + 2}]]) q; set y $a([check [expr {$n + 3}]])",
    "proc t {x y z} {if {$y >= $x} {return $z}; return [t [t [expr {$x - 1}] $y $z] "
    "[t [expr {$y - 1}] $z $x] [t [expr {$z - 1}] $x $y]]}; set x [t 6 3 1]; set y [t 7 [check 2] 0]; "
    "proc f {n} {if {$n < 2} {return [check $n]}; expr {[f [expr {$n - 1}]] + [f [expr {$n - 2}]]}}; "
    "set z [f 5]",
    "proc p {a b c d e f g} {return [info level 0]}; set v V; set e {}; foreach n {1 2} {lappend x "
    "[p {} [expr {$n}] \"a b\" $v {x} \"\" $v] [p $v $e q {} {} {} [expr {[check $n]}]]}",
    // A binary operator of two nested commands, with integers, other texts
    // and failures on either side.
    "proc l {v} {return $v}; foreach n {1 2 3 4} {lappend x [expr {[check $n] + [l $n]}] "
    "[expr {[l $n] * [check [expr {$n + 1}]]}] [expr {[l 7] % [check $n]}] "
    "[expr {[l 2.5] / [check $n]}] [catch {expr {[l six] - [check $n]}} m] $m "
    "[expr {[set n] < [l 3]}] [expr {[l 010] - [check 1]}]}; set y [expr {[check 5] - [l 1]}]",
    // Long values passed as they are: words that are one variable or one
    // nested command, shared by set and append, then changed.
    "set x [twice [twice [twice [twice [twice abcdefghijklmnop]]]]]; set y $x; "
    "append y [check 1]; set z [string range $x 0 end]; lappend z [check 2] $y; "
    "set n [list [string length $z] [string length [twice $z]]]; set x [check 3]$x",
    "proc p {v} {append v [check 1]; return $v}; set r [twice [twice [twice [twice "
    "[twice abcdefghijklmnop]]]]]; foreach i {1 2} {lappend x [string length [p $r]] "
    "[string length [p [string range $r $i end]]]}; set y [nosuch $r [twice $r]]",
    // Calls whose words are calls leaving integers, given to the formals as
    // numbers, with other texts, and a call with too few words.
    "proc q {a b c} {return [list $a $b $c [info level 0] [expr {$a + $b}] [incr c]]}; "
    "proc r {v} {return [expr {$v * 2}]}; foreach n {1 2 3} {lappend x [q [r $n] [check $n] "
    "[r [expr {$n + 1}]]] [q [check 010] [r $n] [r 0x4]]}; set y [q [r 1] [r [check 2]]]",
};

// Cutting a script at each position gives unclosed braces, quotes and brackets as well as complete
// scripts. A text of 7 characters, such as "set x 1", has 8 prefixes with the empty and the full
// one, and each takes four interpreters: parsed and compiled, with a trace and without.
TEST(CompiledScript, SameAsParsedForEveryPrefix)
{
    for (const std::string &script : kScripts) {
        for (size_t length = 0; length <= script.size(); length++) {
            std::string text = script.substr(0, length);
            // Both settings are needed: the trace checks commands one by one, while its absence
            // lets the evaluator take the faster paths, which would otherwise go untested.
            for (bool traced : {true, false}) {
                Outcome parsed = RunOnce(text, false, "-1", traced);
                Outcome compiled = RunOnce(text, true, "-1", traced);
                // Each side starts from a new interpreter, so nothing that one run leaves behind
                // can reach the other, and the first difference ends the test with the text that
                // caused it.
                ASSERT_EQ(compiled, parsed) << "script: " << text << "\ntraced: " << traced;
            }
        }
    }
}

// Here the scripts stay whole and fail from within. In the script that runs check 1 to check 5, a
// stop of 3 lets the first two pass and raises the error inside "set x [check 3]", so x is not set
// and the last two do not run. A script without a matching call gives its ordinary outcome for
// that stop.
TEST(CompiledScript, SameAsParsedWhenEachCommandFails)
{
    for (const std::string &script : kScripts) {
        // A stop of 0 makes check fail only where its argument is 0; the values 1 to 5 move the
        // failure along the calls with those arguments.
        for (int stop = 0; stop <= 5; stop++) {
            for (bool traced : {true, false}) {
                Outcome parsed = RunOnce(script, false, std::to_string(stop), traced);
                Outcome compiled = RunOnce(script, true, std::to_string(stop), traced);
                ASSERT_EQ(compiled, parsed) << "script: " << script << "\nstop: " << stop
                                            << "\ntraced: " << traced;
            }
        }
    }
}

TEST(CompiledScript, SameAsParsedForRandomScripts)
{
    // The pieces are mostly fragments, with opening and closing marks drawn independently, so many
    // scripts are malformed. Some pieces join into new tokens: "$" before "x" makes a variable,
    // and "\\x4" before "1" makes a longer escape.
    const char *const pieces[] = {"set ", "x", "a(", ")", "$", "${", "}", "{", "[", "]", "\"",
                                  "\\", "\\\n", "\n", ";", " ", "#", "y", "\\x4", "check ",
                                  "twice ", "lappend ", "append ", "$a(", "1", "2", "thrower",
                                  "catch ", "list ", "$x", "$name", "incr ", "unset ", "\\n"};
    // The seed is fixed and the numbers are reduced with %, not by a library distribution, whose
    // results may differ between standard libraries. A failing script therefore comes back on
    // every run.
    std::mt19937 random(4242);
    for (int round = 0; round < 3000; round++) {
        std::string script;
        // Between 0 and 19 pieces, so an empty script can occur.
        int count = static_cast<int>(random() % 20);
        for (int i = 0; i < count; i++) {
            script += pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
        }
        // Even rounds run with the command trace and odd ones without, which covers both sets of
        // paths in one loop.
        bool traced = round % 2 == 0;
        // With a stop of 2, a drawn "check " followed by "2" raises an error while one followed by
        // "1" returns, so both ways can occur in random scripts.
        Outcome parsed = RunOnce(script, false, "2", traced);
        Outcome compiled = RunOnce(script, true, "2", traced);
        ASSERT_EQ(compiled, parsed) << "script: " << script << "\ntraced: " << traced;
    }
}

// A math function of no arguments, and one of two integer arguments.
int Seven(ClientData, Kel_Interp *, KelMathArg *, KelMathArg *result)
{
    // The type says which member of the result holds the value, so the two are set together.
    result->type = KEL_MATH_INT;
    result->intValue = 7;
    return KEL_OK;
}

// Reads intValue of both arguments without a look at their types, which relies on its registration
// with two KEL_MATH_INT arguments. The order matters: diff(9, 4) is 5, so swapped arguments would
// show as -5.
int Difference(ClientData, Kel_Interp *, KelMathArg *args, KelMathArg *result)
{
    result->type = KEL_MATH_INT;
    result->intValue = args[0].intValue - args[1].intValue;
    return KEL_OK;
}

// Evaluates expression text once in a new interpreter, compiled or parsed;
// *wasCompiled tells whether the text could be compiled.
Outcome EvalExprOnce(const std::string &text, bool compiled, bool *wasCompiled = nullptr,
                     bool traced = true)
{
    Outcome outcome;
    Kel_Interp *interp = Kel_CreateInterp();
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    // As in RunOnce, the cache is turned off before the setup, so the procedures that the
    // expression calls are parsed too.
    if (!compiled) {
        KelSetScriptCacheLimits(interp, 0, 0);
    }
    EXPECT_EQ(Kel_Eval(interp, kSetup), KEL_OK) << interp->result;
    // log is both a procedure and a global variable: the procedure appends its argument to the
    // variable and returns it. The variable thus shows which operands were evaluated and in what
    // order, and that the skipped sides of &&, || and ?: were left alone.
    EXPECT_EQ(Kel_Eval(interp, "proc log {v} {global log; lappend log $v; return $v}; set s str; "
                               "set big 99999999999; set f 2.5; set e {}; set x 3"),
              KEL_OK);
    static const int kInts[] = {KEL_MATH_INT, KEL_MATH_INT};
    // seven takes no arguments and diff takes two, so expressions can call them with too few or
    // too many, as in seven([log read] + 1) and diff(1).
    Kel_CreateMathFunc(interp, "seven", 0, kInts, Seven, nullptr);
    Kel_CreateMathFunc(interp, "diff", 2, kInts, Difference, nullptr);
    Kel_Trace trace = traced ? Kel_CreateTrace(interp, 1000, RecordTrace, &outcome) : nullptr;
    int before = iPtr->commandCount;
    // A null code is not an error here, unlike in RunOnce. Some texts cannot be compiled, and
    // KelExprStringOf is then given no code and works from the text, as it does on the parsed
    // side.
    KelExprCode *code = compiled ? KelCachedExpr(iPtr, text.c_str(), true) : nullptr;
    if (wasCompiled != nullptr) {
        *wasCompiled = code != nullptr;
    }
    // The text is passed in both cases, so this one call serves both ways of evaluation and the
    // code alone decides between them.
    outcome.code = KelExprStringOf(interp, code, text.c_str());
    outcome.commandCount = iPtr->commandCount - before;
    if (trace != nullptr) {
        // Removed ahead of the variable reads, as in RunOnce, so that the records hold what the
        // expression ran.
        Kel_DeleteTrace(interp, trace);
    }
    outcome.result = interp->result;
    outcome.errorInfo = GlobalText(interp, "errorInfo");
    outcome.errorCode = GlobalText(interp, "errorCode");
    for (const char *name : {"x", "log", "a(1)", "n"}) {
        outcome.globals += std::string(name) + "=" + GlobalText(interp, name) + " ";
    }
    Kel_DeleteInterp(interp);
    return outcome;
}

// Expressions with every kind of operand, operator and error.
const std::vector<std::string> kExpressions = {
    "1 + 2 * 3 - (4 - 5) / 2 % 3",
    "-$x * +$f - ~5 + !0 << 2 >> 1 & 7 ^ 2 | 8",
    "$x < 4 && $f >= 2.5 || $s == \"str\" && $s != {abc}",
    "0 && [log skipped] || 1 || [log skipped2]",
    "$x > 2 ? [log then] : [log else]",
    "$x > 5 ? [log then] : $x < 0 ? [log no] : [log else]",
    "[log 1] + [log 2] * [log 3]",
    "\"[log a]$x\" == {a3} && \"$s\" < \"t\"",
    "$a(1) == {one} && $a([set n 1]) == $a(1)",
    "$s + 1",
    "1.5 % 2",
    "$big + 1",
    "7 / 0 + [log after]",
    "1.0 / 0",
    "sin(0) + cos(0) + pow(2, 10) + abs(-3) + int(2.7) + round(-2.5) + double(1)",
    "pow(2) + [log after]",
    "abs(1, 2)",
    "pow()",
    "nosuch(1) + [log after]",
    "seven() + seven([log read] + 1)",
    "diff(9, 4) + diff(1) + diff(1, 2, 3)",
    "sqrt(-1)",
    "exp(1000)",
    "1e308 * 10",
    "1e308 * 10 > 0",
    "int($f) + int(1e10)",
    "$e == {} && $e eq {}",
    "1 ? 2 : )",
    "(1 + 2",
    "$nosuch + [log after]",
    "[nosuch] + 1",
    "[log 1] [log 2]",
    "0 && $nosuch || [catch {error x}]",
    "0 ? [log a] : 0 ? [log b] : [log c]",
    "[log 0] ? [log a] : [log 1] ? [log b] : [log c] ? [log d] : [log e]",
    "1 ? [log a] : \"[log q]\" ? $nosuch : $s ? [log b] : 0 ? 1 : [log c]",
    "0 ? 1 : $x ? [log a] ? [log b] : 2 : $s ? 3 : 4",
    "$x : 2",
    "$f : 2",
    "{12} + \"0x10\" + 017 + {1e1}",
    "\"9999999999\" + 1",
    "0 && \"[log q]9999999999\"",
    "$ + 1",
    "${x} + $x(y)",
    "0 && $a([log idx])",
    "[set x 10] + $x",
    "1 < {a} && {a} < 1",
};

TEST(CompiledExpression, SameAsParsedForEveryPrefix)
{
    // Counts the runs that really used compiled code; each prefix can add two, one with the trace
    // and one without.
    int compiledCount = 0;
    for (const std::string &expression : kExpressions) {
        for (size_t length = 0; length <= expression.size(); length++) {
            std::string text = expression.substr(0, length);
            for (bool traced : {true, false}) {
                bool wasCompiled;
                Outcome parsed = EvalExprOnce(text, false, nullptr, traced);
                // wasCompiled has no initial value; this call stores into it whether or not the
                // text compiles, before the next line reads it.
                Outcome compiled = EvalExprOnce(text, true, &wasCompiled, traced);
                compiledCount += wasCompiled;
                ASSERT_EQ(compiled, parsed) << "expression: " << text << "\ntraced: " << traced;
            }
        }
    }
    // Without a lower bound the test would pass even if nothing compiled, because both sides would
    // then be parsed and agree.
    EXPECT_GT(compiledCount, 400);
}

TEST(CompiledExpression, SameAsParsedForRandomExpressions)
{
    // Operands that leave a mark, such as [log 3], are mixed with operators and with functions
    // that take different numbers of arguments, so an operand evaluated twice, left out or taken
    // out of order changes the log.
    const char *const pieces[] = {"1", "2.5", "$x", "$s", "$f", "[log 3]", "[log x]", " + ",
                                  " - ", "*", "/", "%", "<", "==", "!=", "&&", "||", "?", ":",
                                  "(", ")", "-", "!", "~", "\"a$x\"", "{b}", "abs(", "pow(",
                                  ",", "seven(", "diff(", "$a(1)", "$nosuch", "0", " "};
    std::mt19937 random(77);
    for (int round = 0; round < 3000; round++) {
        std::string text;
        // Between 1 and 12 pieces; unlike the random scripts, these texts are not empty, though
        // one can be just a space.
        int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; i++) {
            text += pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
        }
        // Both calls keep the default trace, so nested commands are compared word by word. Each
        // has an interpreter of its own, and the order in which the two run makes no difference.
        ASSERT_EQ(EvalExprOnce(text, true), EvalExprOnce(text, false)) << "expression: " << text;
    }
}

// Evaluates text twice in one interpreter whose variables hold numbers in
// every form (and a string), compiled or parsed, and then reads a variable
// as a string: the outcomes of both evaluations and the read.
std::string EvalNumericTwice(const std::string &text, bool compiled)
{
    Kel_Interp *interp = Kel_CreateInterp();
    if (!compiled) {
        KelSetScriptCacheLimits(interp, 0, 0);
    }
    // The same kind of value appears in different spellings: 0x1F is 31, 017 is octal for 15, and
    // w has spaces around its 12. m and b are the ends of the 32-bit integer range, g is close to
    // the largest double, and q is a whole number written as a double.
    EXPECT_EQ(Kel_Eval(interp, "set i 7; set n -12; set h 0x1F; set o 017; set d 2.5e-3; "
                               "set z 0; set s str; set w { 12 }; set m -2147483648; "
                               "set b 2147483647; set g 1e308; set q 3.0"),
              KEL_OK);
    auto *iPtr = reinterpret_cast<KelInterp *>(interp);
    std::string out;
    // The second round meets the variables as the first left them and, on the compiled side, can
    // find its code in the cache. A number kept with a variable during the first round must not
    // change the second.
    for (int round = 0; round < 2; round++) {
        KelExprCode *code = compiled ? KelCachedExpr(iPtr, text.c_str(), true) : nullptr;
        int result = KelExprStringOf(interp, code, text.c_str());
        // The return code, the result and errorCode are taken in each round before the next one
        // can replace them.
        out += std::to_string(result) + " {" + interp->result + "} {" +
               GlobalText(interp, "errorCode") + "} ";
    }
    // Reading w and h as numbers must not rewrite them: w still has to give its text with the
    // spaces and h the text 0x1F, not 12 and 31.
    out += GlobalText(interp, "w") + GlobalText(interp, "h");
    Kel_DeleteInterp(interp);
    return out;
}

TEST(CompiledExpression, NumbersComputedDirectlyAsTheParserComputesThem)
{
    // The operands are mostly variables, so numbers are read from stored text and not only from
    // literals. "$i", "$d", "*" and " + " are listed twice, which doubles their chance of being
    // drawn.
    const char *const pieces[] = {"0", "1", "7", "2.5", "1e308", "0.0", "$i", "$n", "$h", "$o",
                                  "$d", "$z", "$s", "$w", "$m", "$b", "$g", "$q", " + ", " - ",
                                  "*", "/", "%", "<<", ">>", "&", "^", "|", "<", ">", "<=", ">=",
                                  "==", "!=", "&&", "||", "?", ":", "(", ")", "-", "+", "!", "~",
                                  "$i", "$d", "*", " + "};
    std::mt19937 random(2024);
    int rounds = 0;
    while (rounds < 4000) {
        std::string text;
        // One to nine pieces keep the texts short, so a fair share of them are complete
        // expressions and not just syntax errors.
        int count = 1 + static_cast<int>(random() % 9);
        for (int i = 0; i < count; i++) {
            text += pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
        }
        rounds++;
        ASSERT_EQ(EvalNumericTwice(text, true), EvalNumericTwice(text, false))
            << "expression: " << text;
    }
    // Cases that random texts would rarely hit. $m / -1 is 2147483648, which does not fit a 32-bit
    // integer, as $b + 1 does not; $i << 33 shifts by more than 32 bits; $n % 5 and -7 % $i divide
    // negative numbers; $i / $z divides by an integer zero and $d / 0.0 by a double one.
    for (const char *text :
         {"$m / -1", "$m % -1", "$b + 1", "-$m", "~$m", "$n % 5", "$n / 5", "-7 % $i",
          "$n >> 2", "$n << 31", "$i << 33", "$g * 10", "$g * 10 > 0", "1 / ($d - $d)",
          "$d / 0.0", "$i / $z", "$i % $z", "$q / 2", "$q % 2", "~$q", "!$q", "!$d",
          "$d && $i", "$z || $q", "$z ? $d : $i", "$i ? $d : $s", "$w + 1", "$h + $o",
          "$s < 1", "1 < 2 < 3", "$i == 7.0", "-$d == -0.0025", "$n < $d"}) {
        ASSERT_EQ(EvalNumericTwice(text, true), EvalNumericTwice(text, false))
            << "expression: " << text;
    }
}

TEST(CompiledExpression, DeepNestingIsLeftToTheParser)
{
    // Wraps one nested command in the given number of levels: nested(2) is "1 + (-1 + (-[log
    // deepest]))". Each level adds a binary operator, a parenthesis and a unary minus, and the
    // command at the bottom shows whether evaluation got that far.
    auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; i++) {
            text += "1 + (-";
        }
        return text + "[log deepest]" + std::string(static_cast<size_t>(levels), ')');
    };
    // Deep, and past the limit only when the nested command's expression
    // runs inside the outer one.
    std::string deep = nested(1200);
    // The second text puts the deep expression inside a nested expr and adds the same expression
    // again, so one deep evaluation runs within another and a second starts after it has returned.
    for (const std::string &text : {deep, "[expr {" + deep + "}] + " + deep}) {
        bool wasCompiled;
        ASSERT_EQ(EvalExprOnce(text, true, &wasCompiled), EvalExprOnce(text, false));
        // Compiling must succeed at this depth even when the evaluation ends in an error; the
        // comparison above holds both sides to the same outcome.
        EXPECT_TRUE(wasCompiled);
    }
    // Too deep for the evaluator: not compiled, and the parser stops at its limit.
    std::string parens = std::string(100000, '(') + "1" + std::string(100000, ')');
    // nested(3000) is deep in operators and signs, while parens has 100000 levels around a single
    // number, so parentheses alone must be enough for the compiler to decline.
    for (const std::string &text : {nested(3000), parens}) {
        bool wasCompiled;
        ASSERT_EQ(EvalExprOnce(text, true, &wasCompiled), EvalExprOnce(text, false));
        // With no code both sides are parsed, so their agreement says little; the point is that
        // the compiler declined the text and returned.
        EXPECT_FALSE(wasCompiled);
    }
}

// What asynchronous handlers saw of the result.  The handler is marked
// by reads of the variable "step" (a C trace, so that no command runs and
// invokes it before the command that reads step has run).
struct AsyncLog {
    // Filled in after the log exists, because creating the handler needs the log's address; the
    // log must then outlive the handler.
    Kel_AsyncHandler handler = nullptr;
    std::vector<std::string> results;
};

// Copies the result as it stands when the handler runs and returns the code it was given, so the
// script goes on as if nothing had happened.
int RecordAsync(ClientData clientData, Kel_Interp *interp, int code)
{
    static_cast<AsyncLog *>(clientData)->results.push_back(interp->result);
    return code;
}

// Only marks the handler, which runs later, once the command that read the variable has stored its
// result. Recording here would show the result from before that command.
char *MarkOnRead(ClientData clientData, Kel_Interp *, const char *, const char *, int)
{
    Kel_AsyncMark(static_cast<AsyncLog *>(clientData)->handler);
    return nullptr;
}

std::vector<std::string> AsyncResults(const char *script, bool compiled)
{
    Kel_Interp *interp = Kel_CreateInterp();
    if (!compiled) {
        KelSetScriptCacheLimits(interp, 0, 0);
    }
    // One log serves as client data for both the handler and the variable trace, so it stays in
    // scope until both have been removed.
    AsyncLog log;
    log.handler = Kel_AsyncCreate(RecordAsync, &log);
    Kel_SetVar(interp, "step", "2", KEL_GLOBAL_ONLY);
    // Set after step has its value and for reads alone, so the marks come from the uses of $step
    // in the script.
    Kel_TraceVar(interp, "step", KEL_TRACE_READS, MarkOnRead, &log);
    EXPECT_EQ(Kel_Eval(interp, script), KEL_OK) << interp->result;
    // The script's own result goes in last, after the handler's entries, so one vector holds both.
    log.results.push_back(interp->result);
    // The trace is removed before the handler it marks is deleted; in the other order a read of
    // step would mark a handler that is gone.
    Kel_UntraceVar(interp, "step", KEL_TRACE_READS, MarkOnRead, &log);
    Kel_AsyncDelete(log.handler);
    Kel_DeleteInterp(interp);
    return log.results;
}

TEST(CompiledScript, AsyncHandlersSeeTheResultOfANumberWrittenInALoop)
{
    // In the first loop "set y 1" follows the incr, so a handler that ran one command too late
    // would record "1" and not the new x. The second loop has a body of one command, and the third
    // has its incr in the step of the for.
    const char *script = "set x 0\n"
                         "for {set i 0} {$i < 3} {incr i} {incr x $step; set y 1}\n"
                         "set j 0; while {$j < 6} {incr j $step}\n"
                         "for {set i 0} {$i < 2} {incr i $step} {}\n"
                         "list $x $j $i";
    std::vector<std::string> compiled = AsyncResults(script, true);
    EXPECT_EQ(compiled, AsyncResults(script, false));
    // With a step of 2, x passes through 2, 4 and 6, j does the same, and i goes from 0 to 2 in a
    // single step; the list at the end gives "6 6 2". The fixed values also catch a mistake that
    // both ways of running share.
    EXPECT_EQ(compiled, (std::vector<std::string>{"2", "4", "6", "2", "4", "6", "2", "6 6 2"}));
}

class HeldValueTest : public InterpTest {};

TEST_F(HeldValueTest, AHeldTextStaysWhateverTheVariableDoes)
{
    // The value is held before three kinds of write and an unset. The first write must take a new
    // block, since writing "xyz" into the held one would change held.text. Once v is unset, only
    // the held text is read and var is left alone.
    ASSERT_EQ(Eval("set v {a b c}"), KEL_OK);
    KelVar *var = KelLookupVar(Int(), "v");
    KelHeldText held = KelHoldValue(var);
    ASSERT_EQ(Eval("set v xyz; append v 123; lappend v q"), KEL_OK);
    EXPECT_STREQ(held.text, "a b c");
    EXPECT_EQ(Global("v"), "xyz123 q");
    ASSERT_EQ(Eval("unset v"), KEL_OK);
    EXPECT_STREQ(held.text, "a b c");
    // Each hold is paired with one release; from here on held.text must not be read.
    KelReleaseHeld(held);

    // The variable alone writes in place; a held block is left for a new one.
    ASSERT_EQ(Eval("set w 12345"), KEL_OK);
    var = KelLookupVar(Int(), "w");
    // The block's address is kept to tell a write in place from a new block; the texts alone could
    // not show the difference.
    char *block = var->value.string;
    ASSERT_EQ(Eval("set w 678"), KEL_OK);
    // "678" is shorter than "12345" and nobody else holds the block, so the same address is
    // expected.
    EXPECT_EQ(var->value.string, block);
    held = KelHoldValue(var);
    ASSERT_EQ(Eval("set w 9"), KEL_OK);
    // "9" would fit as well, but the block is held now, so the variable has to move to another one
    // and leave "678" to its holder.
    EXPECT_NE(var->value.string, block);
    // An exact size is expected, so a change in how much room a short value is given shows up
    // here.
    EXPECT_EQ(var->valueSize, 24);
    EXPECT_STREQ(held.text, "678");
    KelReleaseHeld(held);
}

TEST_F(HeldValueTest, TheResultTakesACopyOfAHeldBlockItPointsAt)
{
    // The command "set v" leaves the value of v as the result, which may then point into the
    // variable's own block.
    ASSERT_EQ(Eval("set v abc; set v"), KEL_OK);
    KelVar *var = KelLookupVar(Int(), "v");
    KelHeldText held = KelHoldValue(var);
    // The unset goes through the C interface because evaluating "unset v" would put that command's
    // result in place of "abc".
    ASSERT_EQ(Kel_UnsetVar(interp, "v", 0), KEL_OK);
    EXPECT_EQ(Result(), "abc");
    // Compares addresses, not texts: the result needs characters of its own, since the held block
    // may be freed by the release that follows.
    EXPECT_NE(interp->result, held.text);
    KelReleaseHeld(held);
    // Read again after the release, when a result that still pointed into the old block would be
    // dangling.
    EXPECT_EQ(Result(), "abc");
}

// A command leaving a text of 400 characters in a block of its own.
int LongResultCmd(ClientData, Kel_Interp *interp, int, char **)
{
    // The block has room for 1024 bytes but holds 400 characters and the terminator at index 400.
    // KEL_DYNAMIC hands it to the interpreter, so it is not freed here.
    auto *block = static_cast<char *>(Kel_Alloc(1024));
    memset(block, 'x', 400);
    block[400] = '\0';
    Kel_SetResult(interp, block, KEL_DYNAMIC);
    return KEL_OK;
}

TEST_F(HeldValueTest, ALongWordIsSharedWithTheVariableSetToIt)
{
    Kel_CreateCommand(interp, "made", LongResultCmd, nullptr, nullptr);
    // Parsed (a text seen once), compiled (a loop body), and in a procedure.
    const char *const scripts[] = {
        "set d [made]; set e $d; append f $e",
        "foreach _ {1} {set d [made]; set e $d; append f $e}",
        "proc p {} {global d e f; set d [made]; set e $d; append f $e}; p",
    };
    // d takes the block that made left as its result, e takes it from d, and f, which starts out
    // empty, takes it through append. All three ways of running a script must end with one block
    // under three names.
    for (const char *script : scripts) {
        // Makes each round start alike: catch covers the first round, when d and e do not exist,
        // and f is emptied because an append to the text of the round before would give 800
        // characters.
        ASSERT_EQ(Eval("foreach v {d e} {catch {unset $v}}; set f {}"), KEL_OK);
        ASSERT_EQ(Eval(script), KEL_OK) << Result();
        const char *d = Kel_GetVar(interp, "d", KEL_GLOBAL_ONLY);
        EXPECT_EQ(std::string(d), std::string(400, 'x')) << script;
        // Both sides are character pointers, so this compares addresses; equal texts in different
        // blocks would fail.
        EXPECT_EQ(Kel_GetVar(interp, "e", KEL_GLOBAL_ONLY), d) << script;
        EXPECT_EQ(Kel_GetVar(interp, "f", KEL_GLOBAL_ONLY), d) << script;
        // A short value is copied.
        ASSERT_EQ(Eval("set s abc; set t $s; foreach _ {1} {set u $s}"), KEL_OK);
        // "abc" is too short to share, so t, set by a parsed script, and u, set in a loop body,
        // each have a copy of their own.
        EXPECT_NE(Kel_GetVar(interp, "t", 0), Kel_GetVar(interp, "s", 0));
        EXPECT_NE(Kel_GetVar(interp, "u", 0), Kel_GetVar(interp, "s", 0));
    }
}

// Four results are tried, and only one can be held: static text has no block to give away, 300
// characters in the interpreter's own copy can be held, "short" has a block but is too short, and
// a long text built by appending is refused as well.
TEST_F(HeldValueTest, OnlyALongResultInABlockOfItsOwnIsHeld)
{
    KelHeldText held;
    Kel_SetResult(interp, "a static text", KEL_STATIC);
    EXPECT_FALSE(KelHoldResult(Int(), &held));
    std::string text(300, 'y');
    // KEL_VOLATILE makes the interpreter take a copy, so what is held afterwards is that copy and
    // not the buffer of the local string.
    Kel_SetResult(interp, text.data(), KEL_VOLATILE);
    ASSERT_TRUE(KelHoldResult(Int(), &held));
    // Holding moves the text out and does not share it: the result is left empty, and the caller
    // has to release what it now holds.
    EXPECT_EQ(Result(), "");
    EXPECT_EQ(std::string(held.text), text);
    EXPECT_EQ(held.length, 300);
    KelReleaseHeld(held);
    Kel_SetResult(interp, KelCopyString("short"), KEL_DYNAMIC);
    EXPECT_FALSE(KelHoldResult(Int(), &held));
    // A refusal leaves the result as it was, so a caller can go on using it; there is nothing to
    // release.
    EXPECT_EQ(Result(), "short");
    // The result is now "short" and 300 more characters. It is long enough, but text gathered by
    // appending is not held.
    Kel_AppendResult(interp, text.c_str(), nullptr);
    EXPECT_FALSE(KelHoldResult(Int(), &held));
}

class ScriptCacheTest : public InterpTest {};

// A text that runs once is not worth compiling, so the first evaluation leaves the cache empty and
// the same text has to come again to get an entry. Tests that need compiled code at once pass true
// to KelCachedScript.
TEST_F(ScriptCacheTest, ATextIsCompiledWhenSeenTheSecondTime)
{
    size_t entries;
    size_t bytes;
    EXPECT_EQ(Eval("set x 1"), KEL_OK);
    KelGetScriptCacheUse(interp, &entries, &bytes);
    EXPECT_EQ(entries, 0u);
    EXPECT_EQ(Eval("set x 1"), KEL_OK);
    KelGetScriptCacheUse(interp, &entries, &bytes);
    EXPECT_EQ(entries, 1u);
    EXPECT_GT(bytes, 0u);
}

TEST_F(ScriptCacheTest, LimitsDropTheLeastRecentlyUsed)
{
    // Three entries with a limit of 1 MiB, so the number of entries is what forces scripts out
    // here. The loop adds "set x 0" to "set x 9", which leaves 7, 8 and 9.
    KelSetScriptCacheLimits(interp, 3, 1 << 20);
    for (int i = 0; i < 10; i++) {
        std::string script = "set x " + std::to_string(i);
        ASSERT_NE(KelCachedScript(Int(), script.c_str(), true), nullptr);
    }
    size_t entries;
    size_t bytes;
    KelGetScriptCacheUse(interp, &entries, &bytes);
    EXPECT_EQ(entries, 3u);
    // The newest are kept; using one keeps it over a newer one.
    KelScript *eight = KelCachedScript(Int(), "set x 8", false);
    // Passing false looks up without compiling, so null would mean that the entry had been
    // dropped. The lookup also counts as a use.
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(KelCachedScript(Int(), "set x 7", false), KelCachedScript(Int(), "set x 7", false));
    // The lookups of 8 and then 7 leave 9 as the least recently used, so adding 10 drops 9. By age
    // alone 7 would have gone, and the next line shows that it stayed.
    ASSERT_NE(KelCachedScript(Int(), "set x 10", true), nullptr);
    EXPECT_NE(KelCachedScript(Int(), "set x 7", false), nullptr);
    KelGetScriptCacheUse(interp, &entries, &bytes);
    EXPECT_EQ(entries, 3u);

    // A byte limit holds too: three small scripts do not fit in what two take.
    KelScript *one = KelCachedScript(Int(), "set x 7", false);
    // The size is copied out first, because lowering the limits may drop the script that one
    // points at.
    size_t each = one->bytes;
    // The limit allows two scripts of this size with 200 bytes to spare for each. The new limits
    // take effect within this call: the use read right after it has to be below them already.
    KelSetScriptCacheLimits(interp, 100, 2 * each + 2 * 200);
    KelGetScriptCacheUse(interp, &entries, &bytes);
    EXPECT_LE(bytes, 2 * each + 2 * 200);
    EXPECT_LT(entries, 3u);
}

TEST_F(ScriptCacheTest, ExpressionsAndScriptsShareTheLimits)
{
    // The loop makes 20 texts in turn, an expression and a script for each number. With one limit
    // for both kinds, the expressions and scripts for 8 and 9 remain.
    KelSetScriptCacheLimits(interp, 4, 1 << 20);
    for (int i = 0; i < 10; i++) {
        std::string expr = "$x + " + std::to_string(i);
        ASSERT_NE(KelCachedExpr(Int(), expr.c_str(), true), nullptr);
        std::string script = "set y " + std::to_string(i);
        ASSERT_NE(KelCachedScript(Int(), script.c_str(), true), nullptr);
    }
    size_t entries;
    size_t bytes;
    KelGetScriptCacheUse(interp, &entries, &bytes);
    EXPECT_EQ(entries, 4u);
    // A script and an expression of one text are two entries.
    void *asExpr = KelCachedExpr(Int(), "$x + 9", false);
    ASSERT_NE(asExpr, nullptr);
    // The lookup above made the expression the most recently used, so adding this script drops "$x
    // + 8" and not "$x + 9". The text is compiled as a script but is not run.
    void *asScript = KelCachedScript(Int(), "$x + 9", true);
    ASSERT_NE(asScript, nullptr);
    EXPECT_NE(asExpr, asScript);
    // The expression must still be found at its old address, which shows that the script of the
    // same text did not replace it.
    EXPECT_EQ(KelCachedExpr(Int(), "$x + 9", false), asExpr);
    KelGetScriptCacheUse(interp, &entries, &bytes);
    EXPECT_EQ(entries, 4u);

    // Texts made afresh in a loop, as scripts and expressions, never hold
    // more than the limits, and every one runs as it would uncached.
    KelSetScriptCacheLimits(interp, 8, 64 * 1024);
    // Each round makes new texts, such as "set v7 [expr {7 * 2}]" and "$v7 + 1", and uses each of
    // them twice, so the second use compiles them and puts pressure on the limits of 8 entries and
    // 64 KiB.
    ASSERT_EQ(Eval(R"(set sum 0
for {set i 0} {$i < 500} {incr i} {
    eval "set v$i \[expr {$i * 2}\]"; eval "set v$i \[expr {$i * 2}\]"
    incr sum [expr "\$v$i + 1"]; incr sum [expr "\$v$i + 1"]
}
set sum)"),
              KEL_OK)
        << Result();
    // Round i adds 2i + 1 twice. The odd numbers from 1 to 999 add up to 500 squared, 250000, and
    // twice that is 500000.
    EXPECT_EQ(Result(), "500000");
    KelGetScriptCacheUse(interp, &entries, &bytes);
    EXPECT_LE(entries, 8u);
    EXPECT_LE(bytes, 64u * 1024);
}

TEST_F(ScriptCacheTest, ListIndexesLiveOnlyWithTheirText)
{
    // The byte count takes no interpreter, so it may include indexes from elsewhere; the test
    // compares against this starting value and not against zero.
    size_t base = KelListIndexBytes();
    ASSERT_EQ(Eval("set l {}; for {set i 0} {$i < 1000} {incr i} {lappend l $i}\n"
                   "proc p {} {global l; set s 0; foreach i {1 2 3} {incr s [lindex $l 500]}; "
                   "return $s}\n"
                   "p"),
              KEL_OK)
        << Result();
    // Element 500 of the list 0 to 999 is "500", read three times. Repeated reads of one unchanged
    // text are what make an index worth building.
    EXPECT_EQ(Result(), "1500");
    // An index for this list needs at least one Element for each of its 1000 elements.
    EXPECT_GE(KelListIndexBytes(), base + 1000 * sizeof(KelListIndex::Element));
    // Written, the text loses its index.
    ASSERT_EQ(Eval("set l {a b}"), KEL_OK);
    EXPECT_EQ(KelListIndexBytes(), base);

    // A list read and lengthened in turn holds one index at most.
    ASSERT_EQ(Eval("proc q {} {global l; for {set i 0} {$i < 300} {incr i} "
                   "{lappend l $i; set e [lindex $l end]}; return $e}\n"
                   "q"),
              KEL_OK)
        << Result();
    EXPECT_EQ(Result(), "299");
    // The list starts as {a b} and gains 300 elements, so its last index covers 302; the bound
    // allows 310 and 64 bytes more. Were the indexes of earlier lengths kept as well, the total
    // would be far above that.
    EXPECT_LE(KelListIndexBytes(), base + 310 * sizeof(KelListIndex::Element) + 64);
    ASSERT_EQ(Eval("unset l"), KEL_OK);
    EXPECT_EQ(KelListIndexBytes(), base);

    // A word that holds the text keeps the index past the variable's write,
    // until the command ends.
    ASSERT_EQ(Eval("proc r {} {global l; set l {a b c}; "
                   "lindex $l [set l {d e}; "
                   "expr {[string compare [lindex $l 1] e] == 0 ? 2 : 0}]}\n"
                   "r"),
              KEL_OK)
        << Result();
    // The first word still holds {a b c} when the nested script changes l. That script finds "e"
    // at index 1 of the new list and gives 2, and index 2 of the old list is "c". In {d e} the
    // same index would find nothing.
    EXPECT_EQ(Result(), "c");
    ASSERT_EQ(Eval("set l {}"), KEL_OK);
    EXPECT_EQ(KelListIndexBytes(), base);
}

TEST_F(ScriptCacheTest, AScriptDroppedWhileItRunsFinishesFirst)
{
    // The running script is dropped by the cache when the limit falls to
    // one entry and other scripts are compiled while it runs.
    KelSetScriptCacheLimits(interp, 1, 1 << 20);
    // With room for one entry, each new text that is compiled has to push another out. Both list
    // commands are evaluated twice, since a text is compiled at its second sight, and the final
    // expression shows that the rest of the script still runs with the right values.
    const char script[] = "set x 1; eval [list set y 2]; eval [list set y 2]; "
                          "eval [list set z 3]; eval [list set z 3]; set r [expr {$x + $y + $z}]";
    KelScript *cached = KelCachedScript(Int(), script, true);
    ASSERT_NE(cached, nullptr);
    // The test takes no hold of its own on cached, so the evaluator has to keep the running script
    // alive. After this call the pointer may be dangling, and it is not used again.
    EXPECT_EQ(KelEvalScript(interp, cached, script), KEL_OK);
    EXPECT_EQ(Result(), "6");
}

TEST_F(ScriptCacheTest, TooLargeTextsAndZeroLimitsAreNotCached)
{
    KelSetScriptCacheLimits(interp, 10, 4000);
    std::string large = "set x {" + std::string(1000, 'a') + "}";
    // Null comes back although true asked for compiling. The text has 1008 characters against a
    // limit of 4000 bytes, so a text can be refused before its own length reaches the limit.
    EXPECT_EQ(KelCachedScript(Int(), large.c_str(), true), nullptr);
    // A refused text still runs, from the parser.
    EXPECT_EQ(Eval(large), KEL_OK);
    KelSetScriptCacheLimits(interp, 0, 0);
    EXPECT_EQ(KelCachedScript(Int(), "set x 1", true), nullptr);
    // With limits of zero compiling is off altogether, which is what the comparison tests above
    // rely on for their parsed side.
    EXPECT_FALSE(KelCompiling(Int()));
    size_t entries;
    size_t bytes;
    KelGetScriptCacheUse(interp, &entries, &bytes);
    // Both counts must be exactly zero, so entries made before the limits fell cannot stay behind.
    EXPECT_EQ(entries, 0u);
    EXPECT_EQ(bytes, 0u);
}

}  // namespace
