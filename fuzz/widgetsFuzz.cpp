// Fuzz target: widgets built, configured, driven and destroyed in random
// order, with callbacks that destroy, reconfigure and rearrange windows
// while the toolkit is still in the code that called them.
//
// The input is not script text: each byte chooses from the tables below,
// so that every input is a sequence of meaningful actions.  An action's
// first byte chooses its kind, the next ones its window, class, option,
// value, event or script:
//   - create a widget of some class at one of a few fixed paths;
//   - configure one of the widget's own options (read from "configure")
//     with a value from a table of good and hostile values, or a callback
//     option (-command, scroll commands, -textvariable, -variable,
//     -postcommand ...) with a script or a variable name;
//   - destroy a window, manage one with pack, place or grid;
//   - bind a script to an event of a window, its class, "all" or ".";
//   - run one of the widget's own operations (invoke, insert, scroll, post,
//     create items and embedded windows with -create scripts ...);
//   - generate an event of any type with hostile fields;
//   - set and unset the linked variables, change and delete images, own
//     and fetch the selection, move the focus, schedule idle and timer
//     scripts;
//   - put read traces on the variables the toolkit reads (linked
//     variables, the maps of canvas postscript, vek_library, the GIF
//     transparent colour, the text's debugging lists), which run scripts
//     while the toolkit's code that reads is still running;
//   - serve the events and idle work due (a bounded number).
// Scripts come from a table of the same hostile actions (destroy this or
// another window, reconfigure with bad values, generate events, unset the
// linked variables ...); "@W" in them stands for the window acted on, "@O"
// for another one, "@G" for a GIF file with a transparent colour.
// Scripts move the focus and wait with vekwait, from bindings of dying
// windows too, and make photos larger than the display's bitmaps.  Every
// run is bounded: events are served with KEL_DONT_WAIT and a bound on their
// number, scripts never call update or vwait, a vekwait is made to end
// (below), and every timer is cancelled when the input ends.
// After each input every window is destroyed and every binding, variable
// and image removed; an input that destroyed the main window gets a fresh
// interpreter and application.
#include "fuzzInput.h"
#include "imageSeeds.h"
#include "vekHeadless.h"
#include "vekInt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxWidgetInput = 2048;
constexpr int kMaxActions = 64;
constexpr int kServeLimit = 400;

Kel_Interp *interp;

void Check(bool condition)
{
    if (!condition) {
        abort();
    }
}

// The input, read a byte at a time; 0 once it is used up.
class Bytes {
public:
    Bytes(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool More() const { return next_ < size_; }
    unsigned Next() { return next_ < size_ ? data_[next_++] : 0; }
    template <size_t N> const char *Pick(const char *const (&table)[N])
    {
        return table[Next() % N];
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t next_ = 0;
};

// The windows an input works on: a few nested paths, a top-level among
// them, so that destroying one takes others with it.
const char *const kPaths[] = {".a", ".b", ".a.c", ".a.c.d", ".b.e", ".t", ".t.f", ".t.f.g"};

const char *const kClasses[] = {
    "button", "label",  "checkbutton", "radiobutton", "entry", "listbox", "scrollbar", "scale",
    "message", "menubutton", "menu", "canvas", "text", "frame", "toplevel",
};

// Values for ordinary options: well-formed ones of each kind and hostile
// ones (negative, zero, huge, malformed, names of variables and images).
const char *const kValues[] = {
    "",          "0",          "1",           "-1",         "-7",       "3",
    "25",        "400",        "-100000",     "2147483647", "-2147483648", "1c",
    "-2c",       "99999c",     "0.5",         "1e300",      "nan",      "abc",
    "red",       "#123456",    "gray50",      "@nofile",    "center",   "nw",
    "se",        "raised",     "sunken",      "groove",     "left",     "right",
    "horizontal", "vertical",  "normal",      "disabled",   "active",   "word",
    "none",      "char",       "true",        "no",         "v0",       "v1",
    "arr",       "arr(x)",     "img0",        "img1",       "watch",    "9.WarpSans",
    "{1c left 2c}", "{0 0 100 100}", "{-5 -5 5 5}", "xterm", ".a", ".t.f",
};

// Scripts run from callbacks.
const char *const kScripts[] = {
    "destroy @W",
    "destroy @O",
    "destroy .a",
    "destroy .t",
    "@W configure -borderwidth -4",
    "@W configure -width 0 -height 0",
    "@W configure -highlightthickness 7",
    "@O configure -text [string repeat x 40]",
    "@W configure -state disabled",
    "@W configure -image img0",
    "pack @W -in @O",
    "pack forget @W",
    "place @W -x -10 -y 5 -relwidth 2",
    "grid @O -row 1 -column 2",
    "event generate @W <Configure>",
    "event generate @O <Destroy>",
    "event generate @W <Expose> -count 0",
    "event generate @W <Map>",
    "event generate @W <Unmap>",
    "event generate @W <FocusIn> -detail NotifyAncestor",
    "event generate @W <ButtonPress-1> -x 3 -y 3",
    "event generate @O <<Fuzz>>",
    "set v0 [incr n]",
    "unset v0",
    "unset arr",
    "array set arr {x 1}",
    "set v1 {}",
    "set arr(x) y",
    "after idle {destroy @W}",
    "after 0 {destroy @O}",
    "after idle {@W configure -borderwidth -9}",
    "image delete img0",
    "img0 configure -width 9 -height 3",
    "img1 blank",
    "rename @W {}",
    "@W invoke",
    "@W delete 0 end",
    "@W insert end xyz",
    "@W yview scroll 1 units",
    "@W xview moveto 0.5",
    "focus @W",
    "focus @O",
    "selection own @W",
    "selection clear @W",
    "selection get",
    "bind @W <Configure> {destroy @O}",
    "bind @O <Destroy> {destroy @W}",
    "@W window create end -window @O",
    "@W window create 1.0 -create {destroy @W}",
    "@W create window 5 5 -window @O",
    "@W delete all",
    "@W set 0.2 0.6",
    "@W set 30",
    "@W select",
    "@W toggle",
    "@W post 0 0",
    "@W unpost",
    "@W activate 1",
    "@W tag add sel 1.0 end",
    "@W selection set 0 end",
    "grab @W",
    "grab release @W",
    "wm withdraw .t",
    "wm deiconify .t",
    "raise @W",
    "lower @O",
    "error failure",
    "trace variable v0 r {destroy @W ;#}",
    "img0 read @G",
    "@W postscript -colormap map -fontmap arr",
    "focus -force @W",
    "focus -force @O",
    "vekwait window @W",
    "vekwait window @O",
    "vekwait visibility @W",
    "vekwait variable v0",
    "bind @W <Destroy> {focus -force @O}",
    "bind @W <Destroy> {focus @W; vekwait window @W}",
    "bind @O <Destroy> {vekwait visibility @W}",
    "bind @W <Destroy> {grab -global @O}",
    "",
};

// Events for bindings and for event generate.
const char *const kEvents[] = {
    "<Configure>",     "<Destroy>",      "<Map>",        "<Unmap>",       "<Expose>",
    "<FocusIn>",       "<FocusOut>",     "<Enter>",      "<Leave>",       "<ButtonPress-1>",
    "<ButtonRelease-1>", "<B1-Motion>",  "<Motion>",     "<KeyPress>",    "<KeyPress-a>",
    "<KeyRelease-Return>", "<Double-1>", "<<Fuzz>>",     "<Visibility>",  "<Property>",
    "<Circulate>",     "<Gravity>",      "<Reparent>",   "<Activate>",    "<Deactivate>",
    "<Colormap>",      "<ButtonPress-3>", "<Control-Key-x>",
};

// Field options of event generate.
const char *const kEventFields[] = {
    "",
    "-x 5 -y 5",
    "-x -100000 -y 2147483647",
    "-when tail",
    "-when head",
    "-when mark",
    "-width -5 -height 0",
    "-width 100000 -height 3",
    "-button 3",
    "-keysym Return",
    "-keysym a -state 0xffff",
    "-detail NotifyInferior",
    "-root @O",
    "-subwindow @O",
    "-above @O",
    "-count 3",
    "-override 1",
    "-sendevent 1",
    "-window @O",
    "-place PlaceOnTop",
    "-borderwidth -3",
    "-focus 1",
    "-mode NotifyGrab",
    "-x 2 -y 2 -when tail -button 1",
};

// Tags to bind on; "@C" is the window's class.
const char *const kBindTags[] = {"@W", "@C", "all", "."};

// Operations of the widget classes: the class, then the words after the
// widget's path ("@S" is a script of the table).
struct Operation {
    const char *className;
    const char *words;
};
const Operation kOperations[] = {
    {"Button", "invoke"},
    {"Button", "configure -command {@S}"},
    {"Checkbutton", "invoke"},
    {"Checkbutton", "toggle"},
    {"Checkbutton", "select"},
    {"Checkbutton", "deselect"},
    {"Radiobutton", "invoke"},
    {"Radiobutton", "select"},
    {"Radiobutton", "deselect"},
    {"Entry", "insert end {hello world}"},
    {"Entry", "delete 0 end"},
    {"Entry", "delete 2 1"},
    {"Entry", "icursor end"},
    {"Entry", "xview moveto 0.7"},
    {"Entry", "xview scroll -3 units"},
    {"Entry", "selection range 0 end"},
    {"Entry", "selection to 2"},
    {"Entry", "scan mark 0"},
    {"Entry", "scan dragto 300"},
    {"Listbox", "insert end a bb ccc dddd e f g h i j k l m"},
    {"Listbox", "delete 0 end"},
    {"Listbox", "selection set 0 end"},
    {"Listbox", "selection clear 2"},
    {"Listbox", "see 12"},
    {"Listbox", "yview scroll 5 units"},
    {"Listbox", "xview moveto 1"},
    {"Listbox", "activate 3"},
    {"Listbox", "scan dragto -500 400"},
    {"Scrollbar", "set 0.2 0.5"},
    {"Scrollbar", "set 5 10 2 4"},
    {"Scrollbar", "activate arrow1"},
    {"Scale", "set 50"},
    {"Scale", "set -1e300"},
    {"Scale", "configure -from 1e300 -to -1e300"},
    {"Canvas", "create rectangle 1 1 50 50 -tags t"},
    {"Canvas", "create window 10 10 -window @O"},
    {"Canvas", "create window 20 20 -window @W"},
    {"Canvas", "create text 5 5 -text hello"},
    {"Canvas", "create image 5 5 -image img0"},
    {"Canvas", "delete all"},
    {"Canvas", "itemconfigure all -width -5"},
    {"Canvas", "move all 5 5"},
    {"Canvas", "scale all 0 0 1e6 1e6"},
    {"Canvas", "xview moveto 0.5"},
    {"Canvas", "configure -scrollregion {0 0 2000 2000}"},
    {"Canvas", "bind all <Enter> {@S}"},
    {"Canvas", "bind t <ButtonPress-1> {@S}"},
    {"Canvas", "focus 1"},
    {"Canvas", "select from 3 0"},
    {"Canvas", "raise all"},
    {"Canvas", "postscript -colormap map -fontmap map -x 0 -y 0 -width 200 -height 200"},
    {"Canvas", "postscript -fontmap arr -colormap arr"},
    {"Canvas", "create text 30 30 -text {read traces} -fill red"},
    {"Text", "insert end {hello\nworld\n}"},
    {"Text", "delete 1.0 end"},
    {"Text", "window create end -window @O"},
    {"Text", "window create 1.0 -create {@S}"},
    {"Text", "window configure 1.0 -padx -5"},
    {"Text", "tag add x 1.0 end"},
    {"Text", "tag configure x -spacing1 -5 -tabs {1c 2c}"},
    {"Text", "tag bind x <Enter> {@S}"},
    {"Text", "tag delete x"},
    {"Text", "see end"},
    {"Text", "yview scroll 2 units"},
    {"Text", "mark set m 1.1"},
    {"Text", "debug 1"},
    {"Text", "debug 0"},
    {"Menu", "add command -label x -command {@S}"},
    {"Menu", "add cascade -label c -menu @O"},
    {"Menu", "add checkbutton -label k -variable v0"},
    {"Menu", "add radiobutton -label r -variable v1 -image img0"},
    {"Menu", "add separator"},
    {"Menu", "invoke 1"},
    {"Menu", "invoke last"},
    {"Menu", "post 10 10"},
    {"Menu", "unpost"},
    {"Menu", "activate 1"},
    {"Menu", "delete 0 end"},
    {"Menu", "entryconfigure 1 -image img1"},
    {"Menu", "configure -postcommand {@S}"},
    {"Menubutton", "configure -menu @O"},
    {"Message", "configure -text [string repeat {a } 60] -aspect 1"},
    {"Label", "configure -textvariable v0"},
    {"Frame", "configure -width 2147483647"},
    {"Toplevel", "configure -width 3 -height 4"},
};

// Options that hold scripts or variable names.
bool IsCallbackOption(const std::string &option)
{
    return option.find("command") != std::string::npos || option == "-create" ||
           option == "-textvariable" || option == "-variable";
}

// A GIF file with a transparent colour, read by photos while the
// variable of that colour is traced; and the script library's directory,
// whose prolog canvas postscript reads.  Both are set once per process.
std::string gifFile;
std::string libraryDirectory;

// text with "@W", "@O", "@C", "@G" and "@S" replaced.
std::string Expand(std::string text, const std::string &window, const std::string &other,
                   Bytes &bytes, int depth = 0)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '@' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char code = text[i + 1];
        if (code == 'W') {
            out += window;
        } else if (code == 'O') {
            out += other;
        } else if (code == 'C') {
            std::string command = "winfo class " + window;
            out += Kel_Eval(interp, command.c_str()) == KEL_OK ? interp->result : "Frame";
        } else if (code == 'G') {
            out += gifFile;
        } else if (code == 'S' && depth == 0) {
            out += Expand(bytes.Pick(kScripts), window, other, bytes, depth + 1);
        } else {
            out += text[i];
            continue;
        }
        i++;
    }
    return out;
}

// Set (VEK_FUZZ_TRACE in the environment) to print each script an input
// runs, and each serving of events, on the standard error: the script of
// a failing input, to be run again without the fuzzer.
bool trace;

// Evaluates a script at the top level; its errors are of no interest.
void Run(const std::string &script)
{
    if (trace) {
        fprintf(stderr, "%s\n", script.c_str());
    }
    Kel_Eval(interp, script.c_str());
    Kel_ResetResult(interp);
}

// Serves at most limit events and idle calls that are due, without waiting.
void Serve(int limit)
{
    if (trace) {
        fprintf(stderr, "# serve %d\n", limit);
    }
    for (int i = 0; i < limit && Kel_DoOneEvent(KEL_DONT_WAIT); i++) {
    }
}

// The words of a list, empty when it does not split.
std::vector<std::string> Split(const std::string &list)
{
    int argc;
    char **argv;
    std::vector<std::string> words;
    if (Kel_SplitList(nullptr, list.c_str(), &argc, &argv) != KEL_OK) {
        return words;
    }
    words.assign(argv, argv + argc);
    Kel_Free(reinterpret_cast<char *>(argv));
    return words;
}

// The switches of the window's options, as its configure lists them.
std::vector<std::string> OptionsOf(const std::string &window)
{
    std::vector<std::string> options;
    if (Kel_Eval(interp, (window + " configure").c_str()) != KEL_OK) {
        Kel_ResetResult(interp);
        return options;
    }
    for (const std::string &description : Split(interp->result)) {
        std::vector<std::string> words = Split(description);
        if (words.size() == 5) {
            options.push_back(words[0]);
        }
    }
    Kel_ResetResult(interp);
    return options;
}

// A value for option: a script or variable for a callback option, else
// one of the values.
std::string ValueFor(const std::string &option, const std::string &window,
                     const std::string &other, Bytes &bytes)
{
    if (option == "-textvariable" || option == "-variable") {
        static const char *const names[] = {"v0", "v1", "arr", "arr(x)", "n"};
        return bytes.Pick(names);
    }
    if (IsCallbackOption(option)) {
        return Expand(bytes.Pick(kScripts), window, other, bytes);
    }
    return Expand(bytes.Pick(kValues), window, other, bytes);
}

// Configures one option of the window: any of its own, or only its
// callback options.
void Configure(const std::string &window, const std::string &other, Bytes &bytes,
               bool callbacksOnly)
{
    std::vector<std::string> options;
    for (const std::string &option : OptionsOf(window)) {
        if (!callbacksOnly || IsCallbackOption(option)) {
            options.push_back(option);
        }
    }
    if (options.empty()) {
        return;
    }
    const std::string &option = options[bytes.Next() % options.size()];
    std::string value = ValueFor(option, window, other, bytes);
    Run(window + " configure " + option + " {" + value + "}");
}

void Create(const std::string &window, const std::string &other, Bytes &bytes)
{
    std::string script = std::string(bytes.Pick(kClasses)) + " " + window;
    unsigned pairs = bytes.Next() % 3;
    static const char *const options[] = {"-borderwidth", "-width",  "-height", "-text",
                                          "-relief",      "-command", "-image", "-textvariable",
                                          "-variable",    "-orient", "-highlightthickness"};
    for (unsigned i = 0; i < pairs; i++) {
        std::string option = bytes.Pick(options);
        script += " " + option + " {" + ValueFor(option, window, other, bytes) + "}";
    }
    Run(script);
}

void Manage(const std::string &window, const std::string &other, Bytes &bytes)
{
    static const char *const scripts[] = {
        "pack @W",
        "pack @W -side left -fill both -expand 1 -padx -3",
        "pack @W -in @O",
        "pack forget @W",
        "place @W -x 10 -y 10 -width 30 -height 20",
        "place @W -in @O -relx 0.5 -rely 2 -anchor se",
        "place forget @W",
        "grid @W -row 0 -column 0 -sticky nsew",
        "grid @W -in @O -row 2 -column 1 -ipadx 5",
        "grid forget @W",
        "grid columnconfigure @O 0 -weight 1 -minsize -5",
        "pack propagate @O 0",
        "wm geometry .t 50x40",
        "wm geometry .t 1x1-5-5",
    };
    Run(Expand(bytes.Pick(scripts), window, other, bytes));
}

void Bind(const std::string &window, const std::string &other, Bytes &bytes)
{
    std::string tag = Expand(bytes.Pick(kBindTags), window, other, bytes);
    std::string event = bytes.Pick(kEvents);
    std::string script = Expand(bytes.Pick(kScripts), window, other, bytes);
    Run("bind " + tag + " " + event + " {" + script + "}");
}

void Operate(const std::string &window, const std::string &other, Bytes &bytes)
{
    std::string command = "winfo class " + window;
    if (Kel_Eval(interp, command.c_str()) != KEL_OK) {
        Kel_ResetResult(interp);
        return;
    }
    std::string className = interp->result;
    std::vector<const Operation *> matching;
    for (const Operation &operation : kOperations) {
        if (className == operation.className) {
            matching.push_back(&operation);
        }
    }
    if (matching.empty()) {
        return;
    }
    const Operation *operation = matching[bytes.Next() % matching.size()];
    Run(Expand(window + " " + operation->words, window, other, bytes));
}

void Generate(const std::string &window, const std::string &other, Bytes &bytes)
{
    std::string event = bytes.Pick(kEvents);
    std::string fields = Expand(bytes.Pick(kEventFields), window, other, bytes);
    Run("event generate " + window + " " + event + " " + fields);
}

// Variables, images, the selection, the focus, timers and the event
// definitions.
void Misc(const std::string &window, const std::string &other, Bytes &bytes)
{
    static const char *const scripts[] = {
        "set v0 {some text}",
        "set v1 [string repeat y 30]",
        "unset v0",
        "unset v1",
        "unset arr",
        "array set arr {x 1 y 2}",
        "set v0 1",
        "set n 0",
        "image create photo img0 -width 20 -height 10",
        "image create photo img1 -width 3 -height 300",
        "image create bitmap img1 -data {#define b_width 2\n#define b_height 2\nstatic char b_bits[] = {1, 2};}",
        "image delete img0",
        "image delete img1",
        "img0 configure -width 0 -height 0",
        "img0 put red -to 0 0 5 5",
        "selection own @W",
        "selection clear @W",
        "selection get",
        "selection handle @W {@S}",
        "trace variable v0 r {@S ;#}",
        "trace variable v1 r {@S ;#}",
        "trace variable arr r {@S ;#}",
        "trace variable v0 r {destroy . ;#}",
        "trace variable map r {@S ;#}",
        "trace variable map r {destroy . ;#}",
        "array set map {red {1 0 0 setrgbcolor} black {0 setgray} 9.WarpSans {Courier 9}}",
        "trace variable vek_library r {@S ;#}",
        "set TRANSPARENT_GIF_COLOR red",
        "trace variable TRANSPARENT_GIF_COLOR r {@S ;#}",
        "trace variable TRANSPARENT_GIF_COLOR r {destroy . ;#}",
        "image create photo img0 -file @G",
        "image create photo img1 -file @G -width 3",
        "img1 configure -file @G",
        "trace variable vek_textRelayout r {destroy @W ;#}",
        "trace variable vek_textRelayout r {@W delete 1.0 end ;#}",
        "trace variable vek_textRedraw r {destroy @O ;#}",
        "trace variable vek_textRedraw r {@W delete 1.0 end ;#}",
        "clipboard clear; clipboard append hello",
        "focus @W",
        "focus -force @O",
        "focus -lastfor @W",
        "image create photo img0 -width 12000 -height 12000",
        "image create photo img0 -width 12000 -height 12000; @W configure -image img0",
        "img0 configure -width 16384 -height 16384",
        "img0 configure -width 3 -height 3",
        "after idle {@S}",
        "after 0 {@S}",
        "after 1 {@S}",
        "event add <<Fuzz>> <Enter> <Configure>",
        "event delete <<Fuzz>>",
        "bindtags @W [list @O all]",
        "bindtags @W {}",
        "option add *borderWidth -3",
        "option clear",
        "grab @W",
        "grab release @W",
    };
    Run(Expand(bytes.Pick(scripts), window, other, bytes));
}

// pack and grid, wrapped so that they refuse to put slaves into a master
// whose other slaves the other of the two manages.  Two managers that each
// ask a master for the size of their own slaves, when the sizes differ,
// change the master's size in turn for ever: every layout of one is a new
// size for the other to undo.  The script asked for it, as it would for a
// loop of its own; the toolkit serves idle work until there is none when it
// maps a new top-level (and in update), so such an input would never end.
const char kManagerWrappers[] =
    "rename pack fuzzPack\n"
    "rename grid fuzzGrid\n"
    "proc fuzzManage {command other words} {\n"
    "    set slaves {}\n"
    "    set master {}\n"
    "    set rest $words\n"
    "    if {[lindex $rest 0] == \"configure\"} {set rest [lrange $rest 1 end]}\n"
    "    while {[string match .* [lindex $rest 0]]} {\n"
    "        lappend slaves [lindex $rest 0]\n"
    "        set rest [lrange $rest 1 end]\n"
    "    }\n"
    "    set i [lsearch -exact $rest -in]\n"
    "    if {$i >= 0} {\n"
    "        set master [lindex $rest [expr {$i + 1}]]\n"
    "    } elseif {[llength $slaves] && [winfo exists [lindex $slaves 0]]} {\n"
    "        set master [winfo parent [lindex $slaves 0]]\n"
    "    }\n"
    "    if {$master != {} && [winfo exists $master]} {\n"
    "        foreach s [$other slaves $master] {\n"
    "            if {[lsearch -exact $slaves $s] < 0} {\n"
    "                error \"$master has slaves of the other manager\"\n"
    "            }\n"
    "        }\n"
    "    }\n"
    "    uplevel 2 [list eval [list $command] $words]\n"
    "}\n"
    "proc pack args {fuzzManage fuzzPack fuzzGrid $args}\n"
    "proc grid args {fuzzManage fuzzGrid fuzzPack $args}\n"
    // after idle, wrapped so that one input makes at most 1000 idle
    // callbacks.  A callback that leads to another (through a -create
    // script that schedules a change whose layout runs the script again,
    // say) is a chain without end, the script's own loop as much as
    // `proc p {} {after idle p}` under update idletasks; the toolkit serves
    // idle work until there is none when it maps a new top-level.
    "rename after fuzzAfter\n"
    "proc after args {\n"
    "    global fuzzIdle\n"
    "    if {[lindex $args 0] == \"idle\"} {\n"
    "        if {![info exists fuzzIdle]} {set fuzzIdle 0}\n"
    "        if {[incr fuzzIdle] > 1000} {error \"too many idle callbacks in one input\"}\n"
    "    }\n"
    "    uplevel 1 [linsert $args 0 fuzzAfter]\n"
    "}\n";

// vekwait, bounded.  The language's targets refuse vwait and update; here
// scripts may wait (from bindings of dying windows, say), but what a wait
// waits for is made to happen, by a timer due at once, or once the wait has
// seen kWaitEventLimit window events (events that queue others for ever
// would keep the timer from being served): its variable is set (unset when
// it is an array), its window destroyed.  A wait that even this cannot end
// (one for a window whose destruction has begun) fails the run: with
// nothing left to wait for, the headless desktop ends the process.
constexpr int kWaitEventLimit = 100;

// A vekwait in progress, innermost last in waits.
struct Wait {
    Kel_Interp *interp;
    bool variable;
    std::string name;
    int events;
    bool ended;
};
std::vector<Wait *> waits;

// The toolkit's own vekwait of the current interpreter.
Kel_CommandInfo vekwaitInfo;

// Makes happen what the wait waits for, once; the interpreter's result is
// left as it was.
void EndWait(ClientData clientData)
{
    auto *wait = static_cast<Wait *>(clientData);
    if (wait->ended) {
        return;
    }
    wait->ended = true;
    if (trace) {
        fprintf(stderr, "# end the wait for %s\n", wait->name.c_str());
    }
    Kel_DString saved;
    Kel_DStringInit(&saved);
    Kel_DStringGetResult(wait->interp, &saved);
    std::string name = wait->name;
    if (!wait->variable) {
        const char *words[] = {"destroy", name.c_str()};
        char *script = Kel_Merge(2, words);
        Kel_Eval(wait->interp, script);
        Kel_Free(script);
    } else if (Kel_SetVar(wait->interp, name.data(), "", KEL_GLOBAL_ONLY) == nullptr) {
        name = wait->name;
        Kel_UnsetVar(wait->interp, name.data(), KEL_GLOBAL_ONLY);
    }
    Kel_DStringResult(wait->interp, &saved);
}

// A generic handler: counts the window events the innermost wait sees.
int CountWaitEvents(ClientData, XEvent *)
{
    if (!waits.empty() && ++waits.back()->events > kWaitEventLimit) {
        EndWait(waits.back());
    }
    return 0;
}

// vekwait, through the toolkit's own, with what it waits for made to happen.
int BoundedVekwaitCmd(ClientData, Kel_Interp *interp, int argc, char **argv)
{
    Wait wait = {interp, argc == 3 && strncmp(argv[1], "va", 2) == 0,
                 argc == 3 ? argv[2] : "", 0, false};
    Kel_TimerToken timer = Kel_CreateTimerHandler(0, EndWait, &wait);
    waits.push_back(&wait);
    int code = (*vekwaitInfo.proc)(vekwaitInfo.clientData, interp, argc, argv);
    waits.pop_back();
    Kel_DeleteTimerHandler(timer);
    return code;
}

// Puts the bounded vekwait in place of the toolkit's.
void WrapVekwait()
{
    Check(Kel_GetCommandInfo(interp, "vekwait", &vekwaitInfo) != 0);
    Kel_CommandInfo info = vekwaitInfo;
    info.proc = BoundedVekwaitCmd;
    info.clientData = nullptr;
    Kel_SetCommandInfo(interp, "vekwait", &info);
}

// The script library's directory, for canvas postscript's prolog.
void SetLibrary()
{
    if (!libraryDirectory.empty()) {
        Kel_SetVar(interp, "vek_library", libraryDirectory.c_str(), KEL_GLOBAL_ONLY);
    }
}

// The commands every input finds: pack, grid, after and vekwait wrapped,
// and background errors ignored.
void Prepare()
{
    if (trace) {
        fprintf(stderr, "%s", kManagerWrappers);
    }
    Check(Kel_Eval(interp, kManagerWrappers) == KEL_OK);
    Check(Kel_Eval(interp, "proc bgerror args {}") == KEL_OK);
    WrapVekwait();
    SetLibrary();
    Kel_ResetResult(interp);
}

// Writes the GIF seed that has a transparent colour into a directory of
// this process's own, removed at exit, and finds the script library of
// the build tree (lib/vek4.2 beside the program's bin/).
void MakeFiles()
{
    char dir[] = "/tmp/fuzzWidgets.XXXXXX";
    Check(mkdtemp(dir) != nullptr);
    static std::string directory = dir;
    gifFile = directory + "/transparent.gif";
    for (const auto &[target, bytes] : ImageSeeds()) {
        if (target == "gif" && bytes.find("!\xf9") != std::string::npos) {
            std::ofstream(gifFile, std::ios::binary) << bytes;
        }
    }
    atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    });
    std::error_code error;
    auto program = std::filesystem::canonical("/proc/self/exe", error);
    auto library = program.parent_path().parent_path() / "lib" / "vek4.2";
    if (!error && std::filesystem::exists(library / "prolog.ps", error)) {
        libraryDirectory = library.string();
    }
}

// Destroys every window, removes every binding, variable, image, timer and
// grab an input made; a main window that an input destroyed is made again
// in a fresh interpreter.
void Reset()
{
    static const char kReset[] =
        "foreach a [after info] {after cancel $a}\n"
        "catch {grab release [grab current]}\n"
        "foreach w [winfo children .] {destroy $w}\n"
        "foreach tag {all . Button Label Checkbutton Radiobutton Entry Listbox Scrollbar "
        "Scale Message Menubutton Menu Canvas Text Frame Toplevel} {\n"
        "    foreach s [bind $tag] {bind $tag $s {}}\n"
        "}\n"
        "foreach i [image names] {image delete $i}\n"
        "event delete <<Fuzz>>\n"
        "option clear\n"
        "catch {unset v0}; catch {unset v1}; catch {unset arr}; catch {unset n}\n"
        "foreach v {map TRANSPARENT_GIF_COLOR vek_textRelayout vek_textRedraw vek_library} {\n"
        "    catch {unset $v}\n"
        "}\n"
        "catch {text .fuzzDebug; .fuzzDebug debug 0; destroy .fuzzDebug}\n"
        "set fuzzIdle 0\n";
    if (trace) {
        fprintf(stderr, "# reset\n");
    }
    if (Vek_MainWindow(interp) != nullptr) {
        Kel_Eval(interp, kReset);
        Serve(kServeLimit);
        Kel_Eval(interp, kReset);
        SetLibrary();
    }
    Kel_ResetResult(interp);
    if (Vek_MainWindow(interp) == nullptr) {
        Kel_DeleteInterp(interp);
        interp = Kel_CreateInterp();
        Check(VekCreateMainWindow(interp, "PM:0", "fuzz") != nullptr);
        Prepare();
    }
    Serve(kServeLimit);
    Kel_ResetResult(interp);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    VekRequireHeadless(*argv);
    trace = getenv("VEK_FUZZ_TRACE") != nullptr;
    MakeFiles();
    Vek_CreateGenericHandler(CountWaitEvents, nullptr);
    interp = Kel_CreateInterp();
    Check(VekCreateMainWindow(interp, "PM:0", "fuzz") != nullptr);
    Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxWidgetInput) {
        return -1;
    }
    Bytes bytes(data, size);
    for (int action = 0; action < kMaxActions && bytes.More(); action++) {
        unsigned kind = bytes.Next() % 12;
        std::string window = bytes.Pick(kPaths);
        std::string other = bytes.Pick(kPaths);
        if (Vek_MainWindow(interp) == nullptr) {
            break;
        }
        Kel_ResetResult(interp);
        switch (kind) {
        case 0:
        case 1:
            Create(window, other, bytes);
            break;
        case 2:
            Configure(window, other, bytes, false);
            break;
        case 3:
            Configure(window, other, bytes, true);
            break;
        case 4:
            Run("destroy " + window);
            break;
        case 5:
            Manage(window, other, bytes);
            break;
        case 6:
            Bind(window, other, bytes);
            break;
        case 7:
            Operate(window, other, bytes);
            break;
        case 8:
            Generate(window, other, bytes);
            break;
        case 9:
            Misc(window, other, bytes);
            break;
        default:
            Serve(1 + static_cast<int>(bytes.Next()));
            break;
        }
    }
    Serve(kServeLimit);
    Reset();
    return 0;
}
