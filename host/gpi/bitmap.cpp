/*
 * bitmap.cpp -- bitmaps: creation, selection into memory presentation
 * spaces, bits in and out, dimensions and local ids.
 *
 * Bits go in and out bottom row first, each row padded to 4 bytes, at 1, 4,
 * 8, 16, 24 or 32 bits per pel (16 as 5-6-5 levels in a little-endian word;
 * 24 and 32 as blue, green, red). Monochrome
 * bitmaps keep 1-bit data as it is. A colour table follows the header only
 * when the header is longer than 16 bytes; it is read entry by entry as
 * pels refer to it, since callers may give fewer entries than the bit count
 * allows. Without a table, indices are colours of the presentation space.
 */
#include "os2gpi.h"

#include "gpi/color.h"
#include "gpi/objects.h"
#include "gpi/paint.h"
#include "gpi/pspace.h"

#include <cstring>
#include <new>
#include <utility>

using namespace gpi;

namespace {

/* Largest bitmap accepted, in pels. */
constexpr uint64_t kMaxPels = uint64_t(1) << 26;

bool supportedBitCount(ULONG bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

/* Bytes of one row of w pels at bits per pel, padded to 4 bytes. */
size_t rowBytes(ULONG w, ULONG bits)
{
    return ((uint64_t(w) * bits + 31) / 32) * 4;
}

/* The header fields every call reads, from a header of at least 16 bytes. */
struct Header {
    ULONG cbFix, cx, cy;
    USHORT planes, bits;
};

bool readHeader(const void *p, Header &h)
{
    if (!p)
        return false;
    const auto *b = static_cast<const BITMAPINFOHEADER2 *>(p);
    if (b->cbFix < 16)
        return false;
    h = {b->cbFix, b->cx, b->cy, b->cPlanes, b->cBitCount};
    return supportedBitCount(h.bits);
}

/* The colour table after a header, if it has one. */
const RGB2 *colorTable(const void *info, const Header &h)
{
    if (h.cbFix <= 16 || h.bits > 8)
        return nullptr;
    return reinterpret_cast<const RGB2 *>(static_cast<const uint8_t *>(info) + h.cbFix);
}

/* The index (bits <= 8) or colour of pel x of a packed row. */
uint32_t readPacked(const uint8_t *row, ULONG x, ULONG bits)
{
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8: return row[x];
    case 16: {
        uint32_t v = uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
        uint32_t r = v >> 11 & 0x1F, g = v >> 5 & 0x3F, b = v & 0x1F;
        return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
    case 24: return uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    default: return uint32_t(row[4 * x + 2]) << 16 | uint32_t(row[4 * x + 1]) << 8 | row[4 * x];
    }
}

void writePacked(uint8_t *row, ULONG x, ULONG bits, uint32_t v)
{
    switch (bits) {
    case 1:
        if (v & 1)
            row[x >> 3] |= uint8_t(0x80 >> (x & 7));
        else
            row[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
        break;
    case 4:
        row[x >> 1] = (x & 1) ? uint8_t((row[x >> 1] & 0xF0) | (v & 0xF)) : uint8_t((row[x >> 1] & 0x0F) | (v & 0xF) << 4);
        break;
    case 8: row[x] = uint8_t(v); break;
    case 16: {
        uint32_t w = (v >> 19 & 0x1F) << 11 | (v >> 10 & 0x3F) << 5 | (v >> 3 & 0x1F);
        row[2 * x] = uint8_t(w);
        row[2 * x + 1] = uint8_t(w >> 8);
        break;
    }
    case 24:
        row[3 * x] = uint8_t(v);
        row[3 * x + 1] = uint8_t(v >> 8);
        row[3 * x + 2] = uint8_t(v >> 16);
        break;
    default:
        row[4 * x] = uint8_t(v);
        row[4 * x + 1] = uint8_t(v >> 8);
        row[4 * x + 2] = uint8_t(v >> 16);
        row[4 * x + 3] = 0;
        break;
    }
}

uint32_t rgbOf(const RGB2 &c) { return uint32_t(c.bRed) << 16 | uint32_t(c.bGreen) << 8 | c.bBlue; }

/* Writes scans of packed data into a bitmap's surface. */
LONG putBits(const PresSpace &ps, BitmapObj &bm, LONG start, LONG scans, const uint8_t *data, const void *info)
{
    Header h;
    if (!readHeader(info, h) || start < 0 || scans < 0 || !data)
        return GPI_ALTERROR;
    Surface &s = bm.surf;
    const RGB2 *table = colorTable(info, h);
    const size_t stride = rowBytes(h.cx, h.bits);
    const ULONG w = std::min<ULONG>(h.cx, ULONG(s.width));
    LONG done = 0;
    for (LONG i = 0; i < scans && start + i < s.height; ++i) {
        const uint8_t *src = data + size_t(i) * stride;
        uint32_t *dst = s.row(start + i);
        for (ULONG x = 0; x < w; ++x) {
            uint32_t v = readPacked(src, x, h.bits);
            if (h.bits == 1 && s.mono) {
                dst[x] = v;
                continue;
            }
            uint32_t rgb = v;
            if (h.bits <= 8)
                rgb = table ? rgbOf(table[v]) : (h.bits == 1 ? (v ? 0xFFFFFF : 0) : resolveColor(ps, LONG(v), false));
            dst[x] = toPel(rgb, s.mono);
        }
        ++done;
    }
    return done;
}

/* Index of the entry of a caller's colour table nearest to rgb. */
uint32_t nearestInTable(const RGB2 *table, ULONG n, uint32_t rgb)
{
    uint32_t best = 0, bestDist = UINT32_MAX;
    for (ULONG i = 0; i < n; ++i) {
        uint32_t c = rgbOf(table[i]);
        int dr = int(c >> 16) - int(rgb >> 16 & 0xFF), dg = int(c >> 8 & 0xFF) - int(rgb >> 8 & 0xFF),
            db = int(c & 0xFF) - int(rgb & 0xFF);
        uint32_t d = uint32_t(dr * dr + dg * dg + db * db);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

} // namespace

extern "C" {

HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO2 pbmiInfoTable)
{
    PresSpace *ps = findPS(hps);
    Header h;
    if (!ps || !readHeader(pbmpNew, h) || h.planes != 1 || h.cx == 0 || h.cy == 0 ||
        uint64_t(h.cx) * h.cy > kMaxPels)
        return 0;
    /* Pels that memory cannot hold fail the call, as any other bitmap the
       device cannot make: no exception leaves the layer. */
    Surface surf;
    try {
        surf = Surface(LONG(h.cx), LONG(h.cy), h.bits == 1);
    } catch (const std::bad_alloc &) {
        return 0;
    }
    BitmapObj &bm = addBitmap();
    bm.bitCount = h.bits;
    bm.surf = std::move(surf);
    if ((flOptions & CBM_INIT) && pbInitData && pbmiInfoTable)
        putBits(*ps, bm, 0, LONG(h.cy), pbInitData, pbmiInfoTable);
    return bm.handle;
}

BOOL GpiDeleteBitmap(HBITMAP hbm)
{
    BitmapObj *bm = findBitmap(hbm);
    if (!bm || findPS(bm->selectedIn) || bm->setIdUses > 0)
        return FALSE;
    removeBitmap(hbm);
    return TRUE;
}

HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm)
{
    PresSpace *ps = findPS(hps);
    BitmapObj *bm = findBitmap(hbm);
    if (!ps || ps->screen || (hbm && !bm))
        return HBM_ERROR;
    if (bm && ((bm->selectedIn && bm->selectedIn != hps && findPS(bm->selectedIn)) || bm->setIdUses > 0))
        return HBM_ERROR;
    HBITMAP old = ps->bitmap;
    if (BitmapObj *prev = findBitmap(old))
        prev->selectedIn = 0;
    ps->bitmap = hbm;
    if (bm)
        bm->selectedIn = hps;
    invalidateClip(*ps);
    return old;
}

LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO2 pbmiInfoTable)
{
    PresSpace *ps = findPS(hps);
    BitmapObj *bm = ps ? findBitmap(ps->bitmap) : nullptr;
    if (!bm)
        return GPI_ALTERROR;
    return putBits(*ps, *bm, lScanStart, lScans, pbBuffer, pbmiInfoTable);
}

LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO2 pbmiInfoTable)
{
    PresSpace *ps = findPS(hps);
    BitmapObj *bm = ps ? findBitmap(ps->bitmap) : nullptr;
    Header h;
    if (!bm || !readHeader(pbmiInfoTable, h) || lScanStart < 0 || lScans < 0 || !pbBuffer)
        return GPI_ALTERROR;
    const Surface &s = bm->surf;
    const RGB2 *table = colorTable(pbmiInfoTable, h);
    const ULONG tableSize = h.bits <= 8 ? (1u << h.bits) : 0;
    const size_t stride = rowBytes(h.cx, h.bits);
    const uint32_t back = resolveColor(*ps, ps->attrs.image.backColor, true);
    LONG done = 0;
    for (LONG i = 0; i < lScans && lScanStart + i < s.height; ++i) {
        uint8_t *dst = pbBuffer + size_t(i) * stride;
        std::memset(dst, 0, stride);
        const uint32_t *src = s.row(lScanStart + i);
        for (ULONG x = 0; x < std::min<ULONG>(h.cx, ULONG(s.width)); ++x) {
            uint32_t v = src[x];
            uint32_t out;
            if (s.mono)
                out = h.bits == 1 ? v : (h.bits <= 8 ? v : (v ? 0xFFFFFF : 0));
            else if (h.bits == 1)
                out = v == back ? 0 : 1;
            else if (h.bits <= 8)
                out = table ? nearestInTable(table, tableSize, v) : 0;
            else
                out = v;
            writePacked(dst, x, h.bits, out);
        }
        ++done;
    }
    return done;
}

BOOL GpiSetBitmapDimension(HBITMAP hbm, PSIZEL psizlBitmapDimension)
{
    BitmapObj *bm = findBitmap(hbm);
    if (!bm || !psizlBitmapDimension)
        return FALSE;
    bm->dimension = *psizlBitmapDimension;
    return TRUE;
}

BOOL GpiQueryBitmapDimension(HBITMAP hbm, PSIZEL psizlBitmapDimension)
{
    BitmapObj *bm = findBitmap(hbm);
    if (!bm || !psizlBitmapDimension)
        return FALSE;
    *psizlBitmapDimension = bm->dimension;
    return TRUE;
}

BOOL GpiSetBitmapId(HPS hps, HBITMAP hbm, LONG lLcid)
{
    PresSpace *ps = findPS(hps);
    BitmapObj *bm = findBitmap(hbm);
    if (!ps || !bm || lLcid < 1 || lLcid > 254 || ps->sets.count(lLcid) || findPS(bm->selectedIn))
        return FALSE;
    ps->sets[lLcid].bitmap = hbm;
    ++bm->setIdUses;
    return TRUE;
}

BOOL GpiDeleteSetId(HPS hps, LONG lLcid)
{
    PresSpace *ps = findPS(hps);
    if (!ps)
        return FALSE;
    if (lLcid == LCID_ALL) {
        while (!ps->sets.empty())
            deleteSetId(*ps, ps->sets.begin()->first);
        return TRUE;
    }
    if (!ps->sets.count(lLcid))
        return FALSE;
    deleteSetId(*ps, lLcid);
    return TRUE;
}

LONG GpiSetPel(HPS hps, PPOINTL pptlPoint)
{
    PresSpace *ps = findPS(hps);
    if (!ps || !pptlPoint)
        return GPI_ERROR;
    Canvas cv;
    Ink ink;
    if (canvasOf(*ps, cv) && lineInk(*ps, *cv.surf, ink))
        plot(cv, pptlPoint->x, pptlPoint->y, ink);
    return GPI_OK;
}

LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint)
{
    PresSpace *ps = findPS(hps);
    Canvas cv;
    if (!ps || !pptlPoint || !canvasOf(*ps, cv))
        return CLR_NOINDEX;
    int64_t x = int64_t(pptlPoint->x) + cv.dx, y = int64_t(pptlPoint->y) + cv.dy;
    if (x < 0 || y < 0 || x >= cv.surf->width || y >= cv.surf->height || !cv.clip->contains(int32_t(x), int32_t(y)))
        return CLR_NOINDEX;
    uint32_t v = cv.surf->at(int32_t(x), int32_t(y));
    if (cv.surf->mono || ps->rgbMode)
        return LONG(v);
    return GpiQueryColorIndex(hps, 0, LONG(v));
}

} // extern "C"
