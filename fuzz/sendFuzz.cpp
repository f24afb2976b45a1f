// Fuzz target: text that other applications write for send, taken as the
// Comm property's messages and as the registry property's entries.  The
// messages are walked with a send waiting for serial 1 (a result for it
// must leave a result text; a command is answered, and runs nothing on this
// platform, whose display lets any host connect).  As registry text every
// entry's name is looked up, and an entry added first is found and removed
// again, leaving the text as it was.
#include "fuzzInput.h"
#include "vekHeadless.h"
#include "vekSend.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

VekDisplay *Display()
{
    static Kel_Interp *interp = Kel_CreateInterp();
    static VekWindow *mainWindow = VekCreateMainWindow(interp, "PM:0", "fuzz");
    if (mainWindow == nullptr) {
        abort();
    }
    return mainWindow->vekDisplay;
}

void CheckMessages(const uint8_t *data, size_t size)
{
    PendingSend pending = {1, Display(), "fuzz", 0, nullptr, KEL_OK,
                           nullptr, nullptr, nullptr, 0, vekPendingSends};
    vekPendingSends = &pending;
    VekSendReceive(Display(), reinterpret_cast<const char *>(data), size);
    vekPendingSends = pending.next;
    if (pending.gotResponse && pending.result == nullptr) {
        abort();
    }
    if (!pending.gotResponse && (pending.result != nullptr || pending.errorInfo != nullptr)) {
        abort();
    }
    Kel_Free(pending.result);
    Kel_Free(pending.errorInfo);
    Kel_Free(pending.errorCode);
}

void CheckRegistry(const uint8_t *data, size_t size)
{
    auto *registry = static_cast<NameRegistry *>(Kel_Alloc(sizeof(NameRegistry)));
    registry->display = Display();
    registry->locked = 1;
    registry->modified = 0;
    registry->length = size + 1;
    registry->text = static_cast<char *>(Kel_Alloc(size + 1));
    memcpy(registry->text, data, size);
    registry->text[size] = '\0';
    const std::string before(registry->text, registry->length);
    for (const char *entry = before.c_str(); entry < before.c_str() + before.size();
         entry += strlen(entry) + 1) {
        const char *blank = strchr(entry, ' ');
        if (blank != nullptr) {
            NameRegistryFind(registry, blank + 1);
        }
    }
    NameRegistryAdd(registry, 0x1234, "fuzz app");
    if (NameRegistryFind(registry, "fuzz app") != 0x1234) {
        abort();
    }
    NameRegistryDelete(registry, "fuzz app");
    if (std::string(registry->text, registry->length) != before) {
        abort();
    }
    CloseNameRegistry(registry);
}

}  // namespace

// The toolkit library reads the host's view settings when it is loaded:
// the fuzzer runs again on a headless desktop unless it already is on one.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    VekRequireHeadless(*argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFuzzInput) {
        return -1;
    }
    CheckMessages(data, size);
    CheckRegistry(data, size);
    return 0;
}
