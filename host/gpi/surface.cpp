/*
 * surface.cpp -- pixel buffers and the desktop framebuffer.
 */
#include "gpi/surface.h"

#include "gpi/screen.h"
#include "gpi/settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace gpi {

namespace {

/* Freed blocks kept for reuse, oldest first: at most kPoolBlocks of them
   and kPoolLimit bytes in all. Never destroyed (bitmaps may be freed by
   exit handlers that run after static destructors). */
constexpr size_t kPoolBlocks = 4;
constexpr size_t kPoolLimit = size_t(32) << 20;

struct PoolBlock {
    uint32_t *pels;
    size_t count;
};

struct Pool {
    PoolBlock blocks[kPoolBlocks];
    size_t used = 0;
    size_t bytes = 0;
};

Pool &pool()
{
    static Pool *p = new Pool;
    return *p;
}

/* Takes the pool's block of exactly count pels, or nullptr. */
uint32_t *takeFromPool(size_t count)
{
    Pool &p = pool();
    for (size_t i = p.used; i-- > 0;) {
        if (p.blocks[i].count == count) {
            uint32_t *pels = p.blocks[i].pels;
            std::copy(p.blocks + i + 1, p.blocks + p.used, p.blocks + i);
            p.used--;
            p.bytes -= count * sizeof(uint32_t);
            return pels;
        }
    }
    return nullptr;
}

/* Keeps a freed block, freeing the oldest kept ones to make room; a block
   larger than the whole pool is freed at once. */
void giveToPool(uint32_t *pels, size_t count)
{
    Pool &p = pool();
    const size_t bytes = count * sizeof(uint32_t);
    if (bytes > kPoolLimit) {
        std::free(pels);
        return;
    }
    while (p.used > 0 && (p.used == kPoolBlocks || p.bytes + bytes > kPoolLimit)) {
        std::free(p.blocks[0].pels);
        p.bytes -= p.blocks[0].count * sizeof(uint32_t);
        std::copy(p.blocks + 1, p.blocks + p.used, p.blocks);
        p.used--;
    }
    p.blocks[p.used++] = {pels, count};
    p.bytes += bytes;
}

} // namespace

PelBuffer::PelBuffer(size_t count) : count_(count)
{
    if (count == 0)
        return;
    if (count * sizeof(uint32_t) >= kPoolBytes) {
        pels_ = takeFromPool(count);
        if (pels_) {
            std::memset(pels_, 0, count * sizeof(uint32_t));
            return;
        }
    }
    pels_ = static_cast<uint32_t *>(std::calloc(count, sizeof(uint32_t)));
    if (!pels_)
        throw std::bad_alloc();
}

PelBuffer PelBuffer::mapped(size_t count)
{
    /* Large pages cover aligned runs of kLargePage bytes, and only runs
       that lie wholly inside the mapping: map the pels rounded up to whole
       runs, and one run more so that they can start on a boundary. */
    constexpr size_t kLargePage = size_t(2) << 20;
    const size_t bytes = count * sizeof(uint32_t);
    if (count == 0 || bytes / sizeof(uint32_t) != count || bytes > SIZE_MAX - 2 * kLargePage)
        return PelBuffer(count);
    const size_t largeBytes = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    const size_t mapBytes = largeBytes + kLargePage;
    void *map = mmap(nullptr, mapBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        return PelBuffer(count);
    const uintptr_t start = (reinterpret_cast<uintptr_t>(map) + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    madvise(reinterpret_cast<void *>(start), largeBytes, MADV_HUGEPAGE); /* advice only: may be refused */
    PelBuffer b;
    b.pels_ = reinterpret_cast<uint32_t *>(start);
    b.count_ = count;
    b.map_ = map;
    b.mapBytes_ = mapBytes;
    return b;
}

PelBuffer::PelBuffer(PelBuffer &&other) noexcept
    : pels_(other.pels_), count_(other.count_), map_(other.map_), mapBytes_(other.mapBytes_)
{
    other.pels_ = nullptr;
    other.count_ = 0;
    other.map_ = nullptr;
    other.mapBytes_ = 0;
}

PelBuffer &PelBuffer::operator=(PelBuffer &&other) noexcept
{
    if (this != &other) {
        PelBuffer old(std::move(*this));
        pels_ = other.pels_;
        count_ = other.count_;
        map_ = other.map_;
        mapBytes_ = other.mapBytes_;
        other.pels_ = nullptr;
        other.count_ = 0;
        other.map_ = nullptr;
        other.mapBytes_ = 0;
    }
    return *this;
}

PelBuffer::~PelBuffer()
{
    if (!pels_)
        return;
    if (map_)
        munmap(map_, mapBytes_);
    else if (count_ * sizeof(uint32_t) >= kPoolBytes)
        giveToPool(pels_, count_);
    else
        std::free(pels_);
}

Surface::Surface(int32_t w, int32_t h, bool monochrome)
    : width(w > 0 ? w : 0), height(h > 0 ? h : 0), mono(monochrome), px(size_t(width) * size_t(height))
{
}

void Surface::fillLazily(uint32_t value)
{
    lazyValue_ = value;
    unfilled_.assign(size_t(height), true);
    unfilledCount_ = height;
    if (height == 0)
        unfilled_.clear();
}

void Surface::reachRows(int32_t y0, int32_t y1) const
{
#ifdef MADV_POPULATE_WRITE
    if (unfilled_.empty() || !px.isMapped())
        return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height);
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const size_t rowBytes = size_t(width) * sizeof(uint32_t);
    for (int32_t y = y0; y < y1;) {
        if (!unfilled_[size_t(y)]) {
            ++y;
            continue;
        }
        int32_t end = y + 1;
        while (end < y1 && unfilled_[size_t(end)])
            ++end;
        if (end - y > 1) {
            const uintptr_t from = reinterpret_cast<uintptr_t>(px.data()) + size_t(y) * rowBytes;
            const uintptr_t to = from + size_t(end - y) * rowBytes;
            const uintptr_t first = from & ~(page - 1);
            const uintptr_t last = (to + page - 1) & ~(page - 1);
            /* Advice only: an older system refuses it and the rows fault in one by one. */
            madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
        }
        y = end;
    }
#else
    (void)y0;
    (void)y1;
#endif
}

void Surface::fillRow(int32_t y) const
{
    if (y < 0 || y >= height || !unfilled_[size_t(y)])
        return;
    unfilled_[size_t(y)] = false;
    uint32_t *r = const_cast<uint32_t *>(px.data()) + size_t(y) * size_t(width);
    std::fill(r, r + width, lazyValue_);
    if (--unfilledCount_ == 0)
        unfilled_.clear();
}

Surface &screenSurface()
{
    runDeferredDrawing();
    return screenPels();
}

Surface &screenPels()
{
    /* Never destroyed: windows may still draw from exit handlers that run
       after static destructors would have torn it down. Its rows take the
       background colour as they are first reached: a desktop whose
       windows cover a part of it never touches the rest. */
    static Surface *screen = [] {
        const Settings &s = settings();
        auto *sf = new Surface;
        sf->width = s.width;
        sf->height = s.height;
        sf->px = PelBuffer::mapped(size_t(s.width) * size_t(s.height));
        sf->fillLazily(0x808080u);
        return sf;
    }();
    return *screen;
}

} // namespace gpi
