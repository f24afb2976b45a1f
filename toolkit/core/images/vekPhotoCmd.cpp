// The command of every photo image: blank, cget, configure, copy, get, put,
// read, redither and write, and the parser of the options that copy, put,
// read and write share.  Every area a script asks for is checked against
// the image limit before the photo grows for it.
#include "vekPhotoInt.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The options of the subcommands, in table order, with their bits.
const char *const kSubOptionNames[] = {"-format", "-from", "-shrink", "-subsample", "-to", "-zoom"};
constexpr int kOptFormat = 1, kOptFrom = 2, kOptShrink = 4, kOptSubsample = 8, kOptTo = 16,
              kOptZoom = 32;

// What the option parser found.
struct PhotoSubOptions {
    int options;       // bits of the options given
    const char *name;  // the first word that is not an option
    int fromX, fromY, fromX2, fromY2;
    int toX, toY, toX2, toY2;
    int zoomX, zoomY;
    int subsampleX, subsampleY;
    char *format;
};

// Options as the parser starts them: no far corners, zoom and subsample 1.
PhotoSubOptions NewSubOptions()
{
    PhotoSubOptions opts = {};
    opts.fromX2 = opts.fromY2 = opts.toX2 = opts.toY2 = -1;
    opts.zoomX = opts.zoomY = opts.subsampleX = opts.subsampleY = 1;
    return opts;
}

int WrongArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", command, usage, nullptr);
    return KEL_ERROR;
}

// The "unrecognized option" message, listing the allowed options.
int BadSubOption(Kel_Interp *interp, const char *word, int allowed)
{
    KelAppendMessage(interp, "unrecognized option \"", word, "\": must be ", nullptr);
    int count = 0, total = 0;
    for (int bit = 1; bit <= kOptZoom; bit <<= 1) {
        total += (allowed & bit) != 0;
    }
    for (int i = 0; i < 6; i++) {
        if ((allowed & (1 << i)) == 0) {
            continue;
        }
        count++;
        KelAppendMessage(interp, count > 1 ? ", " : "", count > 1 && count == total ? "or " : "",
                         kSubOptionNames[i], nullptr);
    }
    return KEL_ERROR;
}

// Whether a word can be a value of -from, -to, -zoom or -subsample: a
// digit, or "-" and a digit.
bool IsNumberWord(const char *word)
{
    return isdigit(static_cast<unsigned char>(word[0])) ||
           (word[0] == '-' && isdigit(static_cast<unsigned char>(word[1])));
}

// Reads up to maxValues integers behind an option into values; fills the
// missing second and fourth as the options' rules say.
int ReadValues(Kel_Interp *interp, const char *word, int maxValues, int *indexPtr, int argc,
               char **argv, int values[4], int *countPtr)
{
    int count = 0;
    while (count < maxValues && *indexPtr + 1 < argc && IsNumberWord(argv[*indexPtr + 1])) {
        if (Kel_GetInt(interp, argv[*indexPtr + 1], &values[count]) != KEL_OK) {
            return KEL_ERROR;
        }
        count++;
        ++*indexPtr;
    }
    if (count == 0) {
        KelAppendMessage(interp, "the \"", word, "\" option requires one ",
                         maxValues == 4 ? "to four" : "or two", " integer values", nullptr);
        return KEL_ERROR;
    }
    if (count == 1) {
        values[1] = values[0];
    }
    if (count == 3) {
        values[3] = values[2];
    }
    *countPtr = count;
    return KEL_OK;
}

// Stores a -from or -to rectangle: two corners put in order, or a corner
// with the far corner -1 (to the edge).
int SetCorners(Kel_Interp *interp, const char *name, const int values[4], int count, int *x1,
               int *y1, int *x2, int *y2)
{
    for (int i = 0; i < (count > 2 ? 4 : 2); i++) {
        if (values[i] < 0) {
            KelAppendMessage(interp, "value(s) for the ", name, " option must be non-negative",
                             nullptr);
            return KEL_ERROR;
        }
    }
    if (count > 2) {
        *x1 = std::min(values[0], values[2]);
        *x2 = std::max(values[0], values[2]);
        *y1 = std::min(values[1], values[3]);
        *y2 = std::max(values[1], values[3]);
    } else {
        *x1 = values[0];
        *y1 = values[1];
        *x2 = -1;
        *y2 = -1;
    }
    return KEL_OK;
}

// Parses the options from *indexPtr on; stops at a second word that is not
// an option, leaving the index on it.
int ImgPhotoParseSubOptions(PhotoSubOptions *optPtr, Kel_Interp *interp, int allowed,
                            int *indexPtr, int argc, char **argv)
{
    int index;
    for (index = *indexPtr; index < argc; index++) {
        const char *word = argv[index];
        if (word[0] != '-') {
            if (optPtr->name != nullptr) {
                break;
            }
            optPtr->name = word;
            continue;
        }
        size_t length = strlen(word);
        int bit = 0, matches = 0;
        for (int i = 0; i < 6; i++) {
            if (strncmp(word, kSubOptionNames[i], length) == 0) {
                bit = 1 << i;
                matches++;
            }
        }
        if (matches != 1 || (allowed & bit) == 0) {
            return BadSubOption(interp, word, allowed);
        }
        int values[4] = {0, 0, 0, 0}, count = 0;
        switch (bit) {
        case kOptFormat:
            if (index + 1 >= argc) {
                Kel_SetResult(interp, "the \"-format\" option requires a value", KEL_STATIC);
                return KEL_ERROR;
            }
            optPtr->format = argv[++index];
            break;
        case kOptFrom:
        case kOptTo:
            if (ReadValues(interp, word, 4, &index, argc, argv, values, &count) != KEL_OK) {
                return KEL_ERROR;
            }
            if (bit == kOptFrom
                    ? SetCorners(interp, "-from", values, count, &optPtr->fromX, &optPtr->fromY,
                                 &optPtr->fromX2, &optPtr->fromY2) != KEL_OK
                    : SetCorners(interp, "-to", values, count, &optPtr->toX, &optPtr->toY,
                                 &optPtr->toX2, &optPtr->toY2) != KEL_OK) {
                return KEL_ERROR;
            }
            break;
        case kOptZoom:
            if (ReadValues(interp, word, 2, &index, argc, argv, values, &count) != KEL_OK) {
                return KEL_ERROR;
            }
            if (values[0] <= 0 || values[1] <= 0) {
                Kel_SetResult(interp, "value(s) for the -zoom option must be positive", KEL_STATIC);
                return KEL_ERROR;
            }
            optPtr->zoomX = values[0];
            optPtr->zoomY = values[1];
            break;
        case kOptSubsample:
            if (ReadValues(interp, word, 2, &index, argc, argv, values, &count) != KEL_OK) {
                return KEL_ERROR;
            }
            optPtr->subsampleX = values[0];
            optPtr->subsampleY = values[1];
            break;
        default:
            break;
        }
        optPtr->options |= bit;
    }
    *indexPtr = index;
    return KEL_OK;
}

// Parses the options of a subcommand that takes a name word; the usage
// message when the name is missing or a word is left over.
int ParseWithName(PhotoSubOptions *optPtr, Kel_Interp *interp, int allowed, int argc,
                  char **argv, const char *usage)
{
    int index = 2;
    if (ImgPhotoParseSubOptions(optPtr, interp, allowed, &index, argc, argv) != KEL_OK) {
        return KEL_ERROR;
    }
    if (optPtr->name == nullptr || index < argc) {
        return WrongArgs(interp, argv[0], usage);
    }
    return KEL_OK;
}

// Whether the photo may grow to hold a store that reaches (x2, y2): the
// size it would then have must be within the image limit.
int CheckStoreSize(Kel_Interp *interp, const PhotoMaster *masterPtr, long long x2, long long y2)
{
    long long width = masterPtr->userWidth > 0 ? masterPtr->userWidth
                                               : std::max<long long>(masterPtr->width, x2);
    long long height = masterPtr->userHeight > 0 ? masterPtr->userHeight
                                                 : std::max<long long>(masterPtr->height, y2);
    return VekCheckImageSize(interp, static_cast<unsigned long long>(width),
                             static_cast<unsigned long long>(height));
}

// The photo extent that one pass over a block of size pixels covers with a
// zoom and a subsample, as the zoomed store works it out.
long long ZoomedExtent(int size, int subsample, int zoom)
{
    if (subsample == 0) {
        return 0;
    }
    long long step = subsample > 0 ? subsample : -static_cast<long long>(subsample);
    return (size + step - 1) / step * zoom;
}

// A file name opened for reading; NULL with the message on failure.
FILE *OpenForReading(Kel_Interp *interp, const char *name)
{
    Kel_DString buffer;
    const char *realName = Kel_TranslateFileName(interp, name, &buffer);
    FILE *f = realName != nullptr ? VekOpenImageFile(realName, "rb") : nullptr;
    if (realName != nullptr && f == nullptr) {
        KelAppendMessage(interp, "couldn't read image file \"", name, "\": ",
                         Kel_PosixError(interp), nullptr);
    }
    Kel_DStringFree(&buffer);
    return f;
}

// photo copy source ?-from ...? ?-to ...? ?-zoom x y? ?-subsample x y? ?-shrink?
int CopyCmd(PhotoMaster *masterPtr, Kel_Interp *interp, int argc, char **argv)
{
    PhotoSubOptions opts = NewSubOptions();
    if (ParseWithName(&opts, interp, kOptFrom | kOptShrink | kOptSubsample | kOptTo | kOptZoom,
                      argc, argv,
                      " copy source-image ?-from x1 y1 x2 y2? ?-to x1 y1 x2 y2? ?-zoom x y? "
                      "?-subsample x y?\"") != KEL_OK) {
        return KEL_ERROR;
    }
    auto *srcPtr = static_cast<PhotoMaster *>(Vek_FindPhoto(opts.name));
    if (srcPtr == nullptr) {
        KelAppendMessage(interp, "image \"", opts.name,
                         "\" doesn't exist or is not a photo image", nullptr);
        return KEL_ERROR;
    }
    Vek_PhotoImageBlock block;
    Vek_PhotoGetImage(srcPtr, &block);
    if (opts.fromX2 > block.width || opts.fromY2 > block.height) {
        Kel_SetResult(interp, "coordinates for -from option extend outside source image",
                      KEL_STATIC);
        return KEL_ERROR;
    }
    if (opts.fromX2 < 0) {
        opts.fromX2 = block.width;
        opts.fromY2 = block.height;
    }
    long long toX2 = opts.toX2, toY2 = opts.toY2;
    if (toX2 < 0) {
        toX2 = opts.toX + ZoomedExtent(opts.fromX2 - opts.fromX, opts.subsampleX, opts.zoomX);
        toY2 = opts.toY + ZoomedExtent(opts.fromY2 - opts.fromY, opts.subsampleY, opts.zoomY);
    }
    if (CheckStoreSize(interp, masterPtr, toX2, toY2) != KEL_OK) {
        return KEL_ERROR;
    }
    toX2 = std::min<long long>(toX2, INT_MAX);
    toY2 = std::min<long long>(toY2, INT_MAX);

    // Copying a photo onto itself reads its pixels as they were before the
    // shrink replaced them.
    std::vector<unsigned char> before;
    if ((opts.options & kOptShrink) != 0) {
        if (srcPtr == masterPtr && block.pixelPtr != nullptr) {
            before.assign(block.pixelPtr,
                          block.pixelPtr + static_cast<size_t>(block.width) * block.height * 3);
            block.pixelPtr = before.data();
        }
        if (ImgPhotoResize(interp, masterPtr, static_cast<int>(toX2),
                           static_cast<int>(toY2)) != KEL_OK) {
            return KEL_ERROR;
        }
    }
    if (opts.fromX2 <= opts.fromX || opts.fromY2 <= opts.fromY) {
        return KEL_OK;
    }
    block.pixelPtr += static_cast<size_t>(opts.fromY) * block.pitch +
                      static_cast<size_t>(opts.fromX) * block.pixelSize;
    block.width = opts.fromX2 - opts.fromX;
    block.height = opts.fromY2 - opts.fromY;
    Vek_PhotoPutZoomedBlock(masterPtr, &block, opts.toX, opts.toY,
                            static_cast<int>(toX2 - opts.toX), static_cast<int>(toY2 - opts.toY),
                            opts.zoomX, opts.zoomY, opts.subsampleX, opts.subsampleY);
    return KEL_OK;
}

// photo get x y
int GetCmd(PhotoMaster *masterPtr, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 4) {
        return WrongArgs(interp, argv[0], " get x y\"");
    }
    int x, y;
    if (Kel_GetInt(interp, argv[2], &x) != KEL_OK || Kel_GetInt(interp, argv[3], &y) != KEL_OK) {
        return KEL_ERROR;
    }
    if (x < 0 || x >= masterPtr->width || y < 0 || y >= masterPtr->height) {
        KelAppendMessage(interp, argv[0], " get: coordinates out of range", nullptr);
        return KEL_ERROR;
    }
    const unsigned char *pixel =
        masterPtr->pix24 + (static_cast<size_t>(y) * masterPtr->width + x) * 3;
    char text[40];
    snprintf(text, sizeof(text), "%d %d %d", pixel[0], pixel[1], pixel[2]);
    Kel_SetResult(interp, text, KEL_VOLATILE);
    return KEL_OK;
}

// photo put {{colour ...} ...} ?-to x1 y1 ?x2 y2??
int PutCmd(PhotoMaster *masterPtr, Kel_Interp *interp, int argc, char **argv)
{
    PhotoSubOptions opts = NewSubOptions();
    if (ParseWithName(&opts, interp, kOptTo, argc, argv,
                      " put {{colors...}...} ?-to x1 y1 x2 y2?\"") != KEL_OK) {
        return KEL_ERROR;
    }
    int numRows;
    char **rows;
    if (Kel_SplitList(interp, opts.name, &numRows, &rows) != KEL_OK) {
        return KEL_ERROR;
    }
    VekWindow *mainWindow = Vek_MainWindow(interp);
    // The pixels grow with the colours parsed: a first row and a count of
    // rows never reserve more than the list holds.
    std::vector<unsigned char> pixels;
    int width = 0;
    for (int row = 0; row < numRows; row++) {
        int numColors;
        char **colors;
        if (Kel_SplitList(interp, rows[row], &numColors, &colors) != KEL_OK) {
            Kel_Free(rows);
            return KEL_ERROR;
        }
        if (row == 0) {
            width = numColors;
        } else if (numColors != width) {
            Kel_Free(colors);
            Kel_Free(rows);
            Kel_SetResult(interp,
                          "all elements of color list must have the same number of elements",
                          KEL_STATIC);
            return KEL_ERROR;
        }
        for (int i = 0; i < numColors; i++) {
            XColor color;
            if (mainWindow == nullptr ||
                !XParseColor(Vek_Display(mainWindow), Vek_Colormap(mainWindow), colors[i],
                             &color)) {
                Kel_ResetResult(interp);
                KelAppendMessage(interp, "can't parse color \"", colors[i], "\"", nullptr);
                Kel_Free(colors);
                Kel_Free(rows);
                return KEL_ERROR;
            }
            pixels.push_back(static_cast<unsigned char>(color.red >> 8));
            pixels.push_back(static_cast<unsigned char>(color.green >> 8));
            pixels.push_back(static_cast<unsigned char>(color.blue >> 8));
        }
        Kel_Free(colors);
    }
    Kel_Free(rows);
    if (numRows == 0 || width == 0) {
        return KEL_OK;
    }
    long long toX2 = opts.toX2, toY2 = opts.toY2;
    if (toX2 < 0) {
        toX2 = static_cast<long long>(opts.toX) + width;
        toY2 = static_cast<long long>(opts.toY) + numRows;
    }
    if (CheckStoreSize(interp, masterPtr, toX2, toY2) != KEL_OK) {
        return KEL_ERROR;
    }
    Vek_PhotoImageBlock block;
    block.pixelPtr = pixels.data();
    block.width = width;
    block.height = numRows;
    block.pitch = width * 3;
    block.pixelSize = 3;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    Vek_PhotoPutBlock(masterPtr, &block, opts.toX, opts.toY,
                      static_cast<int>(std::min<long long>(toX2 - opts.toX, INT_MAX)),
                      static_cast<int>(std::min<long long>(toY2 - opts.toY, INT_MAX)));
    return KEL_OK;
}

// photo read fileName ?-format f? ?-from x1 y1 x2 y2? ?-to x y? ?-shrink?
int ReadCmd(PhotoMaster *masterPtr, Kel_Interp *interp, int argc, char **argv)
{
    PhotoSubOptions opts = NewSubOptions();
    if (ParseWithName(&opts, interp, kOptFormat | kOptFrom | kOptShrink | kOptTo, argc, argv,
                      " read fileName ?-format format-name? ?-from x1 y1 x2 y2? ?-to x y? "
                      "?-shrink?\"") != KEL_OK) {
        return KEL_ERROR;
    }
    FILE *f = OpenForReading(interp, opts.name);
    if (f == nullptr) {
        return KEL_ERROR;
    }
    char *fileName = const_cast<char *>(opts.name);
    Vek_PhotoImageFormat *formatPtr;
    int width, height;
    if (FindFileFormat(interp, f, fileName, opts.format, &formatPtr, &width, &height) != KEL_OK) {
        fclose(f);
        return KEL_ERROR;
    }
    if (opts.fromX > width || opts.fromY > height || opts.fromX2 > width ||
        opts.fromY2 > height) {
        fclose(f);
        Kel_SetResult(interp, "coordinates for -from option extend outside source image",
                      KEL_STATIC);
        return KEL_ERROR;
    }
    if (opts.fromX2 < 0) {
        opts.fromX2 = width;
        opts.fromY2 = height;
    }
    int areaWidth = opts.fromX2 - opts.fromX, areaHeight = opts.fromY2 - opts.fromY;
    long long toX2 = static_cast<long long>(opts.toX) + areaWidth;
    long long toY2 = static_cast<long long>(opts.toY) + areaHeight;
    int code = CheckStoreSize(interp, masterPtr, toX2, toY2);
    if (code == KEL_OK && (opts.options & kOptShrink) != 0) {
        code = ImgPhotoResize(interp, masterPtr, static_cast<int>(toX2), static_cast<int>(toY2));
    }
    if (code == KEL_OK) {
        code = (*formatPtr->fileReadProc)(interp, f, fileName, opts.format, masterPtr, opts.toX,
                                          opts.toY, areaWidth, areaHeight, opts.fromX,
                                          opts.fromY);
    }
    fclose(f);
    return code;
}

// photo redither: dithers again what lies after the dither point.
int RedoDitherCmd(PhotoMaster *masterPtr, Kel_Interp *interp, int argc, char **argv)
{
    if (argc != 2) {
        return WrongArgs(interp, argv[0], " redither\"");
    }
    int x = masterPtr->ditherX, y = masterPtr->ditherY;
    if (x != 0) {
        ImgPhotoDitherArea(masterPtr, x, y, masterPtr->width - x, 1);
    }
    if (masterPtr->ditherY < masterPtr->height) {
        ImgPhotoDitherArea(masterPtr, 0, masterPtr->ditherY, masterPtr->width,
                           masterPtr->height - masterPtr->ditherY);
        x = 0;
    }
    if (y < masterPtr->height && masterPtr->tkMaster != nullptr) {
        Vek_ImageChanged(masterPtr->tkMaster, x, y, masterPtr->width - x, masterPtr->height - y,
                         masterPtr->width, masterPtr->height);
    }
    return KEL_OK;
}

// photo write fileName ?-format f? ?-from x1 y1 x2 y2?
int WriteCmd(PhotoMaster *masterPtr, Kel_Interp *interp, int argc, char **argv)
{
    PhotoSubOptions opts = NewSubOptions();
    if (ParseWithName(&opts, interp, kOptFormat | kOptFrom, argc, argv,
                      " write fileName ?-format format-name?"
                      "?-from x1 y1 x2 y2?\"") != KEL_OK) {
        return KEL_ERROR;
    }
    if (opts.fromX > masterPtr->width || opts.fromY > masterPtr->height ||
        opts.fromX2 > masterPtr->width || opts.fromY2 > masterPtr->height) {
        Kel_SetResult(interp, "coordinates for -from option extend outside image", KEL_STATIC);
        return KEL_ERROR;
    }
    if (opts.fromX2 < 0) {
        opts.fromX2 = masterPtr->width;
        opts.fromY2 = masterPtr->height;
    }
    Vek_PhotoImageFormat *formatPtr = FindWriteFormat(interp, opts.format);
    if (formatPtr == nullptr) {
        return KEL_ERROR;
    }
    Vek_PhotoImageBlock block;
    Vek_PhotoGetImage(masterPtr, &block);
    if (block.pixelPtr != nullptr) {
        block.pixelPtr += static_cast<size_t>(opts.fromY) * block.pitch +
                          static_cast<size_t>(opts.fromX) * block.pixelSize;
    }
    block.width = opts.fromX2 - opts.fromX;
    block.height = opts.fromY2 - opts.fromY;
    return (*formatPtr->fileWriteProc)(interp, const_cast<char *>(opts.name), opts.format, &block);
}

// Whether word is at least minLength characters of name.
bool Abbreviates(const char *word, const char *name, size_t minLength)
{
    size_t length = strlen(word);
    return length >= minLength && strncmp(word, name, length) == 0;
}

// Runs one subcommand of a photo's command.
int PhotoCommand(PhotoMaster *masterPtr, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc < 2) {
        return WrongArgs(interp, argv[0], " option ?arg arg ...?\"");
    }
    const char *option = argv[1];
    if (Abbreviates(option, "blank", 1)) {
        if (argc != 2) {
            return WrongArgs(interp, argv[0], " blank\"");
        }
        Vek_PhotoBlank(masterPtr);
        return KEL_OK;
    }
    if (Abbreviates(option, "cget", 2)) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " cget option\"");
        }
        VekWindow *mainWindow = Vek_MainWindow(interp);
        return mainWindow == nullptr
                   ? KEL_ERROR
                   : Vek_ConfigureValue(interp, mainWindow, vekPhotoConfigSpecs,
                                        reinterpret_cast<char *>(masterPtr), argv[2], 0);
    }
    if (Abbreviates(option, "configure", 3)) {
        if (argc > 3) {
            return ImgPhotoApplyOptions(interp, masterPtr, argc - 2, argv + 2,
                                        VEK_CONFIG_ARGV_ONLY);
        }
        VekWindow *mainWindow = Vek_MainWindow(interp);
        return mainWindow == nullptr
                   ? KEL_ERROR
                   : Vek_ConfigureInfo(interp, mainWindow, vekPhotoConfigSpecs,
                                       reinterpret_cast<char *>(masterPtr),
                                       argc == 3 ? argv[2] : nullptr, 0);
    }
    if (Abbreviates(option, "copy", 3)) {
        return CopyCmd(masterPtr, interp, argc, argv);
    }
    if (Abbreviates(option, "get", 1)) {
        return GetCmd(masterPtr, interp, argc, argv);
    }
    if (Abbreviates(option, "put", 1)) {
        return PutCmd(masterPtr, interp, argc, argv);
    }
    if (Abbreviates(option, "read", 3)) {
        return ReadCmd(masterPtr, interp, argc, argv);
    }
    if (Abbreviates(option, "redither", 3)) {
        return RedoDitherCmd(masterPtr, interp, argc, argv);
    }
    if (Abbreviates(option, "write", 1)) {
        return WriteCmd(masterPtr, interp, argc, argv);
    }
    KelAppendMessage(interp, "bad option \"", option,
                     "\": must be blank, cget, configure, copy, get, put, read, redither, or write",
                     nullptr);
    return KEL_ERROR;
}

}  // namespace

extern "C" {

// The command of a photo image (client data: the photo).  Every change
// tells the widgets that show the photo, whose bindings may delete it: the
// record is held until the command ends.
int ImgPhotoImageCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *masterPtr = static_cast<PhotoMaster *>(clientData);
    Kel_Preserve(masterPtr);
    int code = PhotoCommand(masterPtr, interp, argc, argv);
    Kel_Release(masterPtr);
    return code;
}

}  // extern "C"
