// Converting X points to PM points, into one process-wide buffer that
// grows to the largest conversion asked for and is reused by every later
// one, so that drawing a polyline allocates nothing once warm.
#include "vekOS2Draw.h"

#include <algorithm>
#include <vector>

namespace {

// Accumulated relative coordinates stay inside this.
constexpr int64_t kLimit = int64_t(1) << 30;

std::vector<POINTL> &Buffer()
{
    static auto *buffer = new std::vector<POINTL>;
    return *buffer;
}

}  // namespace

extern "C" {

PPOINTL VekOS2ConvertPoints(LONG flip, const XPoint *points, int count, int mode, PRECTL bounds)
{
    std::vector<POINTL> &buffer = Buffer();
    if (buffer.size() < static_cast<size_t>(count)) {
        buffer.resize(static_cast<size_t>(count));
    }
    int64_t x = 0, y = 0;
    for (int i = 0; i < count; i++) {
        if (mode == CoordModePrevious && i > 0) {
            x = std::clamp(x + points[i].x, -kLimit, kLimit);
            y = std::clamp(y + points[i].y, -kLimit, kLimit);
        } else {
            x = points[i].x;
            y = points[i].y;
        }
        POINTL &p = buffer[static_cast<size_t>(i)];
        p.x = static_cast<LONG>(x);
        p.y = static_cast<LONG>(flip - y);
        if (i == 0) {
            *bounds = {p.x, p.y, p.x + 1, p.y + 1};
            continue;
        }
        bounds->xLeft = p.x < bounds->xLeft ? p.x : bounds->xLeft;
        bounds->yBottom = p.y < bounds->yBottom ? p.y : bounds->yBottom;
        bounds->xRight = p.x + 1 > bounds->xRight ? p.x + 1 : bounds->xRight;
        bounds->yTop = p.y + 1 > bounds->yTop ? p.y + 1 : bounds->yTop;
    }
    return buffer.data();
}

}  // extern "C"
