/*
 * update.h -- a window's update region, which takes additions lazily.
 *
 * Exposures add many small pieces to a window's update region before it is
 * painted (a parent uncovered by each of thousands of moving children):
 * uniting each piece at once would copy the growing region every time. The
 * pieces wait in a list instead and are united, in pairs of halves, when
 * the region is read, or when they outnumber the region's own bands, so
 * that each addition costs a share of one copy. The pels are those of the
 * region eagerly united, and the representation is canonical either way.
 *
 * Invariant: no waiting piece is empty, so the region is empty exactly when
 * the settled part is empty and nothing waits.
 */
#ifndef PM_UPDATE_H
#define PM_UPDATE_H

#include "gpi/region.h"

#include <utility>
#include <vector>

namespace pm {

class UpdateRegion {
public:
    bool empty() const { return settled_.empty() && pieces_.empty(); }
    const gpi::Region &region() const
    {
        settle();
        return settled_;
    }
    operator const gpi::Region &() const { return region(); }

    void add(gpi::Region piece);
    void clear()
    {
        settled_ = gpi::Region{};
        pieces_.clear();
    }

private:
    void settle() const;

    mutable gpi::Region settled_;
    mutable std::vector<gpi::Region> pieces_;
};

} // namespace pm

#endif
