/*
 * surface.cpp -- pixel buffers and the desktop framebuffer.
 */
#include "gpi/surface.h"

#include "gpi/settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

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

PelBuffer::PelBuffer(PelBuffer &&other) noexcept : pels_(other.pels_), count_(other.count_)
{
    other.pels_ = nullptr;
    other.count_ = 0;
}

PelBuffer &PelBuffer::operator=(PelBuffer &&other) noexcept
{
    if (this != &other) {
        PelBuffer old(std::move(*this));
        pels_ = other.pels_;
        count_ = other.count_;
        other.pels_ = nullptr;
        other.count_ = 0;
    }
    return *this;
}

PelBuffer::~PelBuffer()
{
    if (!pels_)
        return;
    if (count_ * sizeof(uint32_t) >= kPoolBytes)
        giveToPool(pels_, count_);
    else
        std::free(pels_);
}

Surface::Surface(int32_t w, int32_t h, bool monochrome)
    : width(w > 0 ? w : 0), height(h > 0 ? h : 0), mono(monochrome), px(size_t(width) * size_t(height))
{
}

Surface &screenSurface()
{
    /* Never destroyed: windows may still draw from exit handlers that run
       after static destructors would have torn it down. */
    static Surface *screen = [] {
        const Settings &s = settings();
        auto *sf = new Surface(s.width, s.height, false);
        std::fill(sf->px.data(), sf->px.data() + sf->px.size(), 0x808080u);
        return sf;
    }();
    return *screen;
}

} // namespace gpi
