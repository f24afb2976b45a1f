// The image registry: the process-wide list of image types, the named images
// (masters) of each application, the uses of an image by widgets, and the
// change calls by which a type tells every use that its picture changed.
//
// An image type's procedures may run scripts, and those may delete or make
// anew any image, end any use and end the application.  Hence:
// - A walk over a master's uses lists them first and holds each (and the
//   master); a use that ended meanwhile has no master and is passed over.
// - Every call of a type's get, display, free and delete runs as a
//   TypeCall on the stack of running calls.  A free of the instance that a
//   running call works on, or a deletion of the master data, waits until
//   that call returns; a master with running calls is not forgotten.
// - Masters and uses are freed through Kel_EventuallyFree.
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

// Frees a detached master with the table that holds its name.
void FreeDetachedMaster(char *block)
{
    auto *masterPtr = reinterpret_cast<ImageMaster *>(block);
    Kel_DeleteHashTable(masterPtr->tablePtr);
    Kel_Free(masterPtr->tablePtr);
    Kel_Free(masterPtr);
}

// Removes a master that has neither a type nor a use from its table and
// frees it (at once, or when the last walk over it ends).  A master being
// made, or one that its type's procedures still run on, stays: the end of
// that forgets it.
void ForgetMasterIfUnused(ImageMaster *masterPtr)
{
    if (masterPtr->typePtr != nullptr || masterPtr->instancePtr != nullptr ||
        masterPtr->hPtr == nullptr || masterPtr->making > 0 || masterPtr->calls > 0) {
        return;
    }
    if (masterPtr->detached) {
        masterPtr->hPtr = nullptr;
        Kel_EventuallyFree(masterPtr, FreeDetachedMaster);
        return;
    }
    Kel_DeleteHashEntry(masterPtr->hPtr);
    masterPtr->hPtr = nullptr;
    Kel_EventuallyFree(masterPtr, KEL_DYNAMIC);
}

// The application ends while the master is being made, used or worked on:
// its name moves to a table of its own, so that the creation, the uses and
// the type still find it, and the record goes once nothing holds it.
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
}

void FreeInstance(ImageMaster *masterPtr, Vek_ImageType *typePtr, ClientData masterData,
                  ClientData instance, Display *display);
void DeleteData(ImageMaster *masterPtr, Vek_ImageType *typePtr, ClientData masterData);

// One call of a type's procedure on a master's data (and, for a display or
// a free, on one instance), from its start to its end: the running calls
// form a stack, innermost first.  While the call runs, the master is held
// and counted busy; a free of its instance or a deletion of its data that
// its scripts ask for is marked on it and done when it ends, the instance
// before the data.
class TypeCall {
public:
    TypeCall(ImageMaster *masterPtr, Vek_ImageType *typePtr, ClientData masterData,
             ClientData instance, Display *display)
        : masterPtr(masterPtr), typePtr(typePtr), masterData(masterData), instance(instance),
          display(display), outer(running)
    {
        Kel_Preserve(masterPtr);
        masterPtr->calls++;
        running = this;
    }

    ~TypeCall()
    {
        running = outer;
        if (freeInstance) {
            FreeInstance(masterPtr, typePtr, masterData, instance, display);
        }
        if (deleteData) {
            DeleteData(masterPtr, typePtr, masterData);
        }
        masterPtr->calls--;
        ForgetMasterIfUnused(masterPtr);
        Kel_Release(masterPtr);
    }

    TypeCall(const TypeCall &) = delete;
    TypeCall &operator=(const TypeCall &) = delete;

    // Whether the master still has the type and data the call runs on.
    bool DataCurrent() const
    {
        return masterPtr->typePtr == typePtr && masterPtr->masterData == masterData;
    }

    // The instance the call made goes once the call ends.
    void FreeWhenDone(ClientData made)
    {
        instance = made;
        freeInstance = true;
    }

    // The innermost running call on the instance, or on the data when
    // instance is NULL; NULL when there is none.
    static TypeCall *Find(Vek_ImageType *typePtr, ClientData masterData, ClientData instance)
    {
        for (TypeCall *call = running; call != nullptr; call = call->outer) {
            if (call->typePtr != typePtr) {
                continue;
            }
            if (instance != nullptr ? call->instance == instance
                                    : call->masterData == masterData) {
                return call;
            }
        }
        return nullptr;
    }

    ImageMaster *const masterPtr;
    Vek_ImageType *const typePtr;
    const ClientData masterData;
    ClientData instance;
    Display *const display;
    bool freeInstance = false;
    bool deleteData = false;

private:
    TypeCall *const outer;
    static TypeCall *running;
};

TypeCall *TypeCall::running = nullptr;

// Frees an instance of the master's data with its type's free procedure,
// or marks the running call on it to free it when it ends.
void FreeInstance(ImageMaster *masterPtr, Vek_ImageType *typePtr, ClientData masterData,
                  ClientData instance, Display *display)
{
    if (TypeCall *call = TypeCall::Find(typePtr, masterData, instance)) {
        call->freeInstance = true;
        return;
    }
    TypeCall call(masterPtr, typePtr, masterData, instance, display);
    (*typePtr->freeProc)(instance, display);
}

// Deletes master data taken from the master with its type's delete
// procedure, or marks the innermost running call on it to delete it when
// it ends (which hands it on to the next call out, if any).
void DeleteData(ImageMaster *masterPtr, Vek_ImageType *typePtr, ClientData masterData)
{
    if (TypeCall *call = TypeCall::Find(typePtr, masterData, nullptr)) {
        call->deleteData = true;
        return;
    }
    TypeCall call(masterPtr, typePtr, masterData, nullptr, nullptr);
    (*typePtr->deleteProc)(masterData);
}

// A new instance of the master's data for a use in window, or NULL when a
// script that the get ran took the data from the master (the instance is
// then freed as the get ends).
ClientData GetInstance(ImageMaster *masterPtr, VekWindow *window)
{
    TypeCall call(masterPtr, masterPtr->typePtr, masterPtr->masterData, nullptr, window->display);
    ClientData instance = (*call.typePtr->getProc)(window, call.masterData);
    if (!call.DataCurrent()) {
        call.FreeWhenDone(instance);
        return nullptr;
    }
    return instance;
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
// type's master data.  The type, the data and every instance are taken
// first, so whatever the type's procedures trigger sees the image as gone,
// and a script that makes the image anew meanwhile gives the uses new
// instances that this emptying leaves alone.  The uses stay linked.
void VekEmptyImageMaster(ImageMaster *masterPtr)
{
    Vek_ImageType *typePtr = masterPtr->typePtr;
    if (typePtr == nullptr) {
        return;
    }
    ClientData masterData = masterPtr->masterData;
    masterPtr->typePtr = nullptr;
    masterPtr->masterData = nullptr;
    Kel_Preserve(masterPtr);
    std::vector<Vek_Image *> uses = HoldUses(masterPtr);
    std::vector<ClientData> instances;
    for (Vek_Image *use : uses) {
        instances.push_back(use->instanceData);
        use->instanceData = nullptr;
    }
    for (size_t i = 0; i < uses.size(); i++) {
        Vek_Image *use = uses[i];
        if (instances[i] != nullptr) {
            FreeInstance(masterPtr, typePtr, masterData, instances[i], use->display);
        }
        if (use->changeProc != nullptr) {
            (*use->changeProc)(use->widgetClientData, 0, 0, masterPtr->width,
                               masterPtr->height, masterPtr->width, masterPtr->height);
        }
    }
    ReleaseUses(uses);
    DeleteData(masterPtr, typePtr, masterData);
    Kel_Release(masterPtr);
}

// Gives every use an instance of the type and data the master has just
// got, in list order.  A get's scripts may end uses (passed over; an
// instance got for a use that ended in its own get is freed) or take the
// type away again (the walk stops: a later type gives the instances).
void VekInstantiateUses(ImageMaster *masterPtr)
{
    Vek_ImageType *typePtr = masterPtr->typePtr;
    ClientData masterData = masterPtr->masterData;
    Kel_Preserve(masterPtr);
    std::vector<Vek_Image *> uses = HoldUses(masterPtr);
    for (Vek_Image *use : uses) {
        if (masterPtr->typePtr != typePtr || masterPtr->masterData != masterData) {
            break;
        }
        if (use->master == nullptr) {
            continue;
        }
        ClientData instance = GetInstance(masterPtr, use->window);
        if (instance == nullptr) {
            continue;
        }
        if (use->master == nullptr) {
            FreeInstance(masterPtr, typePtr, masterData, instance, use->display);
        } else {
            use->instanceData = instance;
        }
    }
    ReleaseUses(uses);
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
// message when the application has no such image.  The use is linked
// before the type's get runs, without change procedure or instance, so
// that no change call reaches the widget before it has the use; a script
// that the get runs and that makes the image anew gives the use its
// instance, and one that deletes the image leaves it without one.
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
    use->instanceData = nullptr;
    use->changeProc = nullptr;
    use->widgetClientData = clientData;
    use->nextPtr = masterPtr->instancePtr;
    masterPtr->instancePtr = use;
    // The get's scripts may destroy the window: a new type's get still
    // reaches it through the use.
    Kel_Preserve(window);
    ClientData instance = GetInstance(masterPtr, window);
    if (instance != nullptr) {
        use->instanceData = instance;
    }
    use->changeProc = changeProc;
    Kel_Release(window);
    return use;
}

// Ends a use: it leaves the list and loses its master, and its instance is
// freed (at once, or when a running call on it ends).  The last use of a
// deleted image takes the image with it.  A walk over the master's uses may
// still hold the record: it is freed when the walk lets go.
void Vek_FreeImage(Vek_Image *image)
{
    ImageMaster *masterPtr = image->master;
    for (Vek_Image **link = &masterPtr->instancePtr; *link != nullptr; link = &(*link)->nextPtr) {
        if (*link == image) {
            *link = image->nextPtr;
            break;
        }
    }
    image->master = nullptr;
    image->changeProc = nullptr;
    Kel_Preserve(masterPtr);
    // A use of an emptied master has no instance: the emptying took it.
    if (image->instanceData != nullptr) {
        ClientData instanceData = image->instanceData;
        image->instanceData = nullptr;
        FreeInstance(masterPtr, masterPtr->typePtr, masterPtr->masterData, instanceData,
                     image->display);
    }
    Kel_EventuallyFree(image, KEL_DYNAMIC);
    ForgetMasterIfUnused(masterPtr);
    Kel_Release(masterPtr);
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
    TypeCall call(masterPtr, masterPtr->typePtr, masterPtr->masterData, image->instanceData,
                  image->display);
    (*call.typePtr->displayProc)(image->instanceData, image->display, drawable, imageX, imageY,
                                 width, height, drawableX, drawableY);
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

// Deletes every image of a dying application, then its image table.  Every
// widget has freed its uses by then; an image that is being made, or that
// a type's procedure still runs on (a get whose use its widget has yet to
// free), is deleted as far as it can be and outlives the table, detached.
void VekDeleteAllImages(VekMainWindowInfo *mainInfo)
{
    Kel_HashSearch search;
    for (Kel_HashEntry *hPtr = Kel_FirstHashEntry(&mainInfo->imageTable, &search);
         hPtr != nullptr; hPtr = Kel_NextHashEntry(&search)) {
        auto *masterPtr = static_cast<ImageMaster *>(Kel_GetHashValue(hPtr));
        Kel_Preserve(masterPtr);
        if (masterPtr->making == 0) {
            VekDeleteImageMaster(masterPtr);
        }
        if (masterPtr->hPtr != nullptr) {
            DetachMaster(masterPtr);
        }
        Kel_Release(masterPtr);
    }
    Kel_DeleteHashTable(&mainInfo->imageTable);
}

}  // extern "C"
