// vekCanvasTestItem.cpp -- the tests' own canvas item type "testbox".
#include "vekCanvasTestItem.h"

#include "vek.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Implements a canvas item type as a table of callbacks: testBoxType gives the canvas the record
// size and the functions, and each function taking a Vek_Item casts it back to TestBox. The exact
// corners in coords are the source of the geometry; the integer box in the header is derived from
// them and must be recomputed after every change. Drawing and hit tests read the header's box,
// PostScript the exact corners. Options reach the record through the offsets in configSpecs, and
// the text callbacks edit the same string that "-text" sets.
struct TestBox {
    Vek_Item header;
    double coords[4];
    XColor *fill;
    char *text;
    int insert;
    XFontStruct *font;
    Pixmap stipple;
};

// The option table's fields take char *, so the const of the literals is cast away; nothing may
// write through the result.
char *Text(const char *text)
{
    return const_cast<char *>(text);
}

Vek_CustomOption tagsOption = {Vek_CanvasTagsParseProc, Vek_CanvasTagsPrintProc, nullptr};

// Each entry's type must match the field at its offset, since the option code writes there
// untyped. "-tags" has no field in TestBox, hence the offset 0 and the custom procedures. The END
// entry closes the table.
Vek_ConfigSpec configSpecs[] = {
    {VEK_CONFIG_COLOR, Text("-fill"), nullptr, nullptr, nullptr, int(offsetof(TestBox, fill)),
     VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_FONT, Text("-font"), nullptr, nullptr, nullptr, int(offsetof(TestBox, font)),
     VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_INT, Text("-insert"), nullptr, nullptr, Text("0"),
     int(offsetof(TestBox, insert)), 0, nullptr},
    {VEK_CONFIG_BITMAP, Text("-stipple"), nullptr, nullptr, nullptr,
     int(offsetof(TestBox, stipple)), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_CUSTOM, Text("-tags"), nullptr, nullptr, nullptr, 0, VEK_CONFIG_NULL_OK,
     &tagsOption},
    {VEK_CONFIG_STRING, Text("-text"), nullptr, nullptr, Text(""),
     int(offsetof(TestBox, text)), 0, nullptr},
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// The cast holds because header is the first member of TestBox and the type table asks for
// sizeof(TestBox) bytes per item.
TestBox *Box(Vek_Item *item)
{
    return reinterpret_cast<TestBox *>(item);
}

int Length(TestBox *box)
{
    return box->text != nullptr ? int(strlen(box->text)) : 0;
}

void ComputeBbox(TestBox *box)
{
    double *c = box->coords;
    box->header.x1 = int(std::floor(std::min(c[0], c[2])));
    box->header.y1 = int(std::floor(std::min(c[1], c[3])));
    box->header.x2 = int(std::ceil(std::max(c[0], c[2])));
    box->header.y2 = int(std::ceil(std::max(c[1], c[3])));
}

int SetCoords(Kel_Interp *interp, Vek_Canvas canvas, TestBox *box, int argc, char **argv)
{
    if (argc != 4) {
        char message[80];
        snprintf(message, sizeof message, "wrong # coordinates: expected 0 or 4, got %d", argc);
        // The message is in a local array, so KEL_VOLATILE is needed to have it copied before this
        // function returns.
        Kel_SetResult(interp, message, KEL_VOLATILE);
        return KEL_ERROR;
    }
    // Parsed into a local array first, so a bad fourth coordinate leaves the box with its old
    // corners and bounding box.
    double c[4];
    for (int i = 0; i < 4; i++) {
        if (Vek_CanvasGetCoord(interp, canvas, argv[i], &c[i]) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    std::copy(c, c + 4, box->coords);
    ComputeBbox(box);
    return KEL_OK;
}

int Configure(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *item, int argc, char **argv,
              int flags)
{
    if (Vek_ConfigureWidget(interp, Vek_CanvasVekwin(canvas), configSpecs, argc, argv,
                            reinterpret_cast<char *>(item), flags) != KEL_OK) {
        return KEL_ERROR;
    }
    ComputeBbox(Box(item));
    return KEL_OK;
}

// Releases what the options hold, not the item record. Create passes a null display when it fails,
// and the canvas's window then supplies it.
void Delete(Vek_Canvas canvas, Vek_Item *item, Display *display)
{
    Vek_FreeOptions(configSpecs, reinterpret_cast<char *>(item),
                    display != nullptr ? display : Vek_Display(Vek_CanvasVekwin(canvas)), 0);
}

int Create(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *item, int argc, char **argv)
{
    TestBox *box = Box(item);
    // Every option field gets an empty value before anything can fail: Delete walks all of them
    // after a failed creation and would otherwise release garbage.
    box->fill = nullptr;
    box->text = nullptr;
    box->insert = 0;
    box->font = nullptr;
    box->stipple = None;
    if (argc < 4) {
        Kel_AppendResult(interp, "wrong # args: should be \"",
                         Vek_PathName(Vek_CanvasVekwin(canvas)), " create testbox x1 y1 x2 y2 ",
                         "?options?\"", nullptr);
        return KEL_ERROR;
    }
    // The first four arguments are the corners and the rest options: "10 20 30 40 -fill red" gives
    // Configure two arguments. If the corners are bad, Configure is skipped, and Delete then meets
    // only the empty values set above.
    if (SetCoords(interp, canvas, box, 4, argv) != KEL_OK ||
        Configure(interp, canvas, item, argc - 4, argv + 4, 0) != KEL_OK) {
        Delete(canvas, item, nullptr);
        return KEL_ERROR;
    }
    return KEL_OK;
}

int Coords(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *item, int argc, char **argv)
{
    TestBox *box = Box(item);
    if (argc == 0) {
        for (double c : box->coords) {
            char buffer[KEL_DOUBLE_SPACE];
            Kel_PrintDouble(interp, c, buffer);
            Kel_AppendElement(interp, buffer);
        }
        return KEL_OK;
    }
    return SetCoords(interp, canvas, box, argc, argv);
}

// Draws the whole box whatever region is asked for, and nothing without a colour. The underscore
// keeps the name apart from Xlib's Display type.
void Display_(Vek_Canvas canvas, Vek_Item *item, Display *display, Drawable drawable, int, int,
              int, int)
{
    TestBox *box = Box(item);
    if (box->fill == nullptr) {
        return;
    }
    short x1, y1, x2, y2;
    Vek_CanvasDrawableCoords(canvas, item->x1, item->y1, &x1, &y1);
    Vek_CanvasDrawableCoords(canvas, item->x2, item->y2, &x2, &y2);
    // A flat box is skipped, and a negative difference would turn into a huge unsigned size.
    if (x2 > x1 && y2 > y1) {
        XFillRectangle(display, drawable, Vek_GCForColor(box->fill, drawable), x1, y1,
                       unsigned(x2 - x1), unsigned(y2 - y1));
    }
}

// Takes the gap on each axis, 0 within the box's range, and combines them: for a box from 10 to 20
// both ways, the point 23,24 has gaps 3 and 4 and so distance 5.
double ToPoint(Vek_Canvas, Vek_Item *item, double *point)
{
    auto axis = [](double p, int low, int high) {
        return p < low ? low - p : p > high ? p - high : 0.0;
    };
    return std::hypot(axis(point[0], item->x1, item->x2), axis(point[1], item->y1, item->y2));
}

// The box in PostScript: its font (when it has one) and, when filled, its
// outline filled in its colour, solid or through its stipple.
int Postscript(Kel_Interp *interp, Vek_Canvas canvas, Vek_Item *item, int prepass)
{
    TestBox *box = Box(item);
    if (box->font != nullptr && Vek_CanvasPsFont(interp, canvas, box->font) != KEL_OK) {
        return KEL_ERROR;
    }
    if (box->fill == nullptr) {
        return KEL_OK;
    }
    if (Vek_CanvasPsColor(interp, canvas, box->fill) != KEL_OK) {
        return KEL_ERROR;
    }
    double *c = box->coords;
    // The corners go round the box, not across it, so the path does not cross itself; the 4 below
    // counts points, not numbers.
    double corners[8] = {c[0], c[1], c[2], c[1], c[2], c[3], c[0], c[3]};
    Vek_CanvasPsPath(interp, canvas, corners, 4);
    Kel_AppendResult(interp, "closepath\n", nullptr);
    // The stipple call takes the place of the plain fill, and its result becomes this function's.
    if (box->stipple != None) {
        return Vek_CanvasPsStipple(interp, canvas, box->stipple);
    }
    Kel_AppendResult(interp, "fill\n", nullptr);
    return KEL_OK;
}

// Returns -1 for outside, 0 for overlapping and 1 for enclosed. Sharing just an edge is outside: a
// box ending at x 20 and an area starting at 20 give -1, while an area equal to a box with some
// width and height gives 1.
int ToArea(Vek_Canvas, Vek_Item *item, double *rect)
{
    if (rect[2] <= item->x1 || rect[0] >= item->x2 || rect[3] <= item->y1 ||
        rect[1] >= item->y2) {
        return -1;
    }
    if (rect[0] <= item->x1 && rect[1] <= item->y1 && rect[2] >= item->x2 &&
        rect[3] >= item->y2) {
        return 1;
    }
    return 0;
}

// Scales distances from the origin, which stays put: with origin 10 and factor 2, 15 becomes 20. A
// negative factor swaps the corners, which ComputeBbox puts in order.
void Scale(Vek_Canvas, Vek_Item *item, double originX, double originY, double scaleX,
           double scaleY)
{
    double *c = Box(item)->coords;
    for (int i = 0; i < 4; i += 2) {
        c[i] = originX + scaleX * (c[i] - originX);
        c[i + 1] = originY + scaleY * (c[i + 1] - originY);
    }
    ComputeBbox(Box(item));
}

void Move(Vek_Canvas, Vek_Item *item, double dx, double dy)
{
    double *c = Box(item)->coords;
    c[0] += dx, c[2] += dx, c[1] += dy, c[3] += dy;
    ComputeBbox(Box(item));
}

int Index(Kel_Interp *interp, Vek_Canvas, Vek_Item *item, char *string, int *index)
{
    int length = Length(Box(item));
    if (strcmp(string, "end") == 0) {
        *index = length;
        return KEL_OK;
    }
    char *end;
    long value = strtol(string, &end, 10);
    // Rejects an empty string and trailing characters such as "3x". Numbers out of range are not
    // errors but are clamped: in "abc", 9 gives 3 and -1 gives 0.
    if (end == string || *end != '\0') {
        Kel_AppendResult(interp, "bad index \"", string, "\"", nullptr);
        return KEL_ERROR;
    }
    *index = int(std::clamp(value, 0L, long(length)));
    return KEL_OK;
}

void Icursor(Vek_Canvas, Vek_Item *item, int index)
{
    Box(item)->insert = index;
}

// Copies the selected part of the text from offset on. With "hello", selection 1 to 3 and offset
// 1, count is 3 + 1 - 1 - 1 = 2 and "ll" is copied. A null text makes last -1 and count 0, so it
// is never read.
int Selection(Vek_Canvas canvas, Vek_Item *item, int offset, char *buffer, int maxBytes)
{
    Vek_CanvasTextInfo *info = Vek_CanvasGetTextInfo(canvas);
    TestBox *box = Box(item);
    int first = std::max(info->selectFirst, 0);
    int last = std::min(info->selectLast, Length(box) - 1);
    int count = std::max(0, std::min(last + 1 - first - offset, maxBytes));
    if (count > 0) {
        memcpy(buffer, box->text + first + offset, size_t(count));
    }
    // The terminator comes on top of count, so the buffer needs room for maxBytes + 1 characters.
    buffer[count] = '\0';
    return count;
}

// Replaces the string in the field "-text" also sets, so it has to come from Kel_Alloc. Callers
// build the new text as a separate string, since the old one is freed first.
void SetText(TestBox *box, const std::string &text)
{
    Kel_Free(box->text);
    box->text = static_cast<char *>(Kel_Alloc(text.size() + 1));
    memcpy(box->text, text.c_str(), text.size() + 1);
}

void Insert(Vek_Canvas, Vek_Item *item, int beforeThis, char *string)
{
    TestBox *box = Box(item);
    std::string text = box->text != nullptr ? box->text : "";
    // An index past the end appends.
    text.insert(size_t(std::min(beforeThis, int(text.size()))), string);
    SetText(box, text);
}

void Dchars(Vek_Canvas, Vek_Item *item, int first, int last)
{
    TestBox *box = Box(item);
    std::string text = box->text != nullptr ? box->text : "";
    // Both ends are included: 1 to 3 in "abcdef" leaves "aef". A first index past the end must not
    // reach erase, which would throw, whereas a last index past the end is cut off by erase
    // itself.
    if (first < int(text.size()) && last >= first) {
        text.erase(size_t(first), size_t(last - first + 1));
    }
    SetText(box, text);
}

// The entries are matched by position, so their order must follow Vek_ItemType.
Vek_ItemType testBoxType = {
    "testbox", int(sizeof(TestBox)), Create,    configSpecs, Configure, Coords,    Delete,
    Display_,  0,                    ToPoint,   ToArea,      Postscript, Scale,    Move,
    Index,     Icursor,              Selection, Insert,      Dchars,    nullptr,
};

}  // namespace

void VekCanvasTestItemInit(void)
{
    // The canvas code gets the table's address, which stays valid because the table has static
    // storage.
    Vek_CreateItemType(&testBoxType);
}

// The entry of the extension library: load registers the type.
extern "C" int Vekcanvastest_Init(Kel_Interp *)
{
    VekCanvasTestItemInit();
    return KEL_OK;
}
