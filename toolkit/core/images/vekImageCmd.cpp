// The image command: creates, deletes and describes the named images of an
// application, and lists the registered image types.
#include "vekImageInt.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The counter behind automatic names, shared by every application.
int imageNameCounter = 0;

// Sets the wrong-count message of a subcommand.
int WrongArgs(Kel_Interp *interp, const char *command, const char *usage)
{
    KelAppendMessage(interp, "wrong # args: should be \"", command, usage, nullptr);
    return KEL_ERROR;
}

// The master of a name, or NULL with the "doesn't exist" message.
ImageMaster *FindMaster(Kel_Interp *interp, VekMainWindowInfo *mainInfo, const char *name)
{
    Kel_HashEntry *hPtr = Kel_FindHashEntry(&mainInfo->imageTable, name);
    if (hPtr == nullptr) {
        KelAppendMessage(interp, "image \"", name, "\" doesn't exist", nullptr);
        return nullptr;
    }
    return static_cast<ImageMaster *>(Kel_GetHashValue(hPtr));
}

// The registered type of exactly this name, newest first.
Vek_ImageType *FindType(const char *name)
{
    for (Vek_ImageType *typePtr = VekImageTypeList(); typePtr != nullptr;
         typePtr = typePtr->nextPtr) {
        if (name[0] == typePtr->name[0] && strcmp(name, typePtr->name) == 0) {
            return typePtr;
        }
    }
    return nullptr;
}

// The next automatic name, "image" and the counter's new value; names the
// application already uses are skipped, so an automatic name never replaces
// an existing image.
void NextImageName(VekMainWindowInfo *mainInfo, char *buffer, size_t size)
{
    do {
        imageNameCounter++;
        snprintf(buffer, size, "image%d", imageNameCounter);
    } while (Kel_FindHashEntry(&mainInfo->imageTable, buffer) != nullptr);
}

// image create type ?name? ?option value ...?
//
// Making an image may run scripts (traces of a variable a format reads,
// the procedures of the old type of a name made anew), which may delete
// the image, make it anew or end the application: what the type made is
// then discarded and the creation fails.  The gets of the uses that follow
// may run scripts too; what they do to the image stands, and the image
// command touches nothing of the application after them.
int CreateImage(Kel_Interp *interp, VekMainWindowInfo *mainInfo, int argc, char **argv)
{
    if (argc < 3) {
        return WrongArgs(interp, argv[0], " create type ?name? ?options?\"");
    }
    Vek_ImageType *typePtr = FindType(argv[2]);
    if (typePtr == nullptr) {
        KelAppendMessage(interp, "image type \"", argv[2], "\" doesn't exist", nullptr);
        return KEL_ERROR;
    }
    char autoName[32];
    std::string name;
    int first;
    if (argc >= 4 && argv[3][0] != '-') {
        name = argv[3];
        first = 4;
    } else {
        NextImageName(mainInfo, autoName, sizeof(autoName));
        name = autoName;
        first = 3;
    }

    int isNew;
    Kel_HashEntry *hPtr = Kel_CreateHashEntry(&mainInfo->imageTable, name.c_str(), &isNew);
    ImageMaster *masterPtr;
    if (isNew) {
        masterPtr = static_cast<ImageMaster *>(Kel_Alloc(sizeof(ImageMaster)));
        memset(masterPtr, 0, sizeof(ImageMaster));
        masterPtr->width = 1;
        masterPtr->height = 1;
        masterPtr->tablePtr = &mainInfo->imageTable;
        masterPtr->hPtr = hPtr;
        Kel_SetHashValue(hPtr, masterPtr);
    } else {
        masterPtr = static_cast<ImageMaster *>(Kel_GetHashValue(hPtr));
    }
    Kel_Preserve(masterPtr);
    masterPtr->making++;
    const int deletions = masterPtr->deletions;
    if (!isNew) {
        VekEmptyImageMaster(masterPtr);
    }
    ClientData masterData = nullptr;
    int code = (*typePtr->createProc)(interp, name.data(), argc - first, argv + first, typePtr,
                                      masterPtr, &masterData);
    masterPtr->making--;
    if (code == KEL_OK && (masterPtr->deletions != deletions || masterPtr->detached ||
                           masterPtr->typePtr != nullptr)) {
        (*typePtr->deleteProc)(masterData);
        Kel_SetResult(interp, "image was deleted while it was made", KEL_STATIC);
        code = KEL_ERROR;
    }
    if (code == KEL_OK) {
        masterPtr->typePtr = typePtr;
        masterPtr->masterData = masterData;
        VekInstantiateUses(masterPtr);
        Kel_SetResult(interp, name.c_str(), KEL_VOLATILE);
    } else if (masterPtr->typePtr == nullptr) {
        VekDeleteImageMaster(masterPtr);
    }
    Kel_Release(masterPtr);
    return code;
}

// image delete ?name ...?
//
// A deletion may run scripts (the type's free and delete procedures) that
// end the application, whose images all go with it: the deletion stops
// there.  The main window record outlives the application while it is
// held; its destruction marks it dead at once, and a destruction that
// began before the command cannot end the application until it returns.
int DeleteImages(Kel_Interp *interp, VekWindow *mainWindow, int argc, char **argv)
{
    const bool dyingBefore = (mainWindow->flags & VEK_WIN_DEAD) != 0;
    Kel_Preserve(mainWindow);
    int code = KEL_OK;
    for (int i = 2; i < argc; i++) {
        if (!dyingBefore && (mainWindow->flags & VEK_WIN_DEAD)) {
            break;
        }
        ImageMaster *masterPtr = FindMaster(interp, mainWindow->mainInfo, argv[i]);
        if (masterPtr == nullptr) {
            code = KEL_ERROR;
            break;
        }
        VekDeleteImageMaster(masterPtr);
    }
    Kel_Release(mainWindow);
    return code;
}

// The first word selects the subcommand: any prefix for most, the whole
// word for type and types.
bool IsPrefix(const char *word, const char *name)
{
    size_t length = strlen(word);
    return word[0] == name[0] && strncmp(word, name, length) == 0;
}

}  // namespace

extern "C" {

// The image command of an application (client data: its main window).
int Vek_ImageCmd(ClientData clientData, Kel_Interp *interp, int argc, char *argv[])
{
    VekMainWindowInfo *mainInfo = static_cast<VekWindow *>(clientData)->mainInfo;
    if (argc < 2) {
        return WrongArgs(interp, argv[0], " option ?args?\"");
    }
    const char *option = argv[1];
    if (IsPrefix(option, "create")) {
        return CreateImage(interp, mainInfo, argc, argv);
    }
    if (IsPrefix(option, "delete")) {
        return DeleteImages(interp, static_cast<VekWindow *>(clientData), argc, argv);
    }
    bool height = IsPrefix(option, "height");
    if (height || IsPrefix(option, "width")) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], height ? " height name\"" : " width name\"");
        }
        ImageMaster *masterPtr = FindMaster(interp, mainInfo, argv[2]);
        if (masterPtr == nullptr) {
            return KEL_ERROR;
        }
        char text[16];
        snprintf(text, sizeof(text), "%d", height ? masterPtr->height : masterPtr->width);
        Kel_SetResult(interp, text, KEL_VOLATILE);
        return KEL_OK;
    }
    if (IsPrefix(option, "names")) {
        if (argc != 2) {
            return WrongArgs(interp, argv[0], " names\"");
        }
        Kel_HashSearch search;
        for (Kel_HashEntry *hPtr = Kel_FirstHashEntry(&mainInfo->imageTable, &search);
             hPtr != nullptr; hPtr = Kel_NextHashEntry(&search)) {
            if (KelAppendElement(interp, Kel_GetHashKey(&mainInfo->imageTable, hPtr)) != KEL_OK) {
                return KEL_ERROR;
            }
        }
        return KEL_OK;
    }
    if (strcmp(option, "type") == 0) {
        if (argc != 3) {
            return WrongArgs(interp, argv[0], " type name\"");
        }
        ImageMaster *masterPtr = FindMaster(interp, mainInfo, argv[2]);
        if (masterPtr == nullptr) {
            return KEL_ERROR;
        }
        if (masterPtr->typePtr != nullptr) {
            Kel_SetResult(interp, masterPtr->typePtr->name, KEL_VOLATILE);
        }
        return KEL_OK;
    }
    if (strcmp(option, "types") == 0) {
        if (argc != 2) {
            return WrongArgs(interp, argv[0], " types\"");
        }
        for (Vek_ImageType *typePtr = VekImageTypeList(); typePtr != nullptr;
             typePtr = typePtr->nextPtr) {
            Kel_AppendElement(interp, typePtr->name);
        }
        return KEL_OK;
    }
    KelAppendMessage(interp, "bad option \"", option,
                     "\": must be create, delete, height, names, type, types, or width", nullptr);
    return KEL_ERROR;
}

}  // extern "C"
