/*
 * objects.h -- the graphics objects behind the handles: device contexts,
 * presentation spaces, bitmaps, regions and palettes.
 *
 * Every object lives in one process-wide table keyed by its handle. Handles
 * come from one counter shared by all kinds, so a handle names at most one
 * object ever; a freed handle is never handed out again, and lookups of
 * freed or foreign handles return nullptr.
 */
#ifndef GPI_OBJECTS_H
#define GPI_OBJECTS_H

#include "os2gpi.h"

#include "gpi/geometry.h"
#include "gpi/region.h"
#include "gpi/surface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace gpi {

struct LogFont; /* fonts.h */

struct DeviceContext {
    HDC handle = 0;
    LONG type = OD_MEMORY;
    bool screen = false; /* the desktop's own context, used by window PSs */
    HPS ps = 0;          /* associated presentation space */
};

struct BitmapObj {
    HBITMAP handle = 0;
    Surface surf;
    USHORT bitCount = 24;
    SIZEL dimension{0, 0};
    HPS selectedIn = 0; /* the PS it is selected into, or 0 */
    int setIdUses = 0;  /* number of PS local ids tagging it */
};

struct RegionObj {
    HRGN handle = 0;
    Region rgn;
    uint64_t version = 0; /* bumped on every change; clip caches compare it */
    HPS clipOf = 0;       /* the PS that has it as clip region, or 0 */
};

struct PaletteObj {
    HPAL handle = 0;
    std::vector<uint32_t> entries; /* 0xRRGGBB */
    std::vector<uint32_t> realized; /* entries as last realised */
    int selections = 0;             /* presentation spaces that have it selected */
};

/* What a local id (lcid) of a presentation space names. */
struct SetEntry {
    HBITMAP bitmap = 0;              /* a bitmap tagged with GpiSetBitmapId */
    std::shared_ptr<LogFont> font;   /* or a logical font */
};

struct LineAttrs {
    LONG color = CLR_DEFAULT, backColor = CLR_DEFAULT;
    LONG mix = FM_DEFAULT, backMix = BM_DEFAULT;
    FIXED width = LINEWIDTH_NORMAL;
    LONG geomWidth = 1;
    LONG type = LINETYPE_DEFAULT, end = LINEEND_DEFAULT, join = LINEJOIN_DEFAULT;
};

struct CharAttrs {
    LONG color = CLR_DEFAULT, backColor = CLR_DEFAULT;
    LONG mix = FM_DEFAULT, backMix = BM_DEFAULT;
    LONG set = LCID_DEFAULT;
    LONG mode = CM_DEFAULT;
    SIZEF box{0, 0}; /* 0 x 0: the default font's size */
    POINTL angle{1, 0};
    POINTL shear{0, 1};
    LONG direction = 1;
    LONG alignH = TA_NORMAL_HORIZ, alignV = TA_NORMAL_VERT;
    FIXED extra = 0, breakExtra = 0;
};

struct AreaAttrs {
    LONG color = CLR_DEFAULT, backColor = CLR_DEFAULT;
    LONG mix = FM_DEFAULT, backMix = BM_DEFAULT;
    LONG set = LCID_DEFAULT;
    LONG symbol = PATSYM_DEFAULT;
    POINTL ref{0, 0};
};

struct ImageAttrs {
    LONG color = CLR_DEFAULT, backColor = CLR_DEFAULT;
    LONG mix = FM_DEFAULT, backMix = BM_DEFAULT;
};

/* The attributes a presentation space starts with and GpiSetAttrs' defaults. */
struct Attributes {
    LineAttrs line;
    CharAttrs chr;
    AreaAttrs area;
    ImageAttrs image;
    POINTL pos{0, 0};
    ARCPARAMS arc{1, 1, 0, 0};
};

/* A path or area being collected between its begin and end calls. */
struct Bracket {
    bool open = false;
    bool figureOpen = false; /* the last figure takes further lines */
    ULONG options = 0;
    Figures figs;
};

struct PresSpace {
    HPS handle = 0;
    HDC dc = 0;
    bool screen = false; /* draws on the desktop framebuffer */
    bool micro = true;
    SIZEL page{0, 0};

    /* Memory PS: the selected bitmap, or 0 (drawing then goes nowhere). */
    HBITMAP bitmap = 0;
    /* Screen PS: lower-left corner in desktop coordinates and the visible
       region in desktop coordinates. */
    POINTL origin{0, 0};
    Region visible;

    HRGN clipRegion = 0;          /* application clip region, PS coordinates */
    POINTL clipOffset{0, 0};      /* moved by GpiOffsetClipRegion */

    Attributes attrs;
    bool rgbMode = false;
    std::vector<uint32_t> lct;    /* logical colour table, 0xRRGGBB */
    HPAL palette = 0;

    std::map<LONG, SetEntry> sets;

    Bracket area, path;
    uint32_t styleStep = 0; /* position in the line-type pattern; GpiMove resets it */
    bool lineChained = false; /* the current position ends the last line drawn */
    Figures savedPath; /* the last path ended with GpiEndPath */

    /* Cached effective clip in surface coordinates. */
    struct {
        bool valid = false;
        uint64_t regionVersion = 0;
        HRGN region = 0;
        Region clip;
    } clipCache;
};

/* Handle tables. The lookups return nullptr for 0, stale or foreign handles. */
ULONG newHandle();
DeviceContext *findDC(HDC h);
PresSpace *findPS(HPS h);
BitmapObj *findBitmap(HBITMAP h);
RegionObj *findRegion(HRGN h);
PaletteObj *findPalette(HPAL h);

DeviceContext &addDC();
PresSpace &addPS();
BitmapObj &addBitmap();
RegionObj &addRegion();
PaletteObj &addPalette();

void removeDC(HDC h);
void removePS(HPS h);
void removeBitmap(HBITMAP h);
void removeRegion(HRGN h);
void removePalette(HPAL h);

/* Marks a region changed so clip caches built on it are refreshed. */
void touchRegion(RegionObj &r);
/* Drops a PS's cached clip (after its origin, visible region, bitmap or clip
   region changed). */
inline void invalidateClip(PresSpace &ps) { ps.clipCache.valid = false; }

/* The desktop's device context, made on first use. */
DeviceContext &screenDC();

} // namespace gpi

#endif
