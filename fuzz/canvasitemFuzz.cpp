// Fuzz target: the coordinates and options of the canvas's shape items.
// Fields: the item type (its first byte: r, o, l, p or a, else picked by
// its value), the words of "create" after the type, the words of a
// "coords" and of an "itemconfigure" that follow.  Words are split at
// blanks and go to the canvas's command as they are (never as script).
// Whatever is accepted, the item's box must stay ordered and within the
// canvas's range, a failed "coords" must leave the coordinates as they
// were, and drawing, hit tests, scaling and moving must run cleanly.
#include "fuzzInput.h"
#include "vekCanvas.h"
#include "vekHeadless.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr size_t kMaxItemInput = 2048;

Kel_Interp *interp;
VekCanvas *canvas;

void Check(bool condition)
{
    if (!condition) {
        abort();
    }
}

// Serves the idle redraw and the events it makes.
void Serve()
{
    for (int guard = 0; guard < 1000 && Kel_DoOneEvent(KEL_DONT_WAIT); guard++) {
    }
}

std::vector<std::string> Words(const std::string &text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Runs the canvas command with the words; returns its completion code and
// leaves its result in interp.
int Canvas(std::vector<std::string> words)
{
    words.insert(words.begin(), ".c");
    FuzzArgv args(words);
    Kel_ResetResult(interp);
    return VekCanvasWidgetCmd(canvas, interp, args.argc(), args.argv());
}

std::string Result()
{
    return interp->result;
}

// The type a field's first byte names: the type of that initial, or else
// one picked by the byte's value.
const char *TypeOf(const std::string &field)
{
    static const char *const types[] = {"rectangle", "oval", "line", "polygon", "arc"};
    uint8_t byte = field.empty() ? 0 : uint8_t(field[0]);
    for (const char *type : types) {
        if (type[0] == byte) {
            return type;
        }
    }
    return types[byte % 5];
}

void CheckBox(int id)
{
    Vek_Item *item = VekCanvasFindId(canvas, id);
    Check(item != nullptr);
    Check(item->x1 <= item->x2 && item->y1 <= item->y2);
    Check(item->x1 > -(1 << 30) - 1000 && item->x2 < (1 << 30) + 1000);
    Check(item->y1 > -(1 << 30) - 1000 && item->y2 < (1 << 30) + 1000);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    VekRequireHeadless(*argv);
    interp = Kel_CreateInterp();
    VekWindow *mainWindow = VekCreateMainWindow(interp, "PM:0", "fuzz");
    Check(mainWindow != nullptr);
    Check(Kel_Eval(interp, "canvas .c -width 100 -height 80; pack .c; update") == KEL_OK);
    Kel_CommandInfo info;
    Check(Kel_GetCommandInfo(interp, ".c", &info));
    canvas = static_cast<VekCanvas *>(info.clientData);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxItemInput) {
        return -1;
    }
    std::vector<std::string> fields = FuzzFields(data, size, 4);
    const char *type = TypeOf(fields[0]);

    std::vector<std::string> create = Words(fields[1]);
    create.insert(create.begin(), {"create", type});
    if (Canvas(create) == KEL_OK) {
        std::string id = Result();
        int number = atoi(id.c_str());
        CheckBox(number);
        Check(Canvas({"coords", id}) == KEL_OK);
        std::string before = Result();
        std::vector<std::string> coords = Words(fields[2]);
        coords.insert(coords.begin(), {"coords", id});
        bool set = Canvas(coords) == KEL_OK;
        Check(Canvas({"coords", id}) == KEL_OK);
        Check(set || Result() == before);
        CheckBox(number);
        std::vector<std::string> configure = Words(fields[3]);
        configure.insert(configure.begin(), {"itemconfigure", id});
        Canvas(configure);
        CheckBox(number);
        Serve();
        Canvas({"find", "closest", "17", "23"});
        Canvas({"find", "overlapping", "10", "10", "60", "50"});
        Canvas({"find", "enclosed", "-5", "-5", "90", "70"});
        Canvas({"scale", id, "3", "4", "1.5", "-0.5"});
        CheckBox(number);
        Canvas({"move", id, "7", "-3"});
        CheckBox(number);
        Serve();
        Check(Canvas({"delete", id}) == KEL_OK);
    }
    Kel_ResetResult(interp);
    Serve();
    return 0;
}
