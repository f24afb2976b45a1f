// Fuzz target: event patterns and sequences of bindings and of virtual
// events ("sequence\0definition").  A sequence that parses must print as
// text that parses back into the same sequence (the binding made for one is
// found through the other), and deleting it by its printed form must leave
// nothing bound; a definition of a virtual event likewise.  One kind of sequence has no such
// text: one cut at the 30 patterns a sequence keeps, whose last Double or
// Triple found no room for its copies but still marks the sequence.
#include "fuzzInput.h"
#include "vekBindInt.h"
#include "vekHeadless.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Kel_Interp *Interp()
{
    static Kel_Interp *interp = Kel_CreateInterp();
    return interp;
}

Vek_BindingTable Table()
{
    static Vek_BindingTable table = Vek_CreateBindingTable(Interp());
    return table;
}

VekVirtualEventTable *VirtualTable()
{
    Table();
    static VekVirtualEventTable *table = CreateVirtualEvent();
    return table;
}

// The object of the fuzzed bindings: any word stands for a tag.
char object[] = "fuzz";

// The number of patterns stored for a sequence's printed form: a bare
// character is one, "<Double-...>" two, "<Triple-...>" three, any other
// "<...>" or "<<...>>" one.
int StoredPatterns(const std::string &text)
{
    int count = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            count++;
            i++;
            continue;
        }
        bool isVirtual = text.compare(i, 2, "<<") == 0;
        size_t end = text.find(isVirtual ? ">>" : ">", i + 1);
        if (end == std::string::npos) {
            abort();
        }
        if (text.compare(i, 8, "<Double-") == 0) {
            count += 2;
        } else if (text.compare(i, 8, "<Triple-") == 0) {
            count += 3;
        } else {
            count += 1;
        }
        i = end + (isVirtual ? 2 : 1);
    }
    return count;
}

}  // namespace

// The toolkit library reads the host's view settings when it is loaded:
// the fuzzer runs again on a headless desktop unless it already is on one.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    VekRequireHeadless(*argv);
    return 0;
}

namespace {

// The definition of a virtual event: it prints as a sequence that names it
// again, and deleting by that leaves the virtual event undefined.
void CheckDefinition(const std::string &definition)
{
    Kel_Interp *interp = Interp();
    Kel_ResetResult(interp);
    if (AddVirtualEvent(interp, VirtualTable(), "<<v>>", definition.c_str()) != KEL_OK) {
        if (interp->result[0] == '\0') {
            abort();
        }
        return;
    }
    Kel_ResetResult(interp);
    VirtualEventInfo(interp, VirtualTable(), "<<v>>");
    int count;
    char **printed;
    if (Kel_SplitList(interp, interp->result, &count, &printed) != KEL_OK || count != 1) {
        abort();
    }
    std::string text = printed[0];
    Kel_Free(printed);
    const char *name = StoredPatterns(text) < 30 ? text.c_str() : nullptr;
    if (DeleteVirtualEvent(interp, VirtualTable(), "<<v>>", name) != KEL_OK) {
        abort();
    }
    Kel_ResetResult(interp);
    ListVirtualEvents(interp, VirtualTable());
    if (interp->result[0] != '\0') {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFuzzInput) {
        return -1;
    }
    std::vector<std::string> fields = FuzzFields(data, size, 2);
    CheckDefinition(fields[1]);
    std::string sequence = fields[0];
    Kel_Interp *interp = Interp();
    char script[] = "script";
    Kel_ResetResult(interp);
    if (Vek_CreateBinding(interp, Table(), object, sequence.data(), script, 0) == 0) {
        if (interp->result[0] == '\0') {
            abort();
        }
        return 0;
    }
    Kel_ResetResult(interp);
    Vek_GetAllBindings(interp, Table(), object);
    int count;
    char **printed;
    if (Kel_SplitList(interp, interp->result, &count, &printed) != KEL_OK || count != 1) {
        abort();
    }
    std::string text = printed[0];
    Kel_Free(printed);
    if (StoredPatterns(text) < 30) {
        const char *found = Vek_GetBinding(interp, Table(), object, text.data());
        if (found == nullptr || strcmp(found, "script") != 0) {
            abort();
        }
        Vek_DeleteBinding(interp, Table(), object, text.data());
    } else {
        Vek_DeleteAllBindings(Table(), object);
    }
    Kel_ResetResult(interp);
    Vek_GetAllBindings(interp, Table(), object);
    if (interp->result[0] != '\0') {
        abort();
    }
    return 0;
}
