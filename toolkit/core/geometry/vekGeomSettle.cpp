// Requests settled before a layout: when a master lays out, the slaves that
// are masters themselves with a layout still due at idle time first ask for
// the size their own slaves need, deepest first.  So a change deep in a
// chain of masters reaches the top in one idle pass; without this each
// master would see its slaves' old requests, ask again in the next pass,
// and a chain of n masters would take n passes of up to n layouts each.
//
// Only the request is worked out early: each master still lays out its
// slaves in its own idle run.  A master is settled only when its own
// manager just schedules work when asked for a new size (the packer, the
// grid, the placer, the window manager, or none), so that settling never
// moves a window or runs a script.
#include "vekGrid.h"
#include "vekPack.h"
#include "vekPlace.h"

#include <unordered_set>
#include <vector>

namespace {

const VekGeomSettler *const settlers[] = {&vekPackSettler, &vekGridSettler};

// Whether a new request of window only schedules work.
bool RequestOnlySchedules(const VekWindow *window)
{
    const Vek_GeometryManager *manager = window->geometryManager;
    return manager == nullptr || (window->flags & VEK_WIN_TOP_LEVEL) ||
           manager == &vekPackerType || manager == &gridGeomManager || manager == &placeGeomManager;
}

struct Visit {
    const VekGeomSettler *kind; // NULL for the master whose layout runs
    ClientData master;
    std::vector<VekWindow *> slaves;
    size_t next;
};

}  // namespace

void VekGeomSettleRequests(const std::vector<VekWindow *> &slaves)
{
    // A walk of its own stack over the stale masters below, each asking
    // once all of its stale slaves have asked.
    std::vector<Visit> stack;
    std::unordered_set<ClientData> seen;
    stack.push_back({nullptr, nullptr, slaves, 0});
    while (!stack.empty()) {
        Visit &visit = stack.back();
        if (visit.next == visit.slaves.size()) {
            if (visit.kind != nullptr) {
                visit.kind->request(visit.master);
            }
            stack.pop_back();
            continue;
        }
        VekWindow *window = visit.slaves[visit.next++];
        if (!RequestOnlySchedules(window)) {
            continue;
        }
        for (const VekGeomSettler *kind : settlers) {
            ClientData master = kind->stale(window);
            if (master != nullptr && seen.insert(master).second) {
                Visit below{kind, master, {}, 0};
                kind->slaves(master, below.slaves);
                stack.push_back(std::move(below));
            }
        }
    }
}
