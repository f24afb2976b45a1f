// The image registry with an image type of the test's own, which logs every
// call the registry makes: automatic names, re-creation and deletion of
// images that widgets use, the change calls, clipping of redraws, failing
// creation, and the images of a dying application.
#include "vekTest.h"

#include "vekImageInt.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The type's procedures and Changed all append here, so the order of entries shows how the
// registry interleaves them. SetUp and Calls empty it.
std::vector<std::string> calls;

std::string Join(int argc, char **argv)
{
    std::string text;
    for (int i = 0; i < argc; i++) {
        if (i > 0) {
            text += ' ';
        }
        text += argv[i];
    }
    return text;
}

// One per image created. TestCreate allocates it, the registry hands it back as master data, and
// TestDelete frees it.
struct TestMaster {
    std::string name;
    Vek_ImageMaster master;
};

// Creation logs its name and words; a word "-fail" makes it fail, "-size"
// w h reports that size.
int TestCreate(Kel_Interp *interp, char *name, int argc, char **argv, Vek_ImageType *,
               Vek_ImageMaster master, ClientData *masterDataPtr)
{
    // Logged before the words are examined, so a creation that fails leaves an entry too.
    calls.push_back("create " + std::string(name) + " {" + Join(argc, argv) + "}");
    for (int i = 0; i < argc; i++) {
        if (std::string(argv[i]) == "-fail") {
            // Failure returns before anything is allocated or stored in masterDataPtr, so there is
            // nothing for a delete call to free.
            Kel_SetResult(interp, "creation failed", KEL_STATIC);
            return KEL_ERROR;
        }
    }
    auto *data = new TestMaster{name, master};
    *masterDataPtr = data;
    // The bound requires two words after "-size"; with fewer the option is ignored. The size is
    // reported with an empty changed area, which is why re-creating a used image logs "changed w 0
    // 0 0 0 5 6".
    for (int i = 0; i + 2 < argc; i++) {
        if (std::string(argv[i]) == "-size") {
            Vek_ImageChanged(master, 0, 0, 0, 0, atoi(argv[i + 1]), atoi(argv[i + 2]));
        }
    }
    return KEL_OK;
}

// Counted up before use, so the first instance of a test is 1. The expected logs name instances by
// these numbers.
int instanceCounter = 0;

// The instance data is the number itself, not a pointer, so TestFree has nothing to release and
// only logs it.
ClientData TestGet(VekWindow *window, ClientData masterData)
{
    auto *data = static_cast<TestMaster *>(masterData);
    int id = ++instanceCounter;
    calls.push_back("get " + data->name + " " + window->pathName + " " + std::to_string(id));
    return reinterpret_cast<ClientData>(static_cast<intptr_t>(id));
}

void TestDisplay(ClientData instance, Display *, Drawable, int imageX, int imageY, int width,
                 int height, int drawableX, int drawableY)
{
    // The display and drawable are not looked at, so tests can redraw to None. What is logged is
    // the area after the registry has cut it.
    calls.push_back("display " + std::to_string(reinterpret_cast<intptr_t>(instance)) + " " +
                    std::to_string(imageX) + " " + std::to_string(imageY) + " " +
                    std::to_string(width) + " " + std::to_string(height) + " " +
                    std::to_string(drawableX) + " " + std::to_string(drawableY));
}

void TestFree(ClientData instance, Display *)
{
    calls.push_back("free " + std::to_string(reinterpret_cast<intptr_t>(instance)));
}

void TestDelete(ClientData masterData)
{
    auto *data = static_cast<TestMaster *>(masterData);
    calls.push_back("delete " + data->name);
    delete data;
}

// A widget's change procedure: logs its tag and the seven values.
void Changed(ClientData clientData, int x, int y, int width, int height, int imageWidth,
             int imageHeight)
{
    // The client data is read as a C string, so uses pass a literal as their tag. The one call
    // with a null tag is a Vek_GetImage that has to fail.
    calls.push_back(std::string("changed ") + static_cast<const char *>(clientData) + " " +
                    std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
                    " " + std::to_string(height) + " " + std::to_string(imageWidth) + " " +
                    std::to_string(imageHeight));
}

class ImageTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        // The type is registered once for the process and outlives the single test, so both the
        // flag and the type are static.
        static bool registered = false;
        if (!registered) {
            static Vek_ImageType type = {"test",   TestCreate, TestGet, TestDisplay,
                                         TestFree, TestDelete, nullptr};
            Vek_CreateImageType(&type);
            registered = true;
        }
        // Cleared for every test, since expected entries such as "free 1" count instances from the
        // start of the test.
        calls.clear();
        instanceCounter = 0;
    }

    // Evaluates a script; the result, prefixed with "error: " on failure.
    std::string Eval(const std::string &script)
    {
        int code = Kel_Eval(interp, script.c_str());
        // The result is copied into a string here, so it survives the next script run in the same
        // interpreter.
        return (code == KEL_OK ? "" : "error: ") + std::string(interp->result);
    }

    // The calls logged since the last look.
    std::vector<std::string> Calls()
    {
        // The swap hands over the entries and empties the log in one step. Tests also call this
        // without using the result, to drop the entries of their preparations.
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};

using Log = std::vector<std::string>;

TEST_F(ImageTest, AutomaticNamesCountOnAndSkipNamesInUse)
{
    std::string first = Eval("image create test");
    ASSERT_EQ(first.rfind("image", 0), 0u) << first;
    // The number is taken from the first name because earlier tests in the process may have moved
    // the counter. If the first is image7, the next is image8, image9 is taken by hand, and the
    // following automatic names are image10 and, in the other application, image11.
    int n = std::stoi(first.substr(5));
    EXPECT_EQ(Eval("image create test"), "image" + std::to_string(n + 1));
    // An image that already has the next name is not replaced.
    std::string taken = "image" + std::to_string(n + 2);
    EXPECT_EQ(Eval("image create test " + taken + " -size 4 5"), taken);
    EXPECT_EQ(Eval("image create test"), "image" + std::to_string(n + 3));
    // Width 4 shows that the image made by hand is still the one behind the name.
    EXPECT_EQ(Eval("image width " + taken), "4");

    // The counter is the process's: another application continues it.
    Kel_Interp *other = Kel_CreateInterp();
    ASSERT_NE(VekCreateMainWindow(other, "PM:0", "other"), nullptr);
    ASSERT_EQ(Kel_Eval(other, "image create test"), KEL_OK);
    EXPECT_EQ(std::string(other->result), "image" + std::to_string(n + 4));
    Vek_DestroyWindow(Vek_MainWindow(other));
    Kel_DeleteInterp(other);
}

TEST_F(ImageTest, CreateTakesNameAndOptions)
{
    EXPECT_EQ(Eval("image create test pic -a 1"), "pic");
    // A fourth word that begins with "-" is the first option.
    std::string automatic = Eval("image create test -foreground red");
    // The name is not among the words given to the type; only the options are.
    EXPECT_EQ(Calls(), (Log{"create pic {-a 1}", "create " + automatic + " {-foreground red}"}));
    EXPECT_EQ(Eval("image type pic"), "test");
    // An image whose type has reported no size is 1 x 1.
    EXPECT_EQ(Eval("image width pic"), "1");
    EXPECT_EQ(Eval("image height pic"), "1");
}

TEST_F(ImageTest, RecreatingAnImageInUseKeepsTheUse)
{
    ASSERT_EQ(Eval("image create test pic -size 3 2"), "pic");
    Vek_Image *use = Vek_GetImage(interp, mainWindow, "pic", Changed, (ClientData) "w");
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->display, mainWindow->display);
    Calls();
    ASSERT_EQ(Eval("image create test pic -size 5 6"), "pic");
    // The old instance goes first and the use is told that the whole old area, 3 x 2, has changed.
    // Only then is the old master deleted and the new one created. The new size is reported during
    // creation, before the use gets instance 2, so a change procedure can run while its image has
    // no instance.
    EXPECT_EQ(Calls(), (Log{"free 1", "changed w 0 0 3 2 3 2", "delete pic",
                            "create pic {-size 5 6}", "changed w 0 0 0 0 5 6", "get pic . 2"}));
    // The widget's Vek_Image pointer stays valid across the re-creation; only the instance data
    // inside it is exchanged.
    EXPECT_EQ(reinterpret_cast<intptr_t>(use->instanceData), 2);
    int width, height;
    Vek_SizeOfImage(use, &width, &height);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 6);
    Vek_FreeImage(use);
    EXPECT_EQ(Calls(), (Log{"free 2"}));
    // Freeing the last use does not remove an image that still has its type.
    EXPECT_EQ(Eval("image names"), "pic");
}

TEST_F(ImageTest, DeletedImageLivesOnWhileUsed)
{
    ASSERT_EQ(Eval("image create test pic -size 7 8"), "pic");
    Vek_Image *a = Vek_GetImage(interp, mainWindow, "pic", Changed, (ClientData) "a");
    Vek_Image *b = Vek_GetImage(interp, mainWindow, "pic", Changed, (ClientData) "b");
    ASSERT_TRUE(a && b);
    Calls();
    EXPECT_EQ(Eval("image delete pic"), "");
    // Newest use first; each is freed, then told.
    EXPECT_EQ(Calls(), (Log{"free 2", "changed b 0 0 7 8 7 8", "free 1", "changed a 0 0 7 8 7 8",
                            "delete pic"}));
    // The two uses keep the entry in the table. It has lost its type, but its last size is kept
    // for them.
    EXPECT_EQ(Eval("image names"), "pic");
    EXPECT_EQ(Eval("image type pic"), "");
    EXPECT_EQ(Eval("image width pic"), "7");
    // The script above left "7" as the result; it is cleared so that the message checked next can
    // only come from Vek_GetImage.
    Kel_ResetResult(interp);
    EXPECT_EQ(Vek_GetImage(interp, mainWindow, "pic", Changed, nullptr), nullptr);
    EXPECT_STREQ(interp->result, "image \"pic\" doesn't exist");
    // Without a type there is no display procedure to call, so this redraw does nothing, as the
    // empty log below confirms.
    Vek_RedrawImage(a, 0, 0, 7, 8, None, 0, 0);
    Vek_FreeImage(a);
    EXPECT_EQ(Eval("image names"), "pic");
    Vek_FreeImage(b);
    // No free entries appear either, because both instances were already freed by the deletion.
    // Freeing the second and last use is what removes the name.
    EXPECT_EQ(Calls(), Log{});
    EXPECT_EQ(Eval("image names"), "");
}

TEST_F(ImageTest, RecreationRevivesADeletedImageForItsUses)
{
    ASSERT_EQ(Eval("image create test pic"), "pic");
    Vek_Image *use = Vek_GetImage(interp, mainWindow, "pic", Changed, (ClientData) "w");
    ASSERT_EQ(Eval("image delete pic"), "");
    Calls();
    ASSERT_EQ(Eval("image create test pic"), "pic");
    // Deletion has already freed instance 1 and told the use, so re-creation only creates the
    // master and gets a new instance. No change is logged because no size is given.
    EXPECT_EQ(Calls(), (Log{"create pic {}", "get pic . 2"}));
    EXPECT_EQ(Eval("image type pic"), "test");
    Vek_FreeImage(use);
    EXPECT_EQ(Calls(), (Log{"free 2"}));
}

TEST_F(ImageTest, DeleteStopsAtTheFirstMissingName)
{
    ASSERT_EQ(Eval("image create test a; image create test b"), "b");
    // An empty list of names is no error.
    EXPECT_EQ(Eval("image delete"), "");
    EXPECT_EQ(Eval("image delete x a"), "error: image \"x\" doesn't exist");
    // The missing name came first, so a was not reached. Sorting makes the check independent of
    // the order in which names are listed.
    EXPECT_EQ(Eval("lsort [image names]"), "a b");
    // Names are handled from left to right and nothing is undone: a is gone although the command
    // fails.
    EXPECT_EQ(Eval("image delete a x"), "error: image \"x\" doesn't exist");
    EXPECT_EQ(Eval("image names"), "b");
    Vek_DeleteImage(interp, "b");
    // Unlike the command, the C call accepts an unknown name without complaint.
    Vek_DeleteImage(interp, "nothing");
    EXPECT_EQ(Eval("image names"), "");
}

TEST_F(ImageTest, FailedCreationLeavesNoImage)
{
    EXPECT_EQ(Eval("image create test pic -fail"), "error: creation failed");
    EXPECT_EQ(Eval("image names"), "");
    // With a use, the name stays without a type.
    ASSERT_EQ(Eval("image create test pic"), "pic");
    Vek_Image *use = Vek_GetImage(interp, mainWindow, "pic", Changed, (ClientData) "w");
    // The old image is taken down before the new one is tried, so failure does not bring it back.
    // The name remains only for the use, and goes when that use is freed.
    EXPECT_EQ(Eval("image create test pic -fail"), "error: creation failed");
    EXPECT_EQ(Eval("image names"), "pic");
    EXPECT_EQ(Eval("image type pic"), "");
    Vek_FreeImage(use);
    EXPECT_EQ(Eval("image names"), "");
}

TEST_F(ImageTest, RedrawIsCutToTheImage)
{
    ASSERT_EQ(Eval("image create test pic -size 10 6"), "pic");
    Vek_Image *use = Vek_GetImage(interp, mainWindow, "pic", Changed, (ClientData) "w");
    Calls();
    Vek_RedrawImage(use, 2, 1, 4, 3, None, 20, 30);
    // Columns -3 to 4 are cut to 0 to 4, so the width is 5 and the target moves right by 3 to 23.
    // Rows -2 to 5 are cut to 0 to 5, giving height 6 and target 30 + 2 = 32.
    Vek_RedrawImage(use, -3, -2, 8, 8, None, 20, 30);
    // Cut at the far edges: 10 - 8 = 2 columns and 6 - 4 = 2 rows remain.
    Vek_RedrawImage(use, 8, 4, 5, 5, None, 0, 0);
    // Wholly outside: the display procedure gets nothing to draw.
    Vek_RedrawImage(use, 12, 0, 3, 3, None, 0, 0);
    // The last call is still made, with width 10 - 12 = -2, so a display procedure has to take a
    // negative size as an empty area.
    EXPECT_EQ(Calls(), (Log{"display 1 2 1 4 3 20 30", "display 1 0 0 5 6 23 32",
                            "display 1 8 4 2 2 0 0", "display 1 12 0 -2 3 0 0"}));
    Vek_FreeImage(use);
}

TEST_F(ImageTest, ChangesReachEveryUseNewestFirst)
{
    ASSERT_EQ(Eval("image create test pic"), "pic");
    Vek_Image *a = Vek_GetImage(interp, mainWindow, "pic", Changed, (ClientData) "a");
    Vek_Image *b = Vek_GetImage(interp, mainWindow, "pic", Changed, (ClientData) "b");
    Calls();
    // Both uses share one master, so a call through a's reaches b as well. The area is passed on
    // as given, and 50 x 60 becomes the image's size.
    Vek_ImageChanged(a->master, 1, 2, 3, 4, 50, 60);
    EXPECT_EQ(Calls(), (Log{"changed b 1 2 3 4 50 60", "changed a 1 2 3 4 50 60"}));
    EXPECT_STREQ(Vek_NameOfImage(a->master), "pic");
    EXPECT_EQ(Eval("image height pic"), "60");
    Vek_FreeImage(a);
    Vek_FreeImage(b);
}

TEST_F(ImageTest, DyingApplicationDeletesItsImages)
{
    Kel_Interp *other = Kel_CreateInterp();
    ASSERT_NE(VekCreateMainWindow(other, "PM:0", "other"), nullptr);
    ASSERT_EQ(Kel_Eval(other, "image create test x; image create test y"), KEL_OK);
    Calls();
    Vek_DestroyWindow(Vek_MainWindow(other));
    // This holds the registry's calls and hides the fixture's event log of the same name. It is
    // sorted because the order in which the two images go is not part of the test. No free entries
    // are expected, as no widget used them.
    Log log = Calls();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"delete x", "delete y"}));
    // The interpreter outlives its application here, but the image command no longer works in it.
    EXPECT_EQ(Kel_Eval(other, "image names"), KEL_ERROR);
    Kel_DeleteInterp(other);
}

TEST_F(ImageTest, TypesListsTheNewestFirst)
{
    // SetUp registers the test type after the built-in ones, which puts it at the front.
    EXPECT_EQ(Eval("image types"), "test photo bitmap");
}

}  // namespace
