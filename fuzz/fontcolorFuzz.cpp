// Fuzz target: the names scripts give the port for fonts and colours.  The
// first field is read by every font-name form into a fresh slot, whose face
// must stay terminated and whose sizes stay within the clamps; the second
// is parsed as a colour, which on success must be an RGB pixel of its own
// 8-bit channels.
#include "fuzzInput.h"
#include "vekHeadless.h"

#include "vekOS2Font.h"

#include <cstdlib>
#include <cstring>

namespace {

void Check(bool condition)
{
    if (!condition) {
        abort();
    }
}

VekOS2LogFont FreshSlot()
{
    VekOS2LogFont slot = {};
    slot.fattrs.usRecordLength = sizeof(FATTRS);
    slot.fattrs.lMaxBaselineExt = 12;
    slot.shear = {0, 1};
    slot.pointSize = 120;
    return slot;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    VekRequireHeadless(*argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxFuzzInput) {
        return 0;
    }
    std::vector<std::string> fields = FuzzFields(data, size, 2);
    const char *name = fields[0].c_str();
    VekOS2LogFont slot = FreshSlot();
    if (!VekOS2ParseXLFD(name, &slot)) {
        slot = FreshSlot();
        if (!VekOS2ParseListFont(name, &slot)) {
            slot = FreshSlot();
            VekOS2ParseOtherFont(name, &slot);
        }
    }
    Check(memchr(slot.fattrs.szFacename, '\0', FACESIZE) != nullptr);
    Check(slot.pointSize >= 0 && slot.pointSize <= 10000);
    Check(slot.fattrs.lMaxBaselineExt >= 0 && slot.fattrs.lMaxBaselineExt <= 10000);
    Check(slot.fattrs.lAveCharWidth >= 0 && slot.fattrs.lAveCharWidth <= 10000);

    XColor color = {};
    if (XParseColor(nullptr, None, fields[1].c_str(), &color)) {
        Check((color.red & 0xFF) == 0 && (color.green & 0xFF) == 0 && (color.blue & 0xFF) == 0);
        Check(color.pixel == (unsigned long)((color.red >> 8) << 16 | (color.green >> 8) << 8 |
                                             (color.blue >> 8)));
    }
    return 0;
}
