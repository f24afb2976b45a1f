// The photo file-format registry and the rules by which a format is chosen
// for a file, for data, and for writing.  A format text (the -format value)
// selects the formats whose name, compared without regard to case over the
// name's own length, begins it: "ppm" and "PPM raw" select "PPM".
#include "vekPhotoInt.h"

#include <cstring>
#include <strings.h>

namespace {

Vek_PhotoImageFormat *formatList = nullptr;

// Whether a format text selects the format (any format without a text).
bool Selects(const char *formatString, const Vek_PhotoImageFormat *formatPtr)
{
    return formatString == nullptr ||
           strncasecmp(formatString, formatPtr->name, strlen(formatPtr->name)) == 0;
}

}  // namespace

extern "C" {

// Registers a format: a copy of the record and of its name goes to the
// head of the list, so the newest format is tried first.
void Vek_CreatePhotoImageFormat(Vek_PhotoImageFormat *formatPtr)
{
    auto *copy = static_cast<Vek_PhotoImageFormat *>(Kel_Alloc(sizeof(Vek_PhotoImageFormat)));
    *copy = *formatPtr;
    size_t length = strlen(formatPtr->name) + 1;
    auto *name = static_cast<char *>(Kel_Alloc(length));
    memcpy(name, formatPtr->name, length);
    copy->name = name;
    copy->nextPtr = formatList;
    formatList = copy;
}

// Finds the format of an open file (rewound before each try and after the
// match) and the size of its image, at least 1 x 1.
int FindFileFormat(Kel_Interp *interp, FILE *f, char *fileName, char *formatString,
                   Vek_PhotoImageFormat **formatPtr, int *widthPtr, int *heightPtr)
{
    bool named = false;
    Vek_PhotoImageFormat *found = nullptr;
    int width = 0, height = 0;
    for (Vek_PhotoImageFormat *fmt = formatList; fmt != nullptr; fmt = fmt->nextPtr) {
        if (!Selects(formatString, fmt)) {
            continue;
        }
        if (formatString != nullptr) {
            named = true;
            if (fmt->fileMatchProc == nullptr) {
                KelAppendMessage(interp, "-file option isn't supported for ", formatString,
                                 " images", nullptr);
                return KEL_ERROR;
            }
        }
        if (fmt->fileMatchProc == nullptr) {
            continue;
        }
        rewind(f);
        if ((*fmt->fileMatchProc)(f, fileName, formatString, &width, &height)) {
            found = fmt;
            break;
        }
    }
    if (found == nullptr) {
        if (formatString == nullptr || named) {
            KelAppendMessage(interp, "couldn't recognize data in image file \"", fileName, "\"",
                             nullptr);
        } else {
            KelAppendMessage(interp, "image file format \"", formatString, "\" is not supported",
                             nullptr);
        }
        return KEL_ERROR;
    }
    rewind(f);
    *formatPtr = found;
    *widthPtr = width < 1 ? 1 : width;
    *heightPtr = height < 1 ? 1 : height;
    return KEL_OK;
}

// Finds the format of image data held in a string, and the image's size.
int FindStringFormat(Kel_Interp *interp, char *string, char *formatString,
                     Vek_PhotoImageFormat **formatPtr, int *widthPtr, int *heightPtr)
{
    bool named = false;
    for (Vek_PhotoImageFormat *fmt = formatList; fmt != nullptr; fmt = fmt->nextPtr) {
        if (!Selects(formatString, fmt)) {
            continue;
        }
        if (formatString != nullptr) {
            named = true;
            if (fmt->stringMatchProc == nullptr) {
                KelAppendMessage(interp, "-data option isn't supported for ", formatString,
                                 " images", nullptr);
                return KEL_ERROR;
            }
        }
        if (fmt->stringMatchProc != nullptr &&
            (*fmt->stringMatchProc)(string, formatString, widthPtr, heightPtr)) {
            *formatPtr = fmt;
            return KEL_OK;
        }
    }
    if (formatString == nullptr || named) {
        Kel_SetResult(interp, "couldn't recognize image data", KEL_STATIC);
    } else {
        KelAppendMessage(interp, "image format \"", formatString, "\" is not supported", nullptr);
    }
    return KEL_ERROR;
}

Vek_PhotoImageFormat *FindWriteFormat(Kel_Interp *interp, char *formatString)
{
    bool named = false;
    for (Vek_PhotoImageFormat *fmt = formatList; fmt != nullptr; fmt = fmt->nextPtr) {
        if (!Selects(formatString, fmt)) {
            continue;
        }
        named = true;
        if (fmt->fileWriteProc != nullptr) {
            return fmt;
        }
    }
    if (formatString == nullptr) {
        Kel_SetResult(interp, "no available image file format has file writing capability",
                      KEL_STATIC);
    } else if (named) {
        KelAppendMessage(interp, "image file format \"", formatString,
                         "\" has no file writing capability", nullptr);
    } else {
        KelAppendMessage(interp, "image file format \"", formatString, "\" is unknown", nullptr);
    }
    return nullptr;
}

}  // extern "C"
