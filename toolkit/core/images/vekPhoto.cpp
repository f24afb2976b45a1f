// The photo image type: its record, its options, the reading of a new
// -file or -data value, and the process-wide table by which photos are
// found by name.
#include "vekPhotoInt.h"

#include <cstddef>

namespace {

Kel_HashTable photoTable;
bool photoTableReady = false;

int ImgPhotoCreateMaster(Kel_Interp *interp, char *name, int argc, char **argv,
                         Vek_ImageType *typePtr, Vek_ImageMaster master,
                         ClientData *clientDataPtr);

// The photo's command is gone: the image goes with it, unless the image is
// already being deleted.
void ImgPhotoCmdDeletedProc(ClientData clientData)
{
    auto *masterPtr = static_cast<PhotoMaster *>(clientData);
    masterPtr->imageCmd = nullptr;
    if (masterPtr->tkMaster != nullptr) {
        Vek_DeleteImage(masterPtr->interp, Vek_NameOfImage(masterPtr->tkMaster));
    }
}

// A new photo for the image name: its command, an empty valid region, the
// options applied.  On success the name finds the photo.
int ImgPhotoCreateMaster(Kel_Interp *interp, char *name, int argc, char **argv,
                         Vek_ImageType *typePtr, Vek_ImageMaster master,
                         ClientData *clientDataPtr)
{
    auto *masterPtr = static_cast<PhotoMaster *>(Kel_Alloc(sizeof(PhotoMaster)));
    *masterPtr = PhotoMaster{};
    masterPtr->tkMaster = master;
    masterPtr->interp = interp;
    masterPtr->imageCmd =
        Kel_CreateCommand(interp, name, ImgPhotoImageCmd, masterPtr, ImgPhotoCmdDeletedProc);
    masterPtr->validRegion = VekCreateRegion();
    if (ImgPhotoApplyOptions(interp, masterPtr, argc, argv, 0) != KEL_OK) {
        ImgPhotoDeleteMaster(masterPtr);
        return KEL_ERROR;
    }
    if (!photoTableReady) {
        Kel_InitHashTable(&photoTable, KEL_STRING_KEYS);
        photoTableReady = true;
    }
    int isNew;
    Kel_HashEntry *hPtr = Kel_CreateHashEntry(&photoTable, name, &isNew);
    Kel_SetHashValue(hPtr, masterPtr);
    *clientDataPtr = masterPtr;
    return KEL_OK;
}

// Reads the photo's new -file value into it (at its top-left corner, after
// resizing it to the file's image).
int ReadNewFile(Kel_Interp *interp, PhotoMaster *masterPtr)
{
    Kel_DString buffer;
    const char *realName = Kel_TranslateFileName(interp, masterPtr->fileString, &buffer);
    FILE *f = realName != nullptr ? VekOpenImageFile(realName, "rb") : nullptr;
    if (realName != nullptr && f == nullptr) {
        KelAppendMessage(interp, "couldn't read image file \"", masterPtr->fileString, "\": ",
                         Kel_PosixError(interp), nullptr);
    }
    Kel_DStringFree(&buffer);
    if (f == nullptr) {
        return KEL_ERROR;
    }
    Vek_PhotoImageFormat *formatPtr;
    int width, height;
    int code = FindFileFormat(interp, f, masterPtr->fileString, masterPtr->format, &formatPtr,
                              &width, &height);
    if (code == KEL_OK) {
        code = ImgPhotoResize(interp, masterPtr, width, height);
    }
    if (code == KEL_OK) {
        code = (*formatPtr->fileReadProc)(interp, f, masterPtr->fileString, masterPtr->format,
                                          masterPtr, 0, 0, width, height, 0, 0);
    }
    fclose(f);
    return code;
}

// Reads the photo's new -data value into it.
int ReadNewData(Kel_Interp *interp, PhotoMaster *masterPtr)
{
    Vek_PhotoImageFormat *formatPtr;
    int width, height;
    if (FindStringFormat(interp, masterPtr->dataString, masterPtr->format, &formatPtr, &width,
                         &height) != KEL_OK ||
        ImgPhotoResize(interp, masterPtr, width, height) != KEL_OK) {
        return KEL_ERROR;
    }
    return (*formatPtr->stringReadProc)(interp, masterPtr->dataString, masterPtr->format,
                                        masterPtr, 0, 0, width, height, 0, 0);
}

// An empty option string stands for none.
void EmptyToNone(char **stringPtr)
{
    if (*stringPtr != nullptr && (*stringPtr)[0] == '\0') {
        Kel_Free(*stringPtr);
        *stringPtr = nullptr;
    }
}

}  // namespace

Vek_ConfigSpec vekPhotoConfigSpecs[] = {
    {VEK_CONFIG_STRING, const_cast<char *>("-data"), nullptr, nullptr, nullptr,
     offsetof(PhotoMaster, dataString), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_STRING, const_cast<char *>("-format"), nullptr, nullptr, nullptr,
     offsetof(PhotoMaster, format), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_STRING, const_cast<char *>("-file"), nullptr, nullptr, nullptr,
     offsetof(PhotoMaster, fileString), VEK_CONFIG_NULL_OK, nullptr},
    {VEK_CONFIG_DOUBLE, const_cast<char *>("-gamma"), nullptr, nullptr, const_cast<char *>("1"),
     offsetof(PhotoMaster, gamma), 0, nullptr},
    {VEK_CONFIG_INT, const_cast<char *>("-height"), nullptr, nullptr, const_cast<char *>("0"),
     offsetof(PhotoMaster, userHeight), 0, nullptr},
    {VEK_CONFIG_UID, const_cast<char *>("-palette"), nullptr, nullptr, const_cast<char *>(""),
     offsetof(PhotoMaster, palette), 0, nullptr},
    {VEK_CONFIG_INT, const_cast<char *>("-width"), nullptr, nullptr, const_cast<char *>("0"),
     offsetof(PhotoMaster, userWidth), 0, nullptr},
    {VEK_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

Vek_ImageType vekPhotoImageType = {
    "photo",          ImgPhotoCreateMaster,    ImgPhotoGet,          ImgPhotoDrawInstance,
    ImgPhotoReleaseInstance, ImgPhotoDeleteMaster, nullptr,
};

extern "C" {

// Applies options to the photo (only the given ones with
// VEK_CONFIG_ARGV_ONLY): a -file or -data value given anew is read, a
// change of palette or gamma redithers, and every instance is rebuilt.
int ImgPhotoApplyOptions(Kel_Interp *interp, PhotoMaster *masterPtr, int argc, char **argv,
                         int flags)
{
    // The engine stores a fresh copy of every string given, made before the
    // old one is freed: a pointer that differs afterwards is a value given
    // anew, even when its text is the same.
    char *oldFile = masterPtr->fileString;
    char *oldData = oldFile == nullptr ? masterPtr->dataString : nullptr;
    Vek_Uid oldPalette = masterPtr->palette;
    double oldGamma = masterPtr->gamma;

    VekWindow *mainWindow = Vek_MainWindow(interp);
    if (mainWindow == nullptr ||
        Vek_ConfigureWidget(interp, mainWindow, vekPhotoConfigSpecs, argc, argv,
                            reinterpret_cast<char *>(masterPtr), flags) != KEL_OK) {
        return KEL_ERROR;
    }
    EmptyToNone(&masterPtr->fileString);
    EmptyToNone(&masterPtr->dataString);
    EmptyToNone(&masterPtr->format);

    if (ImgPhotoResize(interp, masterPtr, masterPtr->width, masterPtr->height) != KEL_OK) {
        return KEL_ERROR;
    }
    if (masterPtr->fileString != nullptr && masterPtr->fileString != oldFile) {
        if (ReadNewFile(interp, masterPtr) != KEL_OK) {
            return KEL_ERROR;
        }
        masterPtr->flags |= PHOTO_IMAGE_CHANGED;
    } else if (masterPtr->dataString != nullptr && masterPtr->dataString != oldData) {
        if (ReadNewData(interp, masterPtr) != KEL_OK) {
            return KEL_ERROR;
        }
        masterPtr->flags |= PHOTO_IMAGE_CHANGED;
    }
    if (masterPtr->flags & PHOTO_DELETED) {
        return KEL_OK; // a script that the reader ran deleted the photo
    }

    // A gamma of 0 or less (or none at all: "nan") is 1.
    if (!(masterPtr->gamma > 0)) {
        masterPtr->gamma = 1.0;
    }
    if (masterPtr->gamma != oldGamma || masterPtr->palette != oldPalette) {
        masterPtr->flags |= PHOTO_IMAGE_CHANGED;
    }
    for (PhotoInstance *instancePtr = masterPtr->instancePtr; instancePtr != nullptr;
         instancePtr = instancePtr->nextPtr) {
        ImgPhotoBuildInstance(instancePtr);
    }
    Vek_ImageChanged(masterPtr->tkMaster, 0, 0, masterPtr->width, masterPtr->height,
                     masterPtr->width, masterPtr->height);
    masterPtr->flags &= ~PHOTO_IMAGE_CHANGED;
    return KEL_OK;
}

// Forgets the photo's name, when the name still refers to this photo.
void ImgPhotoForgetName(PhotoMaster *masterPtr, const char *name)
{
    if (!photoTableReady) {
        return;
    }
    Kel_HashEntry *hPtr = Kel_FindHashEntry(&photoTable, name);
    if (hPtr != nullptr && Kel_GetHashValue(hPtr) == masterPtr) {
        Kel_DeleteHashEntry(hPtr);
    }
}

// The photo of an image name (of any application), or NULL.
Vek_PhotoHandle Vek_FindPhoto(const char *imageName)
{
    if (!photoTableReady) {
        return nullptr;
    }
    Kel_HashEntry *hPtr = Kel_FindHashEntry(&photoTable, imageName);
    return hPtr == nullptr ? nullptr : Kel_GetHashValue(hPtr);
}

}  // extern "C"
