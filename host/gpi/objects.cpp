/*
 * objects.cpp -- the handle tables of the graphics objects.
 *
 * The tables are allocated once and never freed, so objects stay valid for
 * calls made from exit handlers and library termination code.
 */
#include "gpi/objects.h"

#include <unordered_map>

namespace gpi {

namespace {

// Holds one map per kind of object, from handle to owned object, and does the lookups, additions
// and removals on them. A new object takes its handle from the counter that all kinds share, and
// find turns a handle back into a plain pointer. Erasing an entry destroys the object, so pointers
// and references to it must not be kept past the matching remove call.
template <class T> using Table = std::unordered_map<ULONG, std::unique_ptr<T>>;

struct Tables {
    ULONG next = 0x00010000;
    Table<DeviceContext> dcs;
    Table<PresSpace> pss;
    Table<BitmapObj> bitmaps;
    Table<RegionObj> regions;
    Table<PaletteObj> palettes;
    uint64_t regionVersion = 0;
};

Tables &tables()
{
    static Tables *t = new Tables;
    return *t;
}

template <class T> T *find(Table<T> &t, ULONG h)
{
    if (h == 0)
        return nullptr;
    auto it = t.find(h);
    return it == t.end() ? nullptr : it->second.get();
}

template <class T> T &add(Table<T> &t)
{
    ULONG h = newHandle();
    auto obj = std::make_unique<T>();
    obj->handle = h;
    // Taken before the move: the object stays at its heap address, so the reference outlives both
    // the move into the map and later rehashing.
    T &ref = *obj;
    t.emplace(h, std::move(obj));
    return ref;
}

} // namespace

ULONG newHandle()
{
    return tables().next++;
}

DeviceContext *findDC(HDC h) { return find(tables().dcs, h); }
PresSpace *findPS(HPS h) { return find(tables().pss, h); }
BitmapObj *findBitmap(HBITMAP h) { return find(tables().bitmaps, h); }
RegionObj *findRegion(HRGN h) { return find(tables().regions, h); }
PaletteObj *findPalette(HPAL h) { return find(tables().palettes, h); }

DeviceContext &addDC() { return add(tables().dcs); }
PresSpace &addPS() { return add(tables().pss); }
BitmapObj &addBitmap() { return add(tables().bitmaps); }
RegionObj &addRegion()
{
    RegionObj &r = add(tables().regions);
    // Gives the new region a non-zero version at once, because effectiveClip uses 0 for "no
    // region".
    touchRegion(r);
    return r;
}
PaletteObj &addPalette() { return add(tables().palettes); }

void removeDC(HDC h) { tables().dcs.erase(h); }
void removePS(HPS h) { tables().pss.erase(h); }
void removeBitmap(HBITMAP h) { tables().bitmaps.erase(h); }
void removeRegion(HRGN h) { tables().regions.erase(h); }
void removePalette(HPAL h) { tables().palettes.erase(h); }

void touchRegion(RegionObj &r)
{
    // One counter serves all regions, so two regions do not share a version and a changed region
    // gets a number not used before.
    r.version = ++tables().regionVersion;
}

DeviceContext &screenDC()
{
    // The initialiser runs on the first call only. The kept pointer relies on the entry staying in
    // the table.
    static DeviceContext *dc = [] {
        DeviceContext &d = addDC();
        d.type = OD_DIRECT;
        d.screen = true;
        return &d;
    }();
    return *dc;
}

} // namespace gpi
