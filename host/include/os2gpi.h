/*
 * os2gpi.h -- graphics calls of the host layer: device contexts, presentation
 * spaces, drawing, bitmaps, regions, colours, palettes and fonts.
 *
 * Presentation spaces use pel units with the origin at the bottom-left corner
 * of the window or bitmap; rectangles include their left and bottom edges and
 * exclude their right and top edges. Colours are logical colour indices in
 * index mode (the default) and 0xRRGGBB values in RGB mode; the negative
 * CLR_* values mean the same in both modes. Handles are never reused; calls
 * on a null or stale handle fail without side effects.
 */
#ifndef OS2GPI_H
#define OS2GPI_H

#include "os2def.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The pointer type is built on LONG directly, so it does not depend on LCID, which is declared
   after it. LCID is signed because LCID_ALL and LCID_ERROR are -1. */
typedef LONG *PLCID;
typedef LONG LCID;
/* An untyped pointer, so the compiler cannot check that the structure passed fits the primitive
   type named in the same call. */
typedef PVOID PBUNDLE;
typedef const char *PCSZ_DEV;

/* Results shared by many calls. */
#define GPI_ERROR 0
#define GPI_OK 1
/* This is nonzero and therefore passes a plain truth test. Calls that report it need a comparison
   with the constant. */
#define GPI_ALTERROR (-1)
#define GPI_HITS 2
/* The error handle is all ones rather than null, because a null handle is a valid answer meaning
   that no bitmap was selected before. */
#define HBM_ERROR ((HBITMAP)-1)
#define PAL_ERROR ((HPAL)-1)
#define RGN_ERROR 0
#define RGN_NULL 1
#define RGN_RECT 2
#define RGN_COMPLEX 3
#define HRGN_ERROR ((HRGN)-1)
#define DEV_ERROR 0
#define DEV_OK 1
#define HDC_ERROR ((HDC)-1)

/* ---- Device contexts ---------------------------------------------------- */
#define OD_QUEUED 2
#define OD_DIRECT 5
#define OD_INFO 6
#define OD_METAFILE 3
#define OD_METAFILE_NOQUERY 7
#define OD_MEMORY 8

typedef PSZ *PDEVOPENDATA;
typedef LHANDLE HMF;

/* The CAPS_ values from here to CAPS_LINEWIDTH_THICK are positions in the device's list of
   capabilities. DevQueryCaps copies lCount of them from lStart on, so lStart 4 with lCount 2 puts
   the height in alArray[0] and the width in alArray[1]. */
#define CAPS_FAMILY 0
#define CAPS_IO_CAPS 1
#define CAPS_TECHNOLOGY 2
#define CAPS_DRIVER_VERSION 3
#define CAPS_HEIGHT 4
#define CAPS_WIDTH 5
#define CAPS_HEIGHT_IN_CHARS 6
#define CAPS_WIDTH_IN_CHARS 7
#define CAPS_VERTICAL_RESOLUTION 8
#define CAPS_HORIZONTAL_RESOLUTION 9
#define CAPS_CHAR_HEIGHT 10
#define CAPS_CHAR_WIDTH 11
#define CAPS_SMALL_CHAR_HEIGHT 12
#define CAPS_SMALL_CHAR_WIDTH 13
#define CAPS_COLORS 14
#define CAPS_COLOR_PLANES 15
#define CAPS_COLOR_BITCOUNT 16
#define CAPS_COLOR_TABLE_SUPPORT 17
#define CAPS_MOUSE_BUTTONS 18
#define CAPS_FOREGROUND_MIX_SUPPORT 19
#define CAPS_BACKGROUND_MIX_SUPPORT 20
#define CAPS_VIO_LOADABLE_FONTS 21
#define CAPS_WINDOW_BYTE_ALIGNMENT 22
#define CAPS_BITMAP_FORMATS 23
#define CAPS_RASTER_CAPS 24
#define CAPS_MARKER_HEIGHT 25
#define CAPS_MARKER_WIDTH 26
#define CAPS_DEVICE_FONTS 27
#define CAPS_GRAPHICS_SUBSET 28
#define CAPS_GRAPHICS_VERSION 29
#define CAPS_GRAPHICS_VECTOR_SUBSET 30
#define CAPS_DEVICE_WINDOWING 31
#define CAPS_ADDITIONAL_GRAPHICS 32
#define CAPS_PHYS_COLORS 33
#define CAPS_COLOR_INDEX 34
#define CAPS_GRAPHICS_CHAR_WIDTH 35
#define CAPS_GRAPHICS_CHAR_HEIGHT 36
#define CAPS_HORIZONTAL_FONT_RES 37
#define CAPS_VERTICAL_FONT_RES 38
#define CAPS_DEVICE_FONT_SIM 39
#define CAPS_LINEWIDTH_THICK 40
/* One more than the last index, 40, so an array of CAPS_COUNT LONGs holds the whole list when the
   query starts at 0. */
#define CAPS_COUNT 41

/* These four are contents of capability entries, not indices into the list. Passing one as lStart
   would select an unrelated entry. */
#define CAPS_TECH_RASTER_DISPLAY 2
#define CAPS_PALETTE_MANAGER 0x100
#define CAPS_COLOR_TABLE_REALIZE 2
#define CAPS_RASTER_BITBLT 1

HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
/* The result is a metafile handle when a metafile context is closed and a DEV_ status otherwise,
   so test it against DEV_ERROR before using it as a handle. */
HMF DevCloseDC(HDC hdc);
BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray);

/* ---- Presentation spaces ------------------------------------------------ */
#define PU_ARBITRARY 0x0004
#define PU_PELS 0x0008
#define GPIF_DEFAULT 0
#define GPIT_NORMAL 0
#define GPIT_MICRO 0x1000
#define GPIA_NOASSOC 0
#define GPIA_ASSOC 0x4000

#define CM_DEFAULT 0
#define CM_MODE1 1
#define CM_MODE2 2
#define CM_MODE3 3

HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
HDC GpiQueryDevice(HPS hps);
BOOL GpiSetCharMode(HPS hps, LONG lMode);
LONG GpiQueryCharMode(HPS hps);

/* ---- Colours ------------------------------------------------------------ */
#define CLR_NOINDEX (-254)
/* The negative values cannot collide with an 0xRRGGBB colour, which is never below zero. The
   values from 0 to 15 are meaningful as names in index mode only: in RGB mode CLR_PALEGRAY, 15,
   reads as 0x00000F, an almost black blue. */
#define CLR_FALSE (-5)
#define CLR_TRUE (-4)
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15

#define LCOL_RESET 0x0001
#define LCOL_REALIZABLE 0x0002
#define LCOL_PURECOLOR 0x0004
#define LCOLF_DEFAULT 0
/* The format decides how alTable is read. LCOLF_INDRGB takes pairs of index and colour, and lCount
   counts the LONGs, so two colours need lCount 4. LCOLF_CONSECRGB takes colours alone and numbers
   them upward from lStart. */
#define LCOLF_INDRGB 1
#define LCOLF_CONSECRGB 2
#define LCOLF_RGB 3
#define LCOLF_PALETTE 4
#define LCOLOPT_REALIZED 0x0001
#define LCOLOPT_INDEX 0x0002
/* GpiQueryLogColorTable returns a count of elements on success, so the two negative results must
   be told apart from it before the value is used as a length. */
#define QLCT_ERROR (-1)
#define QLCT_RGB (-2)
/* The QCD_ values index the array filled by GpiQueryColorData. An array that is to receive the
   options entry needs at least four LONGs. */
#define QCD_LCT_FORMAT 0
#define QCD_LCT_LOINDEX 1
#define QCD_LCT_HIINDEX 2
#define QCD_LCT_OPTIONS 3

/* This also switches the presentation space between index mode and RGB mode, so it changes how
   colour values passed to later calls are understood. */
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, PLONG alTable);
LONG GpiQueryLogColorTable(HPS hps, ULONG flOptions, LONG lStart, LONG lCount, PLONG alArray);
BOOL GpiQueryColorData(HPS hps, LONG lCount, PLONG alArray);
LONG GpiQueryColorIndex(HPS hps, ULONG flOptions, LONG lRgbColor);
LONG GpiQueryNearestColor(HPS hps, ULONG flOptions, LONG lRgbIn);

/* ---- Palettes ----------------------------------------------------------- */
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

HPAL GpiCreatePalette(HAB hab, ULONG flOptions, ULONG ulFormat, ULONG ulCount, PULONG aulTable);
BOOL GpiDeletePalette(HPAL hpal);
/* Returns the palette selected before, so a caller can put it back when done. Compare with
   PAL_ERROR for failure, since a null result stands for the default palette. */
HPAL GpiSelectPalette(HPS hps, HPAL hpal);
HPAL GpiQueryPalette(HPS hps);
BOOL GpiSetPaletteEntries(HPAL hpal, ULONG ulFormat, ULONG ulStart, ULONG ulCount, PULONG aulTable);
LONG GpiQueryPaletteInfo(HPAL hpal, HPS hps, ULONG flOptions, ULONG ulStart, ULONG ulCount, PULONG aulArray);

/* ---- Attributes --------------------------------------------------------- */
#define FM_ERROR (-1)
/* The default foreground mix acts as FM_OVERPAINT, whereas the default background mix, BM_DEFAULT,
   acts as BM_LEAVEALONE. Text and patterns therefore let the old background show through until a
   background mix is set. */
#define FM_DEFAULT 0
#define FM_OR 1
#define FM_OVERPAINT 2
#define FM_XOR 4
#define FM_LEAVEALONE 5
#define FM_AND 6
#define FM_SUBTRACT 7
#define FM_MASKSRCNOT 8
#define FM_ZERO 9
#define FM_NOTMERGESRC 10
#define FM_NOTXORSRC 11
#define FM_INVERT 12
#define FM_MERGESRCNOT 13
#define FM_NOTCOPYSRC 14
#define FM_MERGENOTSRC 15
#define FM_NOTMASKSRC 16
#define FM_ONE 17

#define BM_ERROR (-1)
#define BM_DEFAULT 0
#define BM_OR 1
#define BM_OVERPAINT 2
#define BM_XOR 4
#define BM_LEAVEALONE 5

#define LINETYPE_ERROR (-1)
#define LINETYPE_DEFAULT 0
#define LINETYPE_DOT 1
#define LINETYPE_SHORTDASH 2
#define LINETYPE_DASHDOT 3
#define LINETYPE_DOUBLEDOT 4
#define LINETYPE_LONGDASH 5
#define LINETYPE_DASHDOUBLEDOT 6
#define LINETYPE_SOLID 7
#define LINETYPE_INVISIBLE 8
#define LINETYPE_ALTERNATE 9

#define LINEEND_DEFAULT 0
#define LINEEND_FLAT 1
#define LINEEND_SQUARE 2
#define LINEEND_ROUND 3
#define LINEJOIN_DEFAULT 0
#define LINEJOIN_BEVEL 1
#define LINEJOIN_ROUND 2
#define LINEJOIN_MITRE 3
#define LINEWIDTH_DEFAULT 0
/* Cosmetic widths are FIXED numbers with 16 fraction bits: 0x00010000 is 1.0 and 0x00020000 is
   2.0. They belong in fxWidth. The geometric width, lGeomWidth, is a plain LONG and must not be
   shifted. */
#define LINEWIDTH_NORMAL 0x00010000
#define LINEWIDTH_THICK 0x00020000

#define PATSYM_ERROR (-1)
#define PATSYM_DEFAULT 0
#define PATSYM_DENSE1 1
#define PATSYM_DENSE2 2
#define PATSYM_DENSE3 3
#define PATSYM_DENSE4 4
#define PATSYM_DENSE5 5
#define PATSYM_DENSE6 6
#define PATSYM_DENSE7 7
#define PATSYM_DENSE8 8
#define PATSYM_VERT 9
#define PATSYM_HORIZ 10
#define PATSYM_DIAG1 11
#define PATSYM_DIAG2 12
#define PATSYM_DIAG3 13
#define PATSYM_DIAG4 14
#define PATSYM_NOSHADE 15
#define PATSYM_SOLID 16
#define PATSYM_HALFTONE 17
#define PATSYM_HATCH 18
#define PATSYM_DIAGHATCH 19
#define PATSYM_BLANK 64

#define LCID_ERROR (-1)
#define LCID_DEFAULT 0
/* The same number as LCID_ERROR, but used as an argument: it makes GpiDeleteSetId drop all the
   sets, whereas LCID_ERROR is a query result. */
#define LCID_ALL (-1)

/* The horizontal choice fills the low byte and the vertical one the high byte, so both fit in
   usTextAlign: TA_CENTER with TA_BASE gives 0x0403. Within a byte they are numbers, not bits.
   TA_CENTER equals TA_NORMAL_HORIZ or'ed with TA_LEFT, so mask the byte and compare it whole. */
#define TA_NORMAL_HORIZ 0x0001
#define TA_LEFT 0x0002
#define TA_CENTER 0x0003
#define TA_RIGHT 0x0004
#define TA_STANDARD_HORIZ 0x0005
#define TA_NORMAL_VERT 0x0100
#define TA_TOP 0x0200
#define TA_HALF 0x0300
#define TA_BASE 0x0400
#define TA_BOTTOM 0x0500
#define TA_STANDARD_VERT 0x0600

/* The primitive type tells GpiSetAttrs and GpiQueryAttrs which structure the untyped bundle
   pointer addresses: LINEBUNDLE for PRIM_LINE, CHARBUNDLE for PRIM_CHAR, AREABUNDLE for PRIM_AREA
   and IMAGEBUNDLE for PRIM_IMAGE. */
#define PRIM_LINE 1
#define PRIM_CHAR 2
#define PRIM_MARKER 3
#define PRIM_AREA 4
#define PRIM_IMAGE 5

/* Each mask bit selects a bundle field. The colour and mix bits have the same values in the four
   families, but from 0x0010 up they part: that bit is the width for lines and the symbol set for
   characters and areas. Use only the family that matches the primitive type. */
#define LBB_COLOR 0x0001
#define LBB_BACK_COLOR 0x0002
#define LBB_MIX_MODE 0x0004
#define LBB_BACK_MIX_MODE 0x0008
#define LBB_WIDTH 0x0010
#define LBB_GEOM_WIDTH 0x0020
#define LBB_TYPE 0x0040
#define LBB_END 0x0080
#define LBB_JOIN 0x0100

#define CBB_COLOR 0x0001
#define CBB_BACK_COLOR 0x0002
#define CBB_MIX_MODE 0x0004
#define CBB_BACK_MIX_MODE 0x0008
#define CBB_SET 0x0010
#define CBB_MODE 0x0020
#define CBB_BOX 0x0040
#define CBB_ANGLE 0x0080
#define CBB_SHEAR 0x0100
#define CBB_DIRECTION 0x0200
#define CBB_TEXT_ALIGN 0x0400
#define CBB_EXTRA 0x0800
#define CBB_BREAK_EXTRA 0x1000

#define ABB_COLOR 0x0001
#define ABB_BACK_COLOR 0x0002
#define ABB_MIX_MODE 0x0004
#define ABB_BACK_MIX_MODE 0x0008
#define ABB_SET 0x0010
#define ABB_SYMBOL 0x0020
#define ABB_REF_POINT 0x0040

#define IBB_COLOR 0x0001
#define IBB_BACK_COLOR 0x0002
#define IBB_MIX_MODE 0x0004
#define IBB_BACK_MIX_MODE 0x0008

typedef struct _LINEBUNDLE {
    LONG lColor;
    LONG lBackColor;
    USHORT usMixMode;
    USHORT usBackMixMode;
    FIXED fxWidth;
    LONG lGeomWidth;
    USHORT usType;
    USHORT usEnd;
    USHORT usJoin;
    USHORT usReserved;
} LINEBUNDLE, *PLINEBUNDLE;

typedef struct _GRADIENTL {
    LONG x;
    LONG y;
} GRADIENTL, *PGRADIENTL;

typedef struct _CHARBUNDLE {
    LONG lColor;
    LONG lBackColor;
    USHORT usMixMode;
    USHORT usBackMixMode;
    USHORT usSet;
    /* This field is selected by CBB_MODE and holds the character mode, one of the CM_ values. */
    USHORT usPrecision;
    SIZEF sizfxCell;
    POINTL ptlAngle;
    POINTL ptlShear;
    USHORT usDirection;
    USHORT usTextAlign;
    FIXED fxExtra;
    FIXED fxBreakExtra;
} CHARBUNDLE, *PCHARBUNDLE;

typedef struct _AREABUNDLE {
    LONG lColor;
    LONG lBackColor;
    USHORT usMixMode;
    USHORT usBackMixMode;
    USHORT usSet;
    USHORT usSymbol;
    POINTL ptlRefPoint;
} AREABUNDLE, *PAREABUNDLE;

typedef struct _IMAGEBUNDLE {
    LONG lColor;
    LONG lBackColor;
    USHORT usMixMode;
    USHORT usBackMixMode;
} IMAGEBUNDLE, *PIMAGEBUNDLE;

BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
LONG GpiQueryBackColor(HPS hps);
BOOL GpiSetMix(HPS hps, LONG lMixMode);
LONG GpiQueryMix(HPS hps);
BOOL GpiSetBackMix(HPS hps, LONG lMixMode);
LONG GpiQueryBackMix(HPS hps);
BOOL GpiSetLineType(HPS hps, LONG lLineType);
LONG GpiQueryLineType(HPS hps);
BOOL GpiSetLineWidthGeom(HPS hps, LONG lLineWidth);
LONG GpiQueryLineWidthGeom(HPS hps);
BOOL GpiSetLineEnd(HPS hps, LONG lLineEnd);
LONG GpiQueryLineEnd(HPS hps);
BOOL GpiSetLineJoin(HPS hps, LONG lLineJoin);
LONG GpiQueryLineJoin(HPS hps);
BOOL GpiSetPattern(HPS hps, LONG lPatternSymbol);
LONG GpiQueryPattern(HPS hps);
BOOL GpiSetPatternSet(HPS hps, LONG lSet);
LONG GpiQueryPatternSet(HPS hps);
BOOL GpiSetPatternRefPoint(HPS hps, PPOINTL pptlRefPoint);
BOOL GpiQueryPatternRefPoint(HPS hps, PPOINTL pptlRefPoint);
BOOL GpiSetTextAlignment(HPS hps, LONG lHoriz, LONG lVert);
BOOL GpiQueryTextAlignment(HPS hps, PLONG plHoriz, PLONG plVert);
/* Only attributes named in flAttrMask change. Those also named in flDefMask go back to their
   defaults, and the others are read from the bundle. With flAttrMask 0x0041 and flDefMask 0x0040
   for a line, the colour comes from lColor and the line type becomes the default, so usType need
   not be filled in. */
BOOL GpiSetAttrs(HPS hps, LONG lPrimType, ULONG flAttrMask, ULONG flDefMask, PBUNDLE ppbunAttrs);
/* The result is a mask of the attributes that are at their defaults, so 0 is a success. Failure is
   GPI_ALTERROR. */
LONG GpiQueryAttrs(HPS hps, LONG lPrimType, ULONG flAttrMask, PBUNDLE ppbunAttrs);

/* ---- Drawing ------------------------------------------------------------ */
typedef struct _ARCPARAMS {
    LONG lP;
    LONG lQ;
    LONG lR;
    LONG lS;
} ARCPARAMS, *PARCPARAMS;

typedef struct _POLYGON {
    ULONG ulPoints;
    PPOINTL aPointl;
} POLYGON, *PPOLYGON;

#define DRO_FILL 1
#define DRO_OUTLINE 2
#define DRO_OUTLINEFILL 3

#define BA_NOBOUNDARY 0
#define BA_BOUNDARY 0x0002
#define BA_ALTERNATE 0
#define BA_WINDING 0x0004
#define BA_INCL 0
#define BA_EXCL 0x0008

/* These bits differ from the BA_ set and must not be exchanged with it. POLYGON_WINDING, 0x0002,
   has the value of BA_BOUNDARY, so it would ask GpiBeginArea for an outline and leave the fill
   rule at alternate. */
#define POLYGON_NOBOUNDARY 0
#define POLYGON_BOUNDARY 0x0001
#define POLYGON_ALTERNATE 0
#define POLYGON_WINDING 0x0002
#define POLYGON_INCL 0
#define POLYGON_EXCL 0x0008

#define FPATH_ALTERNATE 0
#define FPATH_WINDING 0x0002
#define FPATH_INCL 0
#define FPATH_EXCL 0x0008

BOOL GpiMove(HPS hps, PPOINTL pptlPoint);
LONG GpiLine(HPS hps, PPOINTL pptlEndPoint);
LONG GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptlPoints);
/* The box spans from the current position to pptlPoint, its opposite corner, so the position must
   be set first. The two last arguments are the full axes of the corner ellipses, and zero gives
   square corners. */
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);
BOOL GpiSetCurrentPosition(HPS hps, PPOINTL pptlPoint);
BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint);
BOOL GpiSetArcParams(HPS hps, PARCPARAMS parcpArcParams);
BOOL GpiQueryArcParams(HPS hps, PARCPARAMS parcpArcParams);
/* A line is drawn from the current position to the start of the arc before the arc itself, and the
   position ends at the arc's end. Angles are FIXED degrees: 90 is 0x005A0000. */
LONG GpiPartialArc(HPS hps, PPOINTL pptlCenter, FIXED fxMultiplier, FIXED fxStartAngle, FIXED fxSweepAngle);
/* The centre is the current position and the size is the arc parameters times the multiplier. With
   P and Q of 1, a multiplier of 0x00320000 gives a circle of radius 50. */
LONG GpiFullArc(HPS hps, LONG flControl, FIXED fxMultiplier);
/* Figures drawn between this call and GpiEndArea are gathered and filled when the area ends, so
   the two calls must be paired. */
BOOL GpiBeginArea(HPS hps, ULONG flOptions);
LONG GpiEndArea(HPS hps);
/* The first polygon takes the current position as its first vertex, so three points there make a
   four-sided figure. The later polygons list all their vertices. */
LONG GpiPolygons(HPS hps, ULONG ulCount, PPOLYGON paplgn, ULONG flOptions, ULONG flModel);
/* The order is GpiBeginPath, the drawing calls, GpiEndPath, then one of GpiStrokePath or
   GpiFillPath. Either one uses the path up, so filling and outlining the same shape needs it built
   twice. */
BOOL GpiBeginPath(HPS hps, LONG lPath);
BOOL GpiEndPath(HPS hps);
BOOL GpiCloseFigure(HPS hps);
LONG GpiStrokePath(HPS hps, LONG lPath, ULONG flOptions);
LONG GpiFillPath(HPS hps, LONG lPath, ULONG flOptions);
LONG GpiSetPel(HPS hps, PPOINTL pptlPoint);
LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint);

/* ---- Bitmaps ------------------------------------------------------------ */
#pragma pack(push, 1)
typedef struct _RGB2 {
    BYTE bBlue;
    BYTE bGreen;
    BYTE bRed;
    BYTE fcOptions;
} RGB2, *PRGB2;
#pragma pack(pop)

typedef struct _BITMAPINFOHEADER2 {
    /* Holds the length of the header the caller supplies, which may stop early. The fields through
       cBitCount are enough for an uncompressed bitmap, and later ones then count as zero. */
    ULONG cbFix;
    ULONG cx;
    ULONG cy;
    USHORT cPlanes;
    USHORT cBitCount;
    ULONG ulCompression;
    ULONG cbImage;
    ULONG cxResolution;
    ULONG cyResolution;
    ULONG cclrUsed;
    ULONG cclrImportant;
    USHORT usUnits;
    USHORT usReserved;
    USHORT usRecording;
    USHORT usRendering;
    ULONG cSize1;
    ULONG cSize2;
    ULONG ulColorEncoding;
    ULONG ulIdentifier;
} BITMAPINFOHEADER2, *PBITMAPINFOHEADER2;

typedef struct _BITMAPINFO2 {
    ULONG cbFix;
    ULONG cx;
    ULONG cy;
    USHORT cPlanes;
    USHORT cBitCount;
    ULONG ulCompression;
    ULONG cbImage;
    ULONG cxResolution;
    ULONG cyResolution;
    ULONG cclrUsed;
    ULONG cclrImportant;
    USHORT usUnits;
    USHORT usReserved;
    USHORT usRecording;
    USHORT usRendering;
    ULONG cSize1;
    ULONG cSize2;
    ULONG ulColorEncoding;
    ULONG ulIdentifier;
    /* The declared single entry stands for a table of varying length. A bitmap of 4 bits per pel
       has 16 colours, so the caller must allocate room for 15 entries beyond the structure's size. */
    RGB2 argbColor[1];
} BITMAPINFO2, *PBITMAPINFO2;

#define CBM_INIT 0x0004
#define BCA_UNCOMP 0

/* Each code is a truth table built from pattern 0xF0, source 0xCC and target 0xAA. Painting is
   source or target, 0xCC | 0xAA = 0xEE, and ROP_SRCERASE is source and not target, 0xCC & 0x55 =
   0x44. */
#define ROP_SRCCOPY 0x00CC
#define ROP_SRCPAINT 0x00EE
#define ROP_SRCAND 0x0088
#define ROP_SRCINVERT 0x0066
#define ROP_SRCERASE 0x0044
#define ROP_NOTSRCCOPY 0x0033
#define ROP_NOTSRCERASE 0x0011
#define ROP_MERGECOPY 0x00C0
#define ROP_MERGEPAINT 0x00BB
#define ROP_PATCOPY 0x00F0
#define ROP_PATPAINT 0x00FB
#define ROP_PATINVERT 0x005A
#define ROP_DSTINVERT 0x0055
#define ROP_ZERO 0x0000
#define ROP_ONE 0x00FF

#define BBO_OR 0
#define BBO_AND 1
#define BBO_IGNORE 2

/* The initial data and its info table are read only when flOptions has CBM_INIT. Without it the
   bitmap's contents start out undefined. */
HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO2 pbmiInfoTable);
BOOL GpiDeleteBitmap(HBITMAP hbm);
/* Returns the bitmap that was selected before. Select that one again, or null, before deleting
   hbm, because a bitmap cannot be deleted while it is selected. */
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
/* Scan lines count from the bottom, and each is padded to a multiple of four bytes in the buffer.
   Ten pels of 24 bits are 240 bits, which take 32 bytes, not 30. */
LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO2 pbmiInfoTable);
LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO2 pbmiInfoTable);
BOOL GpiSetBitmapDimension(HBITMAP hbm, PSIZEL psizlBitmapDimension);
BOOL GpiQueryBitmapDimension(HBITMAP hbm, PSIZEL psizlBitmapDimension);
/* Gives the bitmap a local id, which GpiSetPatternSet can then select as the fill pattern.
   GpiDeleteSetId releases the id again. */
BOOL GpiSetBitmapId(HPS hps, HBITMAP hbm, LONG lLcid);
BOOL GpiDeleteSetId(HPS hps, LONG lLcid);
/* The points are the target's lower left and upper right corners, then the source's lower left.
   With three points the sizes are equal, and a fourth, the source's upper right, makes the copy
   stretch or shrink as the BBO_ option says. */
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions);

/* ---- Regions and clipping ----------------------------------------------- */
#define CRGN_OR 1
#define CRGN_COPY 2
#define CRGN_XOR 4
#define CRGN_AND 6
#define CRGN_DIFF 7

/* These overlap in number with the RGN_ results but answer another question: 1 from
   GpiRectInRegion means the rectangle is outside, while 1 from GpiCombineRegion means the result
   is empty. */
#define RRGN_ERROR 0
#define RRGN_OUTSIDE 1
#define RRGN_PARTIAL 2
#define RRGN_INSIDE 3


HRGN GpiCreateRegion(HPS hps, LONG lCount, PRECTL arclRectangles);
BOOL GpiDestroyRegion(HPS hps, HRGN hrgn);
LONG GpiCombineRegion(HPS hps, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, LONG lMode);
LONG GpiQueryRegionBox(HPS hps, HRGN hrgn, PRECTL prclBound);
LONG GpiRectInRegion(HPS hps, HRGN hrgn, PRECTL prclRect);
BOOL GpiOffsetRegion(HPS hps, HRGN hrgn, PPOINTL pptlOffset);
/* The result is the region's complexity, and the former clip region comes back through phrgnOld. A
   region in use for clipping cannot be changed or destroyed, so set a null region first and then
   destroy the old one. */
LONG GpiSetClipRegion(HPS hps, HRGN hrgn, PHRGN phrgnOld);
LONG GpiOffsetClipRegion(HPS hps, PPOINTL pptlPoint);

/* ---- Fonts and text ----------------------------------------------------- */
#define FACESIZE 32
#define QF_PUBLIC 0x0001
#define QF_PRIVATE 0x0002
#define QF_NO_GENERIC 0x0004
#define QF_NO_DEVICE 0x0008

/* Both are successes of GpiCreateLogFont, but FONT_DEFAULT means the request was not matched and
   the default font stands in. A check against GPI_ERROR alone does not notice this. */
#define FONT_DEFAULT 1
#define FONT_MATCH 2

/* The three FATTR_ groups belong to fsSelection, fsType and fsFontUse in turn, and their values
   overlap: 0x0008 is outline, MBCS or transformable depending on the field. */
#define FATTR_SEL_ITALIC 0x0001
#define FATTR_SEL_UNDERSCORE 0x0002
#define FATTR_SEL_OUTLINE 0x0008
#define FATTR_SEL_STRIKEOUT 0x0010
#define FATTR_SEL_BOLD 0x0020
#define FATTR_TYPE_KERNING 0x0004
#define FATTR_TYPE_MBCS 0x0008
#define FATTR_TYPE_DBCS 0x0010
#define FATTR_TYPE_ANTIALIASED 0x0020
#define FATTR_FONTUSE_NOMIX 0x0002
#define FATTR_FONTUSE_OUTLINE 0x0004
#define FATTR_FONTUSE_TRANSFORMABLE 0x0008

/* These are flag bits of FONTMETRICS and share only their prefix with the foreground mixes above. */
#define FM_TYPE_FIXED 0x0001
#define FM_TYPE_LICENSED 0x0002
#define FM_TYPE_KERNING 0x0004
#define FM_DEFN_OUTLINE 0x0001
#define FM_DEFN_IFI 0x0002
#define FM_DEFN_WIN 0x0004
#define FM_DEFN_GENERIC 0x0008
#define FM_SEL_ITALIC 0x0001
#define FM_SEL_UNDERSCORE 0x0002
#define FM_SEL_NEGATIVE 0x0004
#define FM_SEL_OUTLINE 0x0008
#define FM_SEL_STRIKEOUT 0x0010
#define FM_SEL_BOLD 0x0020
#define FM_CAP_NOMIX 0x0001

/* Indices into the points that GpiQueryTextBox fills, relative to the start of the string.
   TXTBOX_CONCAT is where a following string would begin, and an array of TXTBOX_COUNT points takes
   all five. */
#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
#define TXTBOX_CONCAT 4
#define TXTBOX_COUNT 5

#define CHS_OPAQUE 0x0001
#define CHS_VECTOR 0x0002
#define CHS_LEAVEPOS 0x0008
#define CHS_CLIP 0x0010
#define CHS_UNDERSCORE 0x0200
#define CHS_STRIKEOUT 0x0400

#define CVTC_WORLD 1
#define CVTC_MODEL 2
#define CVTC_DEFAULTPAGE 3
#define CVTC_PAGE 4
#define CVTC_DEVICE 5

typedef struct _FATTRS {
    USHORT usRecordLength;
    USHORT fsSelection;
    /* A nonzero value taken from the lMatch of a queried FONTMETRICS asks for exactly that font,
       while 0 leaves the choice to the other attributes. */
    LONG lMatch;
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lMaxBaselineExt;
    LONG lAveCharWidth;
    USHORT fsType;
    USHORT fsFontUse;
} FATTRS, *PFATTRS;

typedef struct _STR8 {
    /* Eight characters with no room set aside for a NUL, so do not treat the name as a C string. */
    CHAR str[8];
} STR8, *PSTR8;

typedef struct _PANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
    BYTE fbPassedISO;
    BYTE fbFailedISO;
} PANOSE;

typedef struct _FONTMETRICS {
    CHAR szFamilyname[FACESIZE];
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lEmHeight;
    LONG lXHeight;
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lLowerCaseAscent;
    LONG lLowerCaseDescent;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmInc;
    LONG lMaxBaselineExt;
    SHORT sCharSlope;
    SHORT sInlineDir;
    SHORT sCharRot;
    USHORT usWeightClass;
    USHORT usWidthClass;
    SHORT sXDeviceRes;
    SHORT sYDeviceRes;
    SHORT sFirstChar;
    SHORT sLastChar;
    SHORT sDefaultChar;
    SHORT sBreakChar;
    SHORT sNominalPointSize;
    SHORT sMinimumPointSize;
    SHORT sMaximumPointSize;
    USHORT fsType;
    USHORT fsDefn;
    USHORT fsSelection;
    USHORT fsCapabilities;
    LONG lSubscriptXSize;
    LONG lSubscriptYSize;
    LONG lSubscriptXOffset;
    LONG lSubscriptYOffset;
    LONG lSuperscriptXSize;
    LONG lSuperscriptYSize;
    LONG lSuperscriptXOffset;
    LONG lSuperscriptYOffset;
    LONG lUnderscoreSize;
    LONG lUnderscorePosition;
    LONG lStrikeoutSize;
    LONG lStrikeoutPosition;
    SHORT sKerningPairs;
    SHORT sFamilyClass;
    LONG lMatch;
    LONG FamilyNameAtom;
    LONG FaceNameAtom;
    PANOSE panose;
} FONTMETRICS, *PFONTMETRICS;

/* plReqFonts goes in as the number of entries afmMetrics can hold and comes back as the number
   filled. The result is the number of fonts left over, so a first call with 0 tells how much to
   allocate. lMetricsLength is the size of one entry. */
LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts, LONG lMetricsLength,
                   PFONTMETRICS afmMetrics);
LONG GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lLcid, PFATTRS pfatAttrs);
BOOL GpiSetCharSet(HPS hps, LONG lLcid);
LONG GpiQueryCharSet(HPS hps);
BOOL GpiSetCharBox(HPS hps, PSIZEF psizfxBox);
BOOL GpiQueryCharBox(HPS hps, PSIZEF psizfxSize);
BOOL GpiSetCharShear(HPS hps, PPOINTL pptlShear);
BOOL GpiQueryCharShear(HPS hps, PPOINTL pptlShear);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
BOOL GpiQueryWidthTable(HPS hps, LONG lFirstChar, LONG lCount, PLONG alData);
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCH pchString, LONG lCount2, PPOINTL aptlPoints);
/* Fills one position more than the string has characters, the last being the point after the final
   one. Five characters need room for six points. */
BOOL GpiQueryCharStringPos(HPS hps, ULONG flOptions, LONG lCount, PCH pchString, PLONG alXincrements,
                           PPOINTL aptlPositions);
LONG GpiCharString(HPS hps, LONG lCount, PCH pchString);
/* Moves the current position to pptlPoint first, whereas GpiCharString starts from wherever the
   last call left it. */
LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCH pchString);
/* The points are converted in place, so keep a copy if the source coordinates are still needed. */
BOOL GpiConvert(HPS hps, LONG lSrc, LONG lTarg, LONG lCount, PPOINTL aptlPoints);

#ifdef __cplusplus
}
#endif

#endif /* OS2GPI_H */
