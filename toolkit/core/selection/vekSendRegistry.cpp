// The application registry: each display's communication window "_comm"
// and its atoms, the registry of application names in the root window's
// "InterpRegistry" property, the test whether a registered application is
// still there, the names for winfo interps, and application names.
//
// Registry text: entries of the comm window id in lower-case hexadecimal,
// a blank and the application name, each ended by a NUL byte.  A working
// copy always ends with a NUL, so walking it stays inside its length.
#include "vekSend.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The most units of a property read at once.
constexpr long kMaxPropertyUnits = 100000;

// Removes the entry that starts at entry from the registry's text.
void RemoveEntry(NameRegistry *registry, char *entry)
{
    char *end = registry->text + registry->length;
    size_t entryLength = strlen(entry) + 1;
    memmove(entry, entry + entryLength, static_cast<size_t>(end - entry) - entryLength);
    registry->length -= entryLength;
    registry->modified = 1;
}

// The application name of an entry: the text after its first blank.
const char *EntryName(const char *entry)
{
    const char *blank = strchr(entry, ' ');
    return blank != nullptr ? blank + 1 : nullptr;
}

// The comm window id at the start of an entry; 0 when it is no number.
Window EntryWindow(const char *entry)
{
    char *end;
    unsigned long long id = strtoull(entry, &end, 16);
    return end == entry ? 0 : static_cast<Window>(id);
}

}  // namespace

// Makes the display's comm window, with its handler of property changes,
// and the atoms of the send module.
void SendInit(Kel_Interp *interp, VekDisplay *vekDisplay)
{
    VekWindow *window = Vek_CreateWindow(interp, nullptr, "_comm", vekDisplay->name);
    if (window == nullptr) {
        panic("Vek_CreateWindow failed in SendInit!");
    }
    vekDisplay->commWindow = window;
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    Vek_ChangeWindowAttributes(window, CWOverrideRedirect, &attributes);
    Vek_CreateEventHandler(window, PropertyChangeMask, CommPropertyProc, vekDisplay);
    Vek_MakeWindowExist(window);
    vekDisplay->commProperty = Vek_InternAtom(window, "Comm");
    vekDisplay->registryProperty = Vek_InternAtom(window, "InterpRegistry");
    vekDisplay->appNameProperty = Vek_InternAtom(window, "VEK_APPLICATION");
}

// A working copy of the display's registry, locked for modification when
// lock is set.  A registry that cannot be read as text is deleted.
NameRegistry *OpenNameRegistry(Kel_Interp *interp, VekDisplay *vekDisplay, int lock)
{
    if (vekDisplay->commWindow == nullptr) {
        SendInit(interp, vekDisplay);
    }
    auto *registry = static_cast<NameRegistry *>(Kel_Alloc(sizeof(NameRegistry)));
    *registry = {vekDisplay, lock, 0, 0, nullptr};
    Display *display = vekDisplay->display;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long bytesAfter = 0;
    unsigned char *data = nullptr;
    int result = XGetWindowProperty(display, RootWindow(display, 0), vekDisplay->registryProperty,
                                    0, kMaxPropertyUnits, False, XA_STRING, &type, &format, &items,
                                    &bytesAfter, &data);
    if (result != Success || (type != None && (type != XA_STRING || format != 8))) {
        XDeleteProperty(display, RootWindow(display, 0), vekDisplay->registryProperty);
    } else if (type != None && items > 0) {
        bool terminated = data[items - 1] == '\0';
        registry->length = items + (terminated ? 0 : 1);
        registry->text = static_cast<char *>(Kel_Alloc(registry->length));
        memcpy(registry->text, data, items);
        registry->text[registry->length - 1] = '\0';
    }
    Kel_Free(data);
    return registry;
}

// Writes a modified registry back to its property and frees the copy.
void CloseNameRegistry(NameRegistry *registry)
{
    if (registry->modified) {
        if (!registry->locked) {
            panic("The name registry was modified without being locked!");
        }
        Display *display = registry->display->display;
        XChangeProperty(display, RootWindow(display, 0), registry->display->registryProperty,
                        XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(registry->text),
                        static_cast<int>(registry->length));
    }
    Kel_Free(registry->text);
    Kel_Free(registry);
}

// The comm window registered for the name, or 0.
Window NameRegistryFind(NameRegistry *registry, const char *name)
{
    for (char *entry = registry->text; entry < registry->text + registry->length;
         entry += strlen(entry) + 1) {
        const char *entryName = EntryName(entry);
        if (entryName != nullptr && strcmp(entryName, name) == 0) {
            return EntryWindow(entry);
        }
    }
    return 0;
}

// Removes the first entry of the name.
void NameRegistryDelete(NameRegistry *registry, const char *name)
{
    for (char *entry = registry->text; entry < registry->text + registry->length;
         entry += strlen(entry) + 1) {
        const char *entryName = EntryName(entry);
        if (entryName != nullptr && strcmp(entryName, name) == 0) {
            RemoveEntry(registry, entry);
            return;
        }
    }
}

// Puts an entry of the name and comm window before the others.
void NameRegistryAdd(NameRegistry *registry, Window commWindow, const char *name)
{
    char id[2 * sizeof(Window) + 2];
    snprintf(id, sizeof id, "%" PRIxPTR " ", static_cast<uintptr_t>(commWindow));
    size_t idLength = strlen(id);
    size_t entryLength = idLength + strlen(name) + 1;
    auto *text = static_cast<char *>(Kel_Alloc(entryLength + registry->length));
    memcpy(text, id, idLength);
    memcpy(text + idLength, name, entryLength - idLength);
    if (registry->length > 0) {
        memcpy(text + entryLength, registry->text, registry->length);
    }
    Kel_Free(registry->text);
    registry->text = text;
    registry->length += entryLength;
    registry->modified = 1;
}

// Whether the comm window still belongs to an application of the name: its
// VEK_APPLICATION property lists the name.  Without the property, an
// application of an older kind (allowed when oldStyleAllowed) shows as an
// unmapped window of 1 by 1.  Errors of the window system are swallowed.
int IsLiveApplication(VekDisplay *vekDisplay, const char *name, Window commWindow,
                      int oldStyleAllowed)
{
    Display *display = vekDisplay->display;
    Vek_ErrorHandler handler = Vek_CreateErrorHandler(display, -1, -1, -1, nullptr, nullptr);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long bytesAfter = 0;
    unsigned char *data = nullptr;
    int result = XGetWindowProperty(display, commWindow, vekDisplay->appNameProperty, 0,
                                    kMaxPropertyUnits, False, XA_STRING, &type, &format, &items,
                                    &bytesAfter, &data);
    int live = 0;
    if (result != Success) {
        live = 0;
    } else if (type == None) {
        XWindowAttributes attributes;
        live = oldStyleAllowed && XGetWindowAttributes(display, commWindow, &attributes) &&
               attributes.width == 1 && attributes.height == 1 &&
               attributes.map_state == IsUnmapped;
    } else if (type == XA_STRING && format == 8 && data != nullptr) {
        std::string text(reinterpret_cast<const char *>(data), items);
        int count;
        char **names;
        if (Kel_SplitList(nullptr, text.c_str(), &count, &names) == KEL_OK) {
            for (int i = 0; i < count && !live; i++) {
                live = strcmp(names[i], name) == 0;
            }
            Kel_Free(names);
        }
    }
    Kel_Free(data);
    Vek_DeleteErrorHandler(handler);
    return live;
}

extern "C" {

// The names of the live applications registered on window's display, as a
// list in the result; entries of applications that are gone are removed.
int VekGetInterpNames(Kel_Interp *interp, VekWindow *window)
{
    NameRegistry *registry = OpenNameRegistry(interp, window->vekDisplay, 1);
    char *entry = registry->text;
    while (entry < registry->text + registry->length) {
        const char *name = EntryName(entry);
        if (name != nullptr && IsLiveApplication(registry->display, name, EntryWindow(entry), 1)) {
            if (KelAppendElement(interp, name) != KEL_OK) {
                CloseNameRegistry(registry);
                return KEL_ERROR;
            }
            entry += strlen(entry) + 1;
        } else {
            RemoveEntry(registry, entry);
        }
    }
    CloseNameRegistry(registry);
    return KEL_OK;
}

// The name an application asks for is its name: no registry of names is
// kept on this platform, so none can be taken.
const char *Vek_SetAppName(VekWindow *window, const char *name)
{
    return name;
}

}  // extern "C"
