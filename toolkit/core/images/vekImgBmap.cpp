// The bitmap image type: a two-colour picture from X bitmap data, its
// 1-bits in the foreground colour and its 0-bits in the background colour
// or not at all, optionally cut by a mask of the same size.  Each window
// that shows the image has one instance with the image's colours, pixmaps
// and graphics context for that window.
//
// The image and its command (named like the image) each clear their link
// to the other before deleting it, so a deletion from either side runs once.
#include "vekImageInt.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

struct BitmapInstance;

// The type's data for one bitmap image.
struct BitmapMaster {
    Vek_ImageMaster tkMaster; // NULL once the image is being deleted
    Kel_Interp *interp;
    Kel_Command imageCmd;     // NULL once the command is gone
    int width, height;        // of the last data read; 0 before any
    char *data;               // the bits of the last read, or NULL
    char *maskData;
    Vek_Uid fgUid;
    Vek_Uid bgUid;            // empty: transparent
    char *fileString;         // the options, or NULL
    char *dataString;
    char *maskFileString;
    char *maskDataString;
    BitmapInstance *instancePtr;
};

// The image in one window.
struct BitmapInstance {
    int refCount;
    BitmapMaster *masterPtr;
    VekWindow *tkwin;
    XColor *fg;
    XColor *bg; // NULL when transparent
    Pixmap bitmap;
    Pixmap mask;
    GC gc;      // NULL without bits
    BitmapInstance *nextPtr;
};

Vek_ConfigSpec configSpecs[] = {
    {VEK_CONFIG_UID, const_cast<char *>("-background"), nullptr, nullptr, const_cast<char *>(""),
     offsetof(BitmapMaster, bgUid), 0, nullptr},
    {VEK_CONFIG_STRING, const_cast<char *>("-data"), nullptr, nullptr, nullptr,
     offsetof(BitmapMaster, dataString), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_STRING, const_cast<char *>("-file"), nullptr, nullptr, nullptr,
     offsetof(BitmapMaster, fileString), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_UID, const_cast<char *>("-foreground"), nullptr, nullptr,
     const_cast<char *>("#000000"), offsetof(BitmapMaster, fgUid), 0, nullptr},
    {VEK_CONFIG_STRING, const_cast<char *>("-maskdata"), nullptr, nullptr, nullptr,
     offsetof(BitmapMaster, maskDataString), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_STRING, const_cast<char *>("-maskfile"), nullptr, nullptr, nullptr,
     offsetof(BitmapMaster, maskFileString), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// A colour of the instance's window that cannot be found: the instance
// draws nothing, and the failure is reported in the background.
void ReportColorFailure(BitmapInstance *instancePtr)
{
    BitmapMaster *masterPtr = instancePtr->masterPtr;
    if (instancePtr->gc != nullptr) {
        Vek_FreeGC(Vek_Display(instancePtr->tkwin), instancePtr->gc);
    }
    instancePtr->gc = nullptr;
    Kel_DString info;
    Kel_DStringInit(&info);
    Kel_DStringAppend(&info, "\n    (while configuring image \"", -1);
    KelDStringAppendQuoted(&info, masterPtr->tkMaster != nullptr
                                      ? Vek_NameOfImage(masterPtr->tkMaster)
                                      : "");
    Kel_DStringAppend(&info, "\")", -1);
    Kel_AddErrorInfo(masterPtr->interp, info.text);
    Kel_DStringFree(&info);
    Kel_BackgroundError(masterPtr->interp);
}

// Gets the instance's colours, pixmaps and context anew from the image.
void ImgBitmapBuildInstance(BitmapInstance *instancePtr)
{
    BitmapMaster *masterPtr = instancePtr->masterPtr;
    VekWindow *tkwin = instancePtr->tkwin;
    Display *display = Vek_Display(tkwin);

    XColor *colorPtr = nullptr;
    if (masterPtr->bgUid[0] != '\0') {
        colorPtr = Vek_GetColor(masterPtr->interp, tkwin, masterPtr->bgUid);
        if (colorPtr == nullptr) {
            ReportColorFailure(instancePtr);
            return;
        }
    }
    if (instancePtr->bg != nullptr) {
        Vek_FreeColor(instancePtr->bg);
    }
    instancePtr->bg = colorPtr;
    colorPtr = Vek_GetColor(masterPtr->interp, tkwin, masterPtr->fgUid);
    if (colorPtr == nullptr) {
        ReportColorFailure(instancePtr);
        return;
    }
    if (instancePtr->fg != nullptr) {
        Vek_FreeColor(instancePtr->fg);
    }
    instancePtr->fg = colorPtr;

    Window root = RootWindowOfScreen(Vek_Screen(tkwin));
    if (instancePtr->bitmap != None) {
        Vek_FreePixmap(display, instancePtr->bitmap);
        instancePtr->bitmap = None;
    }
    if (masterPtr->data != nullptr) {
        instancePtr->bitmap = XCreateBitmapFromData(display, root, masterPtr->data,
                                                    static_cast<unsigned>(masterPtr->width),
                                                    static_cast<unsigned>(masterPtr->height));
    }
    if (instancePtr->mask != None) {
        Vek_FreePixmap(display, instancePtr->mask);
        instancePtr->mask = None;
    }
    if (masterPtr->maskData != nullptr) {
        instancePtr->mask = XCreateBitmapFromData(display, root, masterPtr->maskData,
                                                  static_cast<unsigned>(masterPtr->width),
                                                  static_cast<unsigned>(masterPtr->height));
    }

    GC gc = nullptr;
    if (masterPtr->data != nullptr) {
        XGCValues gcValues = {};
        unsigned long mask = GCForeground | GCGraphicsExposures;
        gcValues.foreground = instancePtr->fg->pixel;
        gcValues.graphics_exposures = False;
        if (instancePtr->bg != nullptr) {
            gcValues.background = instancePtr->bg->pixel;
            mask |= GCBackground;
            if (instancePtr->mask != None) {
                gcValues.clip_mask = instancePtr->mask;
                mask |= GCClipMask;
            }
        } else {
            // Transparent: only the 1-bits are drawn.
            gcValues.clip_mask = instancePtr->bitmap;
            mask |= GCClipMask;
        }
        gc = Vek_GetGC(tkwin, mask, &gcValues);
    }
    if (instancePtr->gc != nullptr) {
        Vek_FreeGC(display, instancePtr->gc);
    }
    instancePtr->gc = gc;
}

// Applies options (only the given ones with VEK_CONFIG_ARGV_ONLY): reads
// the bits and the mask anew and rebuilds every instance.
int ImgBitmapApplyOptions(BitmapMaster *masterPtr, int argc, char **argv, int flags)
{
    Kel_Interp *interp = masterPtr->interp;
    VekWindow *mainWindow = Vek_MainWindow(interp);
    if (mainWindow == nullptr ||
        Vek_ConfigureWidget(interp, mainWindow, configSpecs, argc, argv,
                            reinterpret_cast<char *>(masterPtr), flags) != KEL_OK) {
        return KEL_ERROR;
    }
    int hotX, hotY;
    Kel_Free(masterPtr->data);
    masterPtr->data = nullptr;
    if (masterPtr->dataString != nullptr || masterPtr->fileString != nullptr) {
        masterPtr->data = VekGetBitmapData(interp, masterPtr->dataString, masterPtr->fileString,
                                           &masterPtr->width, &masterPtr->height, &hotX, &hotY);
        if (masterPtr->data == nullptr) {
            return KEL_ERROR;
        }
    }
    Kel_Free(masterPtr->maskData);
    masterPtr->maskData = nullptr;
    if (masterPtr->maskDataString != nullptr || masterPtr->maskFileString != nullptr) {
        if (masterPtr->data == nullptr) {
            Kel_SetResult(interp, "can't have mask without bitmap", KEL_STATIC);
            return KEL_ERROR;
        }
        int maskWidth, maskHeight;
        masterPtr->maskData =
            VekGetBitmapData(interp, masterPtr->maskDataString, masterPtr->maskFileString,
                             &maskWidth, &maskHeight, &hotX, &hotY);
        if (masterPtr->maskData == nullptr) {
            return KEL_ERROR;
        }
        if (maskWidth != masterPtr->width || maskHeight != masterPtr->height) {
            Kel_Free(masterPtr->maskData);
            masterPtr->maskData = nullptr;
            Kel_SetResult(interp, "bitmap and mask have different sizes", KEL_STATIC);
            return KEL_ERROR;
        }
    }
    for (BitmapInstance *instancePtr = masterPtr->instancePtr; instancePtr != nullptr;
         instancePtr = instancePtr->nextPtr) {
        ImgBitmapBuildInstance(instancePtr);
    }
    Vek_ImageChanged(masterPtr->tkMaster, 0, 0, masterPtr->width, masterPtr->height,
                     masterPtr->width, masterPtr->height);
    return KEL_OK;
}

// Runs one subcommand of a bitmap image's command: cget or configure.
int BitmapCommand(BitmapMaster *masterPtr, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc < 2) {
        char message[120];
        snprintf(message, sizeof(message), "wrong # args: should be \"%.50s option ?arg arg ...?\"",
                 argv[0]);
        Kel_SetResult(interp, message, KEL_VOLATILE);
        return KEL_ERROR;
    }
    size_t length = strlen(argv[1]);
    VekWindow *mainWindow = Vek_MainWindow(interp);
    if (length >= 2 && strncmp(argv[1], "cget", length) == 0) {
        if (argc != 3) {
            KelAppendMessage(interp, "wrong # args: should be \"", argv[0], " cget option\"",
                             nullptr);
            return KEL_ERROR;
        }
        return mainWindow == nullptr
                   ? KEL_ERROR
                   : Vek_ConfigureValue(interp, mainWindow, configSpecs,
                                        reinterpret_cast<char *>(masterPtr), argv[2], 0);
    }
    if (length >= 2 && strncmp(argv[1], "configure", length) == 0) {
        if (argc > 3) {
            return ImgBitmapApplyOptions(masterPtr, argc - 2, argv + 2, VEK_CONFIG_ARGV_ONLY);
        }
        return mainWindow == nullptr
                   ? KEL_ERROR
                   : Vek_ConfigureInfo(interp, mainWindow, configSpecs,
                                       reinterpret_cast<char *>(masterPtr),
                                       argc == 3 ? argv[2] : nullptr, 0);
    }
    KelAppendMessage(interp, "bad option \"", argv[1], "\": must be cget or configure", nullptr);
    return KEL_ERROR;
}

// The command of a bitmap image.  A new configuration tells the widgets
// that show the image, whose bindings may delete it: the record is held
// until the command ends.
int ImgBitmapImageCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    auto *masterPtr = static_cast<BitmapMaster *>(clientData);
    Kel_Preserve(masterPtr);
    int code = BitmapCommand(masterPtr, interp, argc, argv);
    Kel_Release(masterPtr);
    return code;
}

// The image's command is gone: the image goes with it, unless it is
// already being deleted.
void ImgBitmapCmdDeletedProc(ClientData clientData)
{
    auto *masterPtr = static_cast<BitmapMaster *>(clientData);
    masterPtr->imageCmd = nullptr;
    if (masterPtr->tkMaster != nullptr) {
        Vek_DeleteImage(masterPtr->interp, Vek_NameOfImage(masterPtr->tkMaster));
    }
}

// Frees the image once every use is gone.
void ImgBitmapDeleteMaster(ClientData masterData)
{
    auto *masterPtr = static_cast<BitmapMaster *>(masterData);
    if (masterPtr->instancePtr != nullptr) {
        panic("tried to delete bitmap image when instances still exist");
    }
    masterPtr->tkMaster = nullptr;
    if (masterPtr->imageCmd != nullptr) {
        Kel_DeleteCommand(masterPtr->interp,
                          Kel_GetCommandName(masterPtr->interp, masterPtr->imageCmd));
    }
    Kel_Free(masterPtr->data);
    Kel_Free(masterPtr->maskData);
    Vek_FreeOptions(configSpecs, reinterpret_cast<char *>(masterPtr), nullptr, 0);
    // The image's command may still hold the record.
    Kel_EventuallyFree(masterPtr, KEL_DYNAMIC);
}

// A new bitmap image: its command, then its options.
int ImgBitmapCreateMaster(Kel_Interp *interp, char *name, int argc, char **argv,
                          Vek_ImageType *typePtr, Vek_ImageMaster master,
                          ClientData *clientDataPtr)
{
    auto *masterPtr = static_cast<BitmapMaster *>(Kel_Alloc(sizeof(BitmapMaster)));
    *masterPtr = BitmapMaster{};
    masterPtr->tkMaster = master;
    masterPtr->interp = interp;
    masterPtr->imageCmd =
        Kel_CreateCommand(interp, name, ImgBitmapImageCmd, masterPtr, ImgBitmapCmdDeletedProc);
    if (ImgBitmapApplyOptions(masterPtr, argc, argv, 0) != KEL_OK) {
        ImgBitmapDeleteMaster(masterPtr);
        return KEL_ERROR;
    }
    *clientDataPtr = masterPtr;
    return KEL_OK;
}

// A use of the image in a window: the window's instance, made when there
// is none.  The first instance tells the uses the image's size.
ClientData ImgBitmapGetInstance(VekWindow *tkwin, ClientData masterData)
{
    auto *masterPtr = static_cast<BitmapMaster *>(masterData);
    for (BitmapInstance *instancePtr = masterPtr->instancePtr; instancePtr != nullptr;
         instancePtr = instancePtr->nextPtr) {
        if (instancePtr->tkwin == tkwin) {
            instancePtr->refCount++;
            return instancePtr;
        }
    }
    auto *instancePtr = static_cast<BitmapInstance *>(Kel_Alloc(sizeof(BitmapInstance)));
    *instancePtr = BitmapInstance{};
    instancePtr->refCount = 1;
    instancePtr->masterPtr = masterPtr;
    instancePtr->tkwin = tkwin;
    instancePtr->nextPtr = masterPtr->instancePtr;
    masterPtr->instancePtr = instancePtr;
    ImgBitmapBuildInstance(instancePtr);
    if (instancePtr->nextPtr == nullptr) {
        Vek_ImageChanged(masterPtr->tkMaster, 0, 0, 0, 0, masterPtr->width, masterPtr->height);
    }
    return instancePtr;
}

// Draws an area of the image: the 1-bits in the foreground, the 0-bits in
// the background where there is one and the mask lets them through.
void ImgBitmapDrawInstance(ClientData instanceData, Display *display, Drawable drawable,
                           int imageX, int imageY, int width, int height, int drawableX,
                           int drawableY)
{
    auto *instancePtr = static_cast<BitmapInstance *>(instanceData);
    if (instancePtr->gc == nullptr || width <= 0 || height <= 0) {
        return;
    }
    bool clipped = instancePtr->mask != None || instancePtr->bg == nullptr;
    if (clipped) {
        XSetClipOrigin(display, instancePtr->gc, drawableX - imageX, drawableY - imageY);
    }
    XCopyPlane(display, instancePtr->bitmap, drawable, instancePtr->gc, imageX, imageY,
               static_cast<unsigned>(width), static_cast<unsigned>(height), drawableX, drawableY,
               1);
    if (clipped) {
        XSetClipOrigin(display, instancePtr->gc, 0, 0);
    }
}

// Ends a use; the window's last one frees the instance.
void ImgBitmapReleaseInstance(ClientData instanceData, Display *display)
{
    auto *instancePtr = static_cast<BitmapInstance *>(instanceData);
    if (--instancePtr->refCount > 0) {
        return;
    }
    if (instancePtr->fg != nullptr) {
        Vek_FreeColor(instancePtr->fg);
    }
    if (instancePtr->bg != nullptr) {
        Vek_FreeColor(instancePtr->bg);
    }
    if (instancePtr->bitmap != None) {
        Vek_FreePixmap(display, instancePtr->bitmap);
    }
    if (instancePtr->mask != None) {
        Vek_FreePixmap(display, instancePtr->mask);
    }
    if (instancePtr->gc != nullptr) {
        Vek_FreeGC(display, instancePtr->gc);
    }
    BitmapMaster *masterPtr = instancePtr->masterPtr;
    for (BitmapInstance **link = &masterPtr->instancePtr; *link != nullptr;
         link = &(*link)->nextPtr) {
        if (*link == instancePtr) {
            *link = instancePtr->nextPtr;
            break;
        }
    }
    Kel_Free(instancePtr);
}

}  // namespace

Vek_ImageType vekBitmapImageType = {
    "bitmap",
    ImgBitmapCreateMaster,
    ImgBitmapGetInstance,
    ImgBitmapDrawInstance,
    ImgBitmapReleaseInstance,
    ImgBitmapDeleteMaster,
    nullptr,
};
