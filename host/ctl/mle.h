/*
 * mle.h -- the multi-line entry field (WC_MLE): its state and operations.
 *
 * One Mle lives per MLE window, from WM_CREATE to WM_DESTROY, in a table
 * keyed by window handle. Code that sends a notification (the owner may do
 * anything, destroying the MLE included) holds a shared_ptr to the Mle and
 * checks `dead` afterwards.
 *
 * Marks (anchor, cursor, first visible character) follow edits: a mark
 * after the edited range moves with the text behind it, a mark inside it
 * goes to its start, and a mark at the point of an insertion stays there.
 */
#ifndef CTL_MLE_H
#define CTL_MLE_H

#include "os2ctl.h"

#include "ctl/fontinfo.h"
#include "ctl/mlelayout.h"
#include "ctl/mletext.h"
#include "ctl/scrollbar.h"

#include <memory>
#include <string>
#include <string_view>

namespace ctl {

class Mle {
public:
    /* Whose action an insertion is: messages report an overflow with
     * MLN_OVERFLOW, the user's typing and pasting with MLN_TEXTOVERFLOW. */
    enum class Source { Message, User };

    Mle(HWND hwnd, ULONG style, const MLECTLDATA *data);

    HWND hwnd;
    ULONG style;
    MleText text;
    FontInfo font;
    MleLayout layout{text, font};
    LONG limit;
    LONG anchor = 0, cursor = 0;
    LONG firstChar = 0;         /* start of the top row, kept as an offset */
    LONG xScroll = 0;           /* pels scrolled to the left (without word wrap) */
    int refreshOff = 0;         /* MLM_DISABLEREFRESH calls not yet undone */
    bool overwrite = false;     /* Insert toggles typing over the text */
    const char *ieBuffer = nullptr;
    ULONG ieSize = 0;
    bool dead = false;

    /* What a mouse drag started with button 1 moves. */
    enum class Drag { None, Select, VThumb, HThumb } drag = Drag::None;
    LONG dragGrab = 0;          /* pointer's distance from the thumb's start */

    LONG selMin() const { return std::min(anchor, cursor); }
    LONG selMax() const { return std::max(anchor, cursor); }

    /* ---- editing (mle.cpp) ---- */

    /* Replaces n characters at `at` with internal text, without checks;
     * marks follow, the window is redrawn. */
    void replace(LONG at, LONG n, std::string_view s);
    /* How many bytes of an insertion of `size` bytes fit once `removing()`
     * characters go, after asking the owner for room (once, and once more
     * after it made some). -1 when the MLE was destroyed meanwhile. */
    template <class Removing> LONG room(size_t size, Source src, Removing removing);
    /* Replaces the selection with internal text as the user does: nothing
     * happens (and the alarm sounds) when it does not fit. */
    bool typeText(std::string_view s);
    /* MLM_IMPORT, MLM_EXPORT, MLM_INSERT, MLM_DELETE. */
    LONG importAt(PIPT pipt, ULONG cb);
    LONG exportFrom(PIPT pipt, PULONG pcb);
    LONG insertText(PCSZ psz, Source src);
    LONG deleteText(LONG at, LONG n);
    /* Selection and cursor; the cursor is scrolled into view. */
    void select(LONG newAnchor, LONG newCursor);
    /* The whole text in export form (window text, clipboard). */
    std::string exportAll(LONG from, LONG to) const;
    /* The clipboard operations. */
    bool copy();
    bool paste();

    /* ---- showing (mlepaint.cpp) ---- */

    struct Geometry {
        RECTL text;             /* where rows are drawn */
        ScrollBar v, h;
    };
    Geometry geometry();
    /* Fills in the scroll bars' ranges. */
    void setScrollRanges(Geometry &g);
    LONG visibleRows();
    /* Tells the layout the width rows have. */
    void relayout();
    RowPos topRow();
    void setTopRow(RowPos r);
    /* Scrolls so that the cursor shows. */
    void showCursor();
    void redraw();
    void paint();

    /* ---- input (mleinput.cpp) ---- */

    /* A key stroke; false when the MLE does not use it. */
    bool key(USHORT fl, USHORT ch, USHORT vk);
    MRESULT mouse(ULONG msg, MPARAM mp1, MPARAM mp2);
    /* The offset under a point of the window. */
    LONG offsetAt(POINTL p);
};

/* The Mle of a window, or nullptr. */
std::shared_ptr<Mle> findMle(HWND hwnd);

void registerMleClass();

} // namespace ctl

#endif
