// The image type "test": an image of 30 x 15 pixels (until its command
// says otherwise) drawn as a red frame with both diagonals.  Every call the
// image core makes to the type is logged as one list element appended to a
// global variable ("log" unless -variable names another), so tests can see
// when and how the core gets, displays, frees and deletes images.
#include "vektestPackage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct TestImageMaster {
    Vek_ImageMaster master;
    Kel_Interp *interp;
    int width;
    int height;
    char *imageName;
    char *varName;
    Kel_Command command;  // the image's command; NULL once it is gone
};

struct TestImageInstance {
    TestImageMaster *master;
    XColor *fg;
    GC gc;
};

char *CopyString(const char *text)
{
    size_t length = strlen(text) + 1;
    auto *copy = static_cast<char *>(Kel_Alloc(length));
    memcpy(copy, text, length);
    return copy;
}

// Appends "NAME what" to the master's log variable as one list element.
void Log(TestImageMaster *master, const std::string &what)
{
    std::string entry = std::string(master->imageName) + " " + what;
    Kel_SetVar(master->interp, master->varName, entry.c_str(),
               KEL_GLOBAL_ONLY | KEL_APPEND_VALUE | KEL_LIST_ELEMENT);
}

// The image's command is gone (the image deleted it, or a script did).
void TestImageCmdDeleted(ClientData clientData)
{
    static_cast<TestImageMaster *>(clientData)->command = nullptr;
}

// imageName changed x y width height imageWidth imageHeight
int TestImageCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv)
{
    auto *master = static_cast<TestImageMaster *>(clientData);
    if (argc < 2) {
        Kel_AppendResult(interp, "wrong # args: should be \"", argv[0], "option ?arg arg ...?",
                         nullptr);
        return KEL_ERROR;
    }
    if (strcmp(argv[1], "changed") != 0) {
        Kel_AppendResult(interp, "bad option \"", argv[1], "\": must be changed", nullptr);
        return KEL_ERROR;
    }
    if (argc != 8) {
        Kel_AppendResult(interp, "wrong # args: should be \"", argv[0],
                         " changed x y width height imageWidth imageHeight", nullptr);
        return KEL_ERROR;
    }
    int x, y, width, height;
    if (Kel_GetInt(interp, argv[2], &x) != KEL_OK || Kel_GetInt(interp, argv[3], &y) != KEL_OK ||
        Kel_GetInt(interp, argv[4], &width) != KEL_OK ||
        Kel_GetInt(interp, argv[5], &height) != KEL_OK ||
        Kel_GetInt(interp, argv[6], &master->width) != KEL_OK ||
        Kel_GetInt(interp, argv[7], &master->height) != KEL_OK) {
        return KEL_ERROR;
    }
    Vek_ImageChanged(master->master, x, y, width, height, master->width, master->height);
    return KEL_OK;
}

// image create test ?name? ?-variable name?
int TestImageCreate(Kel_Interp *interp, char *name, int argc, char **argv, Vek_ImageType *,
                    Vek_ImageMaster imageMaster, ClientData *clientDataPtr)
{
    const char *varName = "log";
    for (int i = 0; i < argc; i += 2) {
        if (strcmp(argv[i], "-variable") != 0) {
            Kel_AppendResult(interp, "bad option name \"", argv[i], "\"", nullptr);
            return KEL_ERROR;
        }
        if (i + 1 >= argc) {
            Kel_AppendResult(interp, "no value given for \"", argv[i], "\" option", nullptr);
            return KEL_ERROR;
        }
        varName = argv[i + 1];
    }
    auto *master = static_cast<TestImageMaster *>(Kel_Alloc(sizeof(TestImageMaster)));
    master->master = imageMaster;
    master->interp = interp;
    master->width = 30;
    master->height = 15;
    master->imageName = CopyString(name);
    master->varName = CopyString(varName);
    master->command = Kel_CreateCommand(interp, name, TestImageCmd, master, TestImageCmdDeleted);
    *clientDataPtr = master;
    Vek_ImageChanged(imageMaster, 0, 0, 30, 15, 30, 15);
    return KEL_OK;
}

// A use of the image in a window: its red and a GC that draws it.  The
// log's traces may destroy the window: the instance is made first.
ClientData TestImageGet(VekWindow *window, ClientData clientData)
{
    auto *master = static_cast<TestImageMaster *>(clientData);
    auto *instance = static_cast<TestImageInstance *>(Kel_Alloc(sizeof(TestImageInstance)));
    instance->master = master;
    instance->fg = Vek_GetColor(master->interp, window, Vek_GetUid("#ff0000"));
    XGCValues values = {};
    values.foreground = instance->fg->pixel;
    instance->gc = Vek_GetGC(window, GCForeground, &values);
    Log(master, "get");
    return instance;
}

// The outline and the diagonals of a width x height image at (drawableX, drawableY).
void Draw(TestImageInstance *instance, Display *display, Drawable drawable, int width,
          int height, int drawableX, int drawableY)
{
    GC gc = instance->gc;
    XDrawRectangle(display, drawable, gc, drawableX, drawableY, static_cast<unsigned>(width - 1),
                   static_cast<unsigned>(height - 1));
    XDrawLine(display, drawable, gc, drawableX, drawableY, drawableX + width - 1,
              drawableY + height - 1);
    XDrawLine(display, drawable, gc, drawableX, drawableY + height - 1, drawableX + width - 1,
              drawableY);
}

// Draws the part of the image asked for, cut to the image: its outline and
// both diagonals.  The log's traces may free the instance: it is written
// after the drawing.
void TestImageDisplay(ClientData clientData, Display *display, Drawable drawable, int imageX,
                      int imageY, int width, int height, int drawableX, int drawableY)
{
    auto *instance = static_cast<TestImageInstance *>(clientData);
    TestImageMaster *master = instance->master;
    char text[200];
    snprintf(text, sizeof(text), "display %d %d %d %d %d %d", imageX, imageY, width, height,
             drawableX, drawableY);
    width = std::min(width, master->width - imageX);
    height = std::min(height, master->height - imageY);
    if (width > 0 && height > 0) {
        Draw(instance, display, drawable, width, height, drawableX, drawableY);
    }
    Log(master, text);
}

void TestImageFree(ClientData clientData, Display *display)
{
    auto *instance = static_cast<TestImageInstance *>(clientData);
    Log(instance->master, "free");
    Vek_FreeColor(instance->fg);
    Vek_FreeGC(display, instance->gc);
    Kel_Free(instance);
}

// The image is deleted: so is its command.
void TestImageDelete(ClientData clientData)
{
    auto *master = static_cast<TestImageMaster *>(clientData);
    Log(master, "delete");
    // By its token: a command of the image's name may be another image's
    // by now (made by a script the log's traces ran).
    if (master->command != nullptr) {
        Kel_DeleteCommand(master->interp, Kel_GetCommandName(master->interp, master->command));
    }
    Kel_Free(master->imageName);
    Kel_Free(master->varName);
    Kel_Free(master);
}

}  // namespace

extern "C" {

Vek_ImageType vekTestImageType = {
    "test", TestImageCreate, TestImageGet, TestImageDisplay, TestImageFree, TestImageDelete,
    nullptr,
};

}  // extern "C"
