// The option database's trees: adding a pattern with its priority, the
// first use by an application, freeing a tree, and the renumbering that
// keeps the serial below the priority bits (vekOption.h).
#include "vekOption.h"

#include <algorithm>
#include <cctype>
#include <string>

int32_t vekOptionNextSerial = 0;

namespace {

// At most this many characters of a pattern's field are used.
constexpr size_t kMaxFieldLength = 100;

// Applications whose database exists; the renumbering walks them all.
// Never freed, so no destructor runs while windows may still die.
std::vector<VekMainWindowInfo *> &databases = *new std::vector<VekMainWindowInfo *>;

// Calls visit on every leaf of the tree below root (no recursion: patterns
// may have any number of fields).
template <typename Visit>
void ForEachLeaf(OptionArray *root, Visit visit)
{
    std::vector<OptionArray *> pending = {root};
    while (!pending.empty()) {
        OptionArray *array = pending.back();
        pending.pop_back();
        for (OptionElement &element : array->elements) {
            if (element.flags & kOptionNode) {
                pending.push_back(element.child.array);
            } else {
                visit(element);
            }
        }
    }
}

// Gives the leaves of every database new serials 0, 1, ... in the order of
// their stored priorities, keeping their levels; the next serial follows
// the last.  Answers stay the same: only the order within a level counts.
// The caller has emptied the lookup cache, whose copies hold old numbers.
void RenumberSerials()
{
    std::vector<OptionElement *> leaves;
    for (VekMainWindowInfo *mainInfo : databases) {
        ForEachLeaf(mainInfo->optionRoot,
                    [&leaves](OptionElement &element) { leaves.push_back(&element); });
    }
    std::sort(leaves.begin(), leaves.end(), [](const OptionElement *a, const OptionElement *b) {
        return a->priority < b->priority;
    });
    int32_t serial = 0;
    for (OptionElement *leaf : leaves) {
        int32_t level = leaf->priority / kOptionSerialLimit;
        leaf->priority = level * kOptionSerialLimit + serial;
        if (serial < kOptionSerialLimit - 1) {
            serial++;
        }
    }
    vekOptionNextSerial = serial;
}

// The stored priority of a new addition at the given level (clamped to
// 0..100).  Should more leaves exist than serials, the last serial is
// shared and such leaves tie; nothing ever overflows into the level.
int32_t StoredPriority(int priority)
{
    int32_t level = std::clamp(priority, 0, 100);
    if (vekOptionNextSerial >= kOptionSerialLimit - 1) {
        RenumberSerials();
    }
    int32_t serial = vekOptionNextSerial;
    if (vekOptionNextSerial < kOptionSerialLimit - 1) {
        vekOptionNextSerial++;
    }
    return level * kOptionSerialLimit + serial;
}

// The element of array with the name and exactly the flags, or NULL.
OptionElement *FindElement(OptionArray *array, Vek_Uid nameUid, int flags)
{
    for (OptionElement &element : array->elements) {
        if (element.nameUid == nameUid && element.flags == flags) {
            return &element;
        }
    }
    return nullptr;
}

OptionArray *NewArray(size_t capacity)
{
    auto *array = new OptionArray;
    array->elements.reserve(capacity);
    return array;
}

}  // namespace

// The root of the window's application; the first use makes it and loads
// the user's defaults into it.
OptionArray *VekOptionRoot(VekWindow *window)
{
    VekMainWindowInfo *mainInfo = window->mainInfo;
    if (mainInfo->optionRoot == nullptr) {
        mainInfo->optionRoot = NewArray(20);
        databases.push_back(mainInfo);
        VekOptionLoadDefaults(mainInfo->mainWindow);
    }
    return mainInfo->optionRoot;
}

// Frees the application's tree, if it has one.
void VekOptionFreeDatabase(VekMainWindowInfo *mainInfo)
{
    if (mainInfo->optionRoot == nullptr) {
        return;
    }
    std::vector<OptionArray *> pending = {mainInfo->optionRoot};
    while (!pending.empty()) {
        OptionArray *array = pending.back();
        pending.pop_back();
        for (OptionElement &element : array->elements) {
            if (element.flags & kOptionNode) {
                pending.push_back(element.child.array);
            }
        }
        delete array;
    }
    mainInfo->optionRoot = nullptr;
    databases.erase(std::find(databases.begin(), databases.end(), mainInfo));
}

extern "C" {

// Adds the pattern with its value to the database of the window's
// application.  A pattern whose first field is neither "*" nor the
// application's name or class is dropped without a word.
void Vek_AddOption(VekWindow *window, char *name, char *value, int priority)
{
    OptionArray *array = VekOptionRoot(window);
    VekOptionEmptyCache();
    int32_t storedPriority = StoredPriority(priority);
    VekWindow *mainWindow = window->mainInfo->mainWindow;

    const char *p = name;
    for (bool firstField = true;; firstField = false) {
        int flags = 0;
        if (*p == '*') {
            flags |= kOptionWildcard;
            p++;
        }
        const char *start = p;
        while (*p != '\0' && *p != '.' && *p != '*') {
            p++;
        }
        std::string field(start, std::min(static_cast<size_t>(p - start), kMaxFieldLength));
        Vek_Uid nameUid = Vek_GetUid(field.c_str());
        if (isupper(static_cast<unsigned char>(field[0]))) {
            flags |= kOptionClass;
        }
        if (*p == '\0') {
            Vek_Uid valueUid = Vek_GetUid(value);
            OptionElement *leaf = FindElement(array, nameUid, flags);
            if (leaf == nullptr) {
                OptionElement element = {nameUid, {}, storedPriority, flags};
                element.child.value = valueUid;
                array->elements.push_back(element);
            } else if (leaf->priority < storedPriority) {
                leaf->priority = storedPriority;
                leaf->child.value = valueUid;
            }
            return;
        }
        flags |= kOptionNode;
        if (firstField && !(flags & kOptionWildcard) && nameUid != mainWindow->nameUid &&
            nameUid != mainWindow->classUid) {
            return;
        }
        OptionElement *node = FindElement(array, nameUid, flags);
        if (node == nullptr) {
            OptionElement element = {nameUid, {}, storedPriority, flags};
            element.child.array = NewArray(5);
            array->elements.push_back(element);
            node = &array->elements.back();
        }
        array = node->child.array;
        if (*p == '.') {
            p++;
        }
    }
}

}  // extern "C"
