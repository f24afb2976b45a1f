// Binding tags: the objects whose bindings a window's events run, in order.
// By default the window's path name, its class, its top-level's path name
// (for windows inside a top-level) and "all"; a window may be given a list
// of its own with the command "bindtags".
//
// Invariant: a tag that begins with "." is an own copy (a path looked up
// when an event arrives); any other tag is a uid.
#include "vekBindInt.h"

#include <cstring>
#include <vector>

namespace {

// Objects of up to this many tags live on the stack.
constexpr int fixedObjects = 20;

// The uid of the tag "all", made on first use.
Vek_Uid AllUid()
{
    static Vek_Uid all = Vek_GetUid("all");
    return all;
}

// The window itself when it is a top-level, else its nearest top-level
// ancestor, else NULL.
VekWindow *GetToplevelAncestor(VekWindow *window)
{
    while (window != nullptr && !(window->flags & VEK_WIN_TOP_LEVEL)) {
        window = window->parent;
    }
    return window;
}

// The default tags: path name, class, the top-level's path name when the
// window lies inside one, and "all".
int DefaultTags(VekWindow *window, ClientData *objects)
{
    int count = 0;
    objects[count++] = window->pathName;
    objects[count++] = const_cast<char *>(window->classUid);
    VekWindow *top = GetToplevelAncestor(window);
    if (top != nullptr && top != window) {
        objects[count++] = top->pathName;
    }
    objects[count++] = const_cast<char *>(AllUid());
    return count;
}

}  // namespace

extern "C" {

// Runs the bindings of the window's tags for an event.  A tag naming a
// window that does not exist at this moment matches nothing.
void VekBindEventProc(VekWindow *window, XEvent *eventPtr)
{
    if (window->mainInfo == nullptr || window->mainInfo->bindingTable == nullptr) {
        return;
    }
    ClientData fixed[fixedObjects];
    std::vector<ClientData> many;
    ClientData *objects = fixed;
    int count;
    if (window->bindTags == nullptr) {
        count = DefaultTags(window, fixed);
    } else {
        count = window->bindTagCount;
        if (count > fixedObjects) {
            many.resize(static_cast<size_t>(count));
            objects = many.data();
        }
        for (int i = 0; i < count; i++) {
            auto *tag = static_cast<char *>(window->bindTags[i]);
            if (tag[0] != '.') {
                objects[i] = tag;
                continue;
            }
            Kel_HashEntry *entry = Kel_FindHashEntry(&window->mainInfo->nameTable, tag);
            objects[i] =
                entry != nullptr ? static_cast<VekWindow *>(Kel_GetHashValue(entry))->pathName
                                 : nullptr;
        }
    }
    Vek_BindEvent(window->mainInfo->bindingTable, eventPtr, window, count, objects);
}

// Frees the window's own tags; it has the default tags again.
void VekFreeBindingTags(VekWindow *window)
{
    for (int i = 0; i < window->bindTagCount; i++) {
        auto *tag = static_cast<char *>(window->bindTags[i]);
        if (tag[0] == '.') {
            Kel_Free(tag);
        }
    }
    Kel_Free(window->bindTags);
    window->bindTags = nullptr;
    window->bindTagCount = 0;
}

// bindtags window ?tagList?: lists the window's tags, or sets them (an
// empty list restores the defaults).
int Vek_BindtagsCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *mainWindow = static_cast<VekWindow *>(clientData);
    if (argc < 2 || argc > 3) {
        KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " window ?tags?\"",
                         nullptr);
        return KEL_ERROR;
    }
    VekWindow *window = Vek_NameToWindow(interp, argv[1], mainWindow);
    if (window == nullptr) {
        return KEL_ERROR;
    }
    if (argc == 2) {
        if (window->bindTags == nullptr) {
            ClientData objects[4];
            int count = DefaultTags(window, objects);
            for (int i = 0; i < count; i++) {
                const char *tag =
                    objects[i] != nullptr ? static_cast<const char *>(objects[i]) : "";
                if (KelAppendElement(interp, tag) != KEL_OK) {
                    return KEL_ERROR;
                }
            }
        } else {
            for (int i = 0; i < window->bindTagCount; i++) {
                if (KelAppendElement(interp, static_cast<const char *>(window->bindTags[i])) !=
                    KEL_OK) {
                    return KEL_ERROR;
                }
            }
        }
        return KEL_OK;
    }
    int tagArgc;
    char **tagArgv;
    if (Kel_SplitList(interp, argv[2], &tagArgc, &tagArgv) != KEL_OK) {
        return KEL_ERROR;
    }
    if (window->bindTags != nullptr) {
        VekFreeBindingTags(window);
    }
    if (tagArgc > 0) {
        window->bindTags =
            static_cast<ClientData *>(Kel_Alloc(static_cast<size_t>(tagArgc) * sizeof(ClientData)));
        for (int i = 0; i < tagArgc; i++) {
            const char *tag = tagArgv[i];
            window->bindTags[i] =
                tag[0] == '.' ? VekBindCopyString(tag) : const_cast<char *>(Vek_GetUid(tag));
        }
        window->bindTagCount = tagArgc;
    }
    Kel_Free(tagArgv);
    return KEL_OK;
}

}  // extern "C"
