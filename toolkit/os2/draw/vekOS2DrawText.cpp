// Text: characters drawn on the baseline in the GC's font and foreground,
// without painting their background.  X's baseline y is the edge below
// row y - 1, so the characters' bodies end in the pel row above it and
// their descenders start in row y.
#include "vekOS2Draw.h"

#include "vekOS2Font.h"

namespace {

// GPI takes text in pieces of at most this many characters.
constexpr int kPiece = 512;

struct Text {
    GC gc;
    LONG x, baseline; // PM coordinates of the target
    const char *string;
    int length;
};

void TextShape(HPS hps, POINTL shift, LONG color, void *data)
{
    const auto *text = static_cast<const Text *>(data);
    VekOS2PrepareShape(hps, text->gc, color, LINETYPE_SOLID);
    GpiSetTextAlignment(hps, TA_LEFT, TA_BASE);
    VekOS2FontUse use;
    VekOS2BeginFont(&use, hps, text->gc->font, 1);
    POINTL position = {text->x - shift.x, text->baseline - shift.y};
    GpiMove(hps, &position);
    const char *p = text->string;
    for (int left = text->length; left > 0;) {
        int piece = left > kPiece ? kPiece : left;
        GpiCharString(hps, piece, const_cast<PCH>(p));
        p += piece;
        left -= piece;
    }
    VekOS2EndFont(&use);
}

// The box the text covers on the target, with room for slanted glyphs.
RECTL TextBox(const Text &text)
{
    VekOS2FontUse use;
    VekOS2BeginFont(&use, vekOS2PM.memoryPS, text.gc->font, 0);
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(vekOS2PM.memoryPS, text.length, const_cast<PCH>(text.string), TXTBOX_COUNT,
                    box);
    VekOS2EndFont(&use);
    const LONG bottom = box[TXTBOX_BOTTOMLEFT].y, top = box[TXTBOX_TOPLEFT].y;
    const LONG margin = top - bottom + 2;
    return RECTL{text.x - margin, text.baseline + bottom - 2,
                 text.x + box[TXTBOX_BOTTOMRIGHT].x + margin, text.baseline + top + 2};
}

}  // namespace

extern "C" {

void XDrawString(Display *display, Drawable drawable, GC gc, int x, int y, const char *string,
                 int length)
{
    display->request++;
    VekOS2Target target;
    if (length <= 0 || !VekOS2BeginTarget(display, drawable, &target)) {
        return;
    }
    Text text = {gc, x, target.height - y, string, length};
    RECTL box = {0, 0, 0, 0};
    if (VekOS2Stippled(gc)) {
        box = TextBox(text);
    }
    VekOS2DrawShape(&target, gc, &box, TextShape, &text);
    VekOS2EndTarget(&target);
}

}  // extern "C"
