// The image registry: the process-wide list of image types, the named images
// (masters) of each application, the uses of an image by widgets, and the
// change calls by which a type tells every use that its picture changed.
//
// A master is kept alive (Kel_Preserve) while the registry walks its uses,
// since a change procedure may free its own use and with it a master that
// has lost its type; masters are freed through Kel_EventuallyFree.  A walk
// lists the uses first and holds each: a change procedure may run scripts
// that end any use (Vek_FreeImage clears its change procedure and frees it
// through Kel_EventuallyFree), and an ended use is passed over.
#include "vekImageInt.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The master's uses, each held until ReleaseUses.
std::vector<Vek_Image *> HoldUses(ImageMaster *masterPtr)
{
    std::vector<Vek_Image *> uses;
    for (Vek_Image *use = masterPtr->instancePtr; use != nullptr; use = use->nextPtr) {
        Kel_Preserve(use);
        uses.push_back(use);
    }
    return uses;
}

void ReleaseUses(const std::vector<Vek_Image *> &uses)
{
    for (Vek_Image *use : uses) {
        Kel_Release(use);
    }
}

Vek_ImageType *imageTypeList = nullptr;

// The application of an interpreter, or NULL when it has none (any more).
VekMainWindowInfo *ApplicationOf(Kel_Interp *interp)
{
    for (VekMainWindowInfo *info = vekMainWindowList; info != nullptr; info = info->next) {
        if (info->interp == interp) {
            return info;
        }
    }
    return nullptr;
}

// Removes a master that has neither a type nor a use from its table and
// frees it (at once, or when the last walk over it ends).  A master being
// made stays: its creation ends that.
void ForgetMasterIfUnused(ImageMaster *masterPtr)
{
    if (masterPtr->typePtr != nullptr || masterPtr->instancePtr != nullptr ||
        masterPtr->hPtr == nullptr || masterPtr->making > 0 || masterPtr->detached) {
        return;
    }
    Kel_DeleteHashEntry(masterPtr->hPtr);
    masterPtr->hPtr = nullptr;
    Kel_EventuallyFree(masterPtr, KEL_DYNAMIC);
}

// Frees a detached master with the table that holds its name.
void FreeDetachedMaster(char *block)
{
    auto *masterPtr = reinterpret_cast<ImageMaster *>(block);
    Kel_DeleteHashTable(masterPtr->tablePtr);
    Kel_Free(masterPtr->tablePtr);
    Kel_Free(masterPtr);
}

// The application ends while the master is being made: its name moves to
// a table of its own, so that the creation and the type still find it,
// and the record goes once the creation lets go of it.
void DetachMaster(ImageMaster *masterPtr)
{
    auto *table = static_cast<Kel_HashTable *>(Kel_Alloc(sizeof(Kel_HashTable)));
    Kel_InitHashTable(table, KEL_STRING_KEYS);
    int isNew;
    Kel_HashEntry *hPtr = Kel_CreateHashEntry(table, Vek_NameOfImage(masterPtr), &isNew);
    Kel_SetHashValue(hPtr, masterPtr);
    Kel_DeleteHashEntry(masterPtr->hPtr);
    masterPtr->tablePtr = table;
    masterPtr->hPtr = hPtr;
    masterPtr->detached = 1;
    masterPtr->deletions++;
    Kel_EventuallyFree(masterPtr, FreeDetachedMaster);
}

}  // namespace

extern "C" {

Vek_ImageType *VekImageTypeList(void)
{
    return imageTypeList;
}

int VekImageSizeFits(unsigned long long width, unsigned long long height)
{
    return width <= VEK_IMAGE_MAX_SIDE && height <= VEK_IMAGE_MAX_SIDE &&
           width * height <= VEK_IMAGE_MAX_PIXELS;
}

int VekCheckImageSize(Kel_Interp *interp, unsigned long long width, unsigned long long height)
{
    if (VekImageSizeFits(width, height)) {
        return KEL_OK;
    }
    char message[160];
    snprintf(message, sizeof(message),
             "image of %llu x %llu pixels is too large: the limit is %llu pixels a side and %llu "
             "pixels in all",
             width, height, VEK_IMAGE_MAX_SIDE, VEK_IMAGE_MAX_PIXELS);
    Kel_SetResult(interp, message, KEL_VOLATILE);
    return KEL_ERROR;
}

// Takes the master's type away: frees every use's instance and tells the
// use that the whole picture changed (at the unchanged size), then frees the
// type's master data.  The type is cleared first, so whatever the type's
// procedures trigger sees the image as gone.  The uses stay linked.
void VekEmptyImageMaster(ImageMaster *masterPtr)
{
    Vek_ImageType *typePtr = masterPtr->typePtr;
    if (typePtr == nullptr) {
        return;
    }
    masterPtr->typePtr = nullptr;
    Kel_Preserve(masterPtr);
    std::vector<Vek_Image *> uses = HoldUses(masterPtr);
    for (Vek_Image *use : uses) {
        if (use->instanceData != nullptr) {
            ClientData instanceData = use->instanceData;
            use->instanceData = nullptr;
            (*typePtr->freeProc)(instanceData, use->display);
        }
        if (use->changeProc != nullptr) {
            (*use->changeProc)(use->widgetClientData, 0, 0, masterPtr->width,
                               masterPtr->height, masterPtr->width, masterPtr->height);
        }
    }
    ReleaseUses(uses);
    (*typePtr->deleteProc)(masterPtr->masterData);
    masterPtr->masterData = nullptr;
    Kel_Release(masterPtr);
}

void VekDeleteImageMaster(ImageMaster *masterPtr)
{
    masterPtr->deletions++;
    Kel_Preserve(masterPtr);
    VekEmptyImageMaster(masterPtr);
    ForgetMasterIfUnused(masterPtr);
    Kel_Release(masterPtr);
}

// Registers an image type: a copy of the record and of its name goes to the
// head of the list, so that it hides any older type of the same name.
void Vek_CreateImageType(Vek_ImageType *typePtr)
{
    auto *copy = static_cast<Vek_ImageType *>(Kel_Alloc(sizeof(Vek_ImageType)));
    *copy = *typePtr;
    size_t length = strlen(typePtr->name) + 1;
    auto *name = static_cast<char *>(Kel_Alloc(length));
    memcpy(name, typePtr->name, length);
    copy->name = name;
    copy->nextPtr = imageTypeList;
    imageTypeList = copy;
}

// A new use of the named image by a widget in window, or NULL with a
// message when the application has no such image.
Vek_Image *Vek_GetImage(Kel_Interp *interp, VekWindow *window, const char *name,
                        Vek_ImageChangedProc *changeProc, ClientData clientData)
{
    Kel_HashEntry *hPtr = Kel_FindHashEntry(&window->mainInfo->imageTable, name);
    auto *masterPtr = hPtr == nullptr ? nullptr : static_cast<ImageMaster *>(Kel_GetHashValue(hPtr));
    if (masterPtr == nullptr || masterPtr->typePtr == nullptr) {
        KelAppendMessage(interp, "image \"", name, "\" doesn't exist", nullptr);
        return nullptr;
    }
    auto *use = static_cast<Vek_Image *>(Kel_Alloc(sizeof(Vek_Image)));
    use->window = window;
    use->display = window->display;
    use->master = masterPtr;
    use->instanceData = (*masterPtr->typePtr->getProc)(window, masterPtr->masterData);
    use->changeProc = changeProc;
    use->widgetClientData = clientData;
    use->nextPtr = masterPtr->instancePtr;
    masterPtr->instancePtr = use;
    return use;
}

// Ends a use.  The last use of a deleted image takes the image with it.
// A walk over the master's uses may still hold the record: it is marked
// ended (no change procedure) and freed when the walk lets go.
void Vek_FreeImage(Vek_Image *image)
{
    ImageMaster *masterPtr = image->master;
    for (Vek_Image **link = &masterPtr->instancePtr; *link != nullptr; link = &(*link)->nextPtr) {
        if (*link == image) {
            *link = image->nextPtr;
            break;
        }
    }
    image->changeProc = nullptr;
    // While the image is being emptied (no type), the walk that empties it
    // frees the instance.
    if (masterPtr->typePtr != nullptr && image->instanceData != nullptr) {
        ClientData instanceData = image->instanceData;
        image->instanceData = nullptr;
        (*masterPtr->typePtr->freeProc)(instanceData, image->display);
    }
    Kel_EventuallyFree(image, KEL_DYNAMIC);
    ForgetMasterIfUnused(masterPtr);
}

// Draws an area of the image into drawable, cut to the image's size; a
// negative corner moves the drawable position with it.
void Vek_RedrawImage(Vek_Image *image, int imageX, int imageY, int width, int height,
                     Drawable drawable, int drawableX, int drawableY)
{
    ImageMaster *masterPtr = image->master;
    if (masterPtr->typePtr == nullptr) {
        return;
    }
    if (imageX < 0) {
        width += imageX;
        drawableX -= imageX;
        imageX = 0;
    }
    if (imageY < 0) {
        height += imageY;
        drawableY -= imageY;
        imageY = 0;
    }
    if (imageX + width > masterPtr->width) {
        width = masterPtr->width - imageX;
    }
    if (imageY + height > masterPtr->height) {
        height = masterPtr->height - imageY;
    }
    (*masterPtr->typePtr->displayProc)(image->instanceData, image->display, drawable, imageX,
                                       imageY, width, height, drawableX, drawableY);
}

// The image's current size.
void Vek_SizeOfImage(Vek_Image *image, int *widthPtr, int *heightPtr)
{
    *widthPtr = image->master->width;
    *heightPtr = image->master->height;
}

// A type reports a changed area and the image's (new) size: every use is
// told, newest first.
void Vek_ImageChanged(Vek_ImageMaster master, int x, int y, int width, int height,
                      int imageWidth, int imageHeight)
{
    master->width = imageWidth;
    master->height = imageHeight;
    Kel_Preserve(master);
    std::vector<Vek_Image *> uses = HoldUses(master);
    for (Vek_Image *use : uses) {
        if (use->changeProc != nullptr) {
            (*use->changeProc)(use->widgetClientData, x, y, width, height, imageWidth,
                               imageHeight);
        }
    }
    ReleaseUses(uses);
    Kel_Release(master);
}

// The image's name (its key in the application's table).
const char *Vek_NameOfImage(Vek_ImageMaster master)
{
    return Kel_GetHashKey(master->tablePtr, master->hPtr);
}

// Deletes the named image of the interpreter's application; a missing
// application or name does nothing.  The application is the one whose
// interpreter this is, so the call does not depend on which commands the
// interpreter still has.
void Vek_DeleteImage(Kel_Interp *interp, const char *name)
{
    VekMainWindowInfo *mainInfo = ApplicationOf(interp);
    if (mainInfo == nullptr) {
        return;
    }
    Kel_HashEntry *hPtr = Kel_FindHashEntry(&mainInfo->imageTable, name);
    if (hPtr != nullptr) {
        VekDeleteImageMaster(static_cast<ImageMaster *>(Kel_GetHashValue(hPtr)));
    }
}

// Deletes every image of a dying application, then its image table; those
// being made are left to their creation.  Every widget has freed its uses
// by then.
void VekDeleteAllImages(VekMainWindowInfo *mainInfo)
{
    Kel_HashSearch search;
    for (Kel_HashEntry *hPtr = Kel_FirstHashEntry(&mainInfo->imageTable, &search);
         hPtr != nullptr; hPtr = Kel_NextHashEntry(&search)) {
        auto *masterPtr = static_cast<ImageMaster *>(Kel_GetHashValue(hPtr));
        if (masterPtr->making > 0) {
            DetachMaster(masterPtr);
        } else {
            VekDeleteImageMaster(masterPtr);
        }
    }
    Kel_DeleteHashTable(&mainInfo->imageTable);
}

}  // extern "C"
