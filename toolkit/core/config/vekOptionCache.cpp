// The option database's lookup cache and Vek_GetOption.
//
// Lookups come in runs for one window (a widget's creation asks for each of
// its options), so the cache keeps, for the window last asked about, the
// elements of its application's tree that can still match: eight search
// stacks, one per kind of element (vekOption.h), holding copies.  The
// stacks grow level by level down the window's ancestry from the main
// window (level 1): each level adds the children of the nodes that match
// the window of that level, and records the stack counts at its start, so
// that a sibling or a child reuses what the levels above it collected.
//
// Invariants:
// - A window's optionLevel is its index in levels[1..currentLevel], or -1
//   when it is not there.  Windows there are alive: a dying window on the
//   stack empties the whole cache.
// - window is NULL (nothing reusable: the next lookup rebuilds from level
//   1) or the window of the current level.  The exact-leaf stacks (0 and
//   1) hold the leaves of that window only when hasLeaves.
#include "vekOption.h"

#include <algorithm>

namespace {

struct StackLevel {
    VekWindow *window;
    size_t bases[kOptionStacks];  // stack counts at the start of the level
};

// The cache serves every application of the process until its end; it is
// never freed, so no destructor runs while windows may still die.
struct LookupCache {
    VekWindow *window = nullptr;
    bool hasLeaves = false;
    int currentLevel = -1;
    std::vector<StackLevel> levels = std::vector<StackLevel>(1);  // levels[0]: all bases 0
    std::vector<OptionElement> stacks[kOptionStacks];
};

LookupCache &cache = *new LookupCache;

// Copies the elements of array onto the stacks of their kinds; leaves of
// exact fields only with leaves.
void Collect(const OptionArray *array, bool leaves)
{
    for (const OptionElement &element : array->elements) {
        if (!leaves && !(element.flags & (kOptionNode | kOptionWildcard))) {
            continue;
        }
        cache.stacks[element.flags].push_back(element);
    }
}

// Takes the levels from level up off the stack of levels: their windows
// are no longer on it, and each search stack returns to its count at the
// start of level.
void PopLevels(int level)
{
    for (int l = level; l <= cache.currentLevel; l++) {
        cache.levels[l].window->optionLevel = -1;
    }
    for (int s = 0; s < kOptionStacks; s++) {
        cache.stacks[s].resize(cache.levels[level].bases[s]);
    }
    cache.currentLevel = level - 1;
}

// Builds the level of window, whose parent (if any) is the current level
// or above it.
void BuildLevel(VekWindow *window, bool leaves)
{
    int level = window->parent == nullptr ? 1 : window->parent->optionLevel + 1;
    if (cache.currentLevel >= level) {
        PopLevels(level);
    }
    if (level == 1 &&
        (cache.window == nullptr || cache.window->mainInfo != window->mainInfo)) {
        for (std::vector<OptionElement> &stack : cache.stacks) {
            stack.clear();
        }
        Collect(VekOptionRoot(window), false);
    }
    window->optionLevel = level;
    cache.currentLevel = level;
    if (cache.levels.size() <= static_cast<size_t>(level)) {
        cache.levels.resize(level + 1);
    }
    cache.stacks[0].clear();
    cache.stacks[1].clear();
    StackLevel &record = cache.levels[level];
    record.window = window;
    for (int s = 0; s < kOptionStacks; s++) {
        record.bases[s] = cache.stacks[s].size();
    }

    // Nodes that match this window: the wildcard ones collected at any
    // level above, the exact ones only at the parent's level.
    static const int nodeStacks[] = {kOptionWildcard | kOptionNode | kOptionClass,
                                     kOptionWildcard | kOptionNode, kOptionNode | kOptionClass,
                                     kOptionNode};
    for (int s : nodeStacks) {
        Vek_Uid uid = (s & kOptionClass) ? window->classUid : window->nameUid;
        size_t first = (s & kOptionWildcard) ? 0 : cache.levels[level - 1].bases[s];
        size_t end = cache.levels[level].bases[s];
        for (size_t i = first; i < end; i++) {
            if (cache.stacks[s][i].nameUid == uid) {
                Collect(cache.stacks[s][i].child.array, leaves);
            }
        }
    }
    cache.window = window;
    cache.hasLeaves = leaves;
}

// Builds the cache for window, with the exact leaves of the window itself:
// first the ancestors that are not on the stack of levels (all of them
// when nothing is reusable), from the top down, without leaves.
void BuildCache(VekWindow *window)
{
    VekOptionRoot(window);
    std::vector<VekWindow *> ancestors;
    bool rebuildAll = cache.window == nullptr;
    for (VekWindow *p = window->parent; p != nullptr && (rebuildAll || p->optionLevel == -1);
         p = p->parent) {
        ancestors.push_back(p);
    }
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        BuildLevel(*it, false);
    }
    BuildLevel(window, true);
}

// The best of the stack's elements named uid against best so far.
const OptionElement *BestOf(const std::vector<OptionElement> &stack, Vek_Uid uid,
                            const OptionElement *best)
{
    for (const OptionElement &element : stack) {
        if (element.nameUid == uid && element.priority > best->priority) {
            best = &element;
        }
    }
    return best;
}

}  // namespace

// Makes the next lookup build the cache afresh.
void VekOptionEmptyCache()
{
    cache.window = nullptr;
}

extern "C" {

// The value of the best pattern for the option name (and class, unless
// NULL) of window, or NULL.
Vek_Uid Vek_GetOption(VekWindow *window, const char *name, const char *className)
{
    if (cache.window != window || !cache.hasLeaves) {
        BuildCache(window);
    }
    static const OptionElement defaultMatch = {nullptr, {nullptr}, -1, 0};
    const OptionElement *best = &defaultMatch;
    Vek_Uid nameUid = Vek_GetUid(name);
    best = BestOf(cache.stacks[0], nameUid, best);
    best = BestOf(cache.stacks[kOptionWildcard], nameUid, best);
    if (className != nullptr) {
        Vek_Uid classUid = Vek_GetUid(className);
        best = BestOf(cache.stacks[kOptionClass], classUid, best);
        best = BestOf(cache.stacks[kOptionWildcard | kOptionClass], classUid, best);
    }
    return best == &defaultMatch ? nullptr : best->child.value;
}

// A window is being destroyed: a window on the stack of levels empties the
// whole cache; a main window takes its application's tree with it.
void VekOptionDeadWindow(VekWindow *window)
{
    if (window->optionLevel != -1) {
        for (int l = 1; l <= cache.currentLevel; l++) {
            cache.levels[l].window->optionLevel = -1;
        }
        cache.currentLevel = -1;
        cache.window = nullptr;
    }
    VekMainWindowInfo *mainInfo = window->mainInfo;
    if (mainInfo != nullptr && mainInfo->mainWindow == window) {
        VekOptionFreeDatabase(mainInfo);
    }
}

// A window's class changed: the levels from its own up were built for the
// old class and are dropped; the cache then belongs to the level below,
// without that window's exact leaves.
void VekOptionClassChanged(VekWindow *window)
{
    if (window->optionLevel == -1) {
        return;
    }
    PopLevels(window->optionLevel);
    cache.window = cache.currentLevel > 0 ? cache.levels[cache.currentLevel].window : nullptr;
    cache.hasLeaves = false;
}

}  // extern "C"
