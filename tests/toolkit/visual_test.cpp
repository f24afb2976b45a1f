// Visuals and colormaps by name: every form of a visual's name and
// its errors on the one visual this platform has, and colormaps made
// ("new"), shared from other windows and counted until freed.
#include "vekTest.h"

#include "vekResource.h"

#include <string>

// Names are looked up from the fixture's main window, and the answer is compared with the
// display's own default visual, depth and colormap. Listed() is the head of the display's list of
// counted colormaps, the state that Vek_GetColormap, Vek_PreserveColormap and Vek_FreeColormap
// share: null means that nothing is listed, and refCount is the number of frees still owed. The
// name tests expect the list to stay empty; the counting test fills it and must bring it back to
// null before it ends.
class VisualTest : public VekTest {
protected:
    Display *D() { return mainWindow->display; }
    Visual *Default() { return DefaultVisual(D(), 0); }
    VekSharedColormap *Listed() { return mainWindow->vekDisplay->sharedColormaps; }
};

TEST_F(VisualTest, NamesAndTheirErrors)
{
    const int defaultClass = Default()->c_class;
    const std::string classes =
        ": class must be best, directcolor, grayscale, greyscale, pseudocolor, staticcolor, "
        "staticgray, staticgrey, truecolor, or default";
    const std::string noVisual = "couldn't find an appropriate visual";
    // The expected error depends on the class the default visual reports. If that is TrueColor,
    // named(TrueColor) is empty and the default visual must come back, while named(PseudoColor) is
    // the "couldn't find" message.
    auto named = [&](int visualClass) { return visualClass == defaultClass ? "" : noVisual; };
    // A class name may be cut to a unique beginning: "de" fits only default, but "d" also fits
    // directcolor and is refused. What follows the name is read as a depth, so "grey scale" fails
    // on the integer "scale" and not on the name.
    struct Case {
        std::string text;
        std::string error; // empty: the default visual
    } cases[] = {
        {"", ""},
        {"default", ""},
        {"de", ""},
        {"d", "unknown or ambiguous visual name \"d\"" + classes},
        {"defaults", "unknown or ambiguous visual name \"defaults\"" + classes},
        {"best", ""},
        {"b", ""},
        {"best 8", ""},
        {"best  32", ""},
        {"best8", ""},
        {"best x", "expected integer but got \"x\""},
        {"truecolor", named(TrueColor)},
        {"t 24", named(TrueColor)},
        {"pseudocolor", named(PseudoColor)},
        {"p", named(PseudoColor)},
        {"directcolor", noVisual},
        {"di", noVisual},
        {"static", "unknown or ambiguous visual name \"static\"" + classes},
        {"staticc", named(StaticColor)},
        {"staticgrey", noVisual},
        {"gre", noVisual},
        {"gra", noVisual},
        {"grey scale", "expected integer but got \"scale\""},
        {"Best", "unknown or ambiguous visual name \"Best\"" + classes},
        {"0", ""},
        {"0x0", ""},
        {"7", noVisual},
        {"12x", "bad X identifier for visual: 12x\""},
        {".", ""},
        {".nosuch", "bad window path name \".nosuch\""},
    };
    for (const Case &c : cases) {
        // Clears the message of the case before, so that the text compared below comes from this
        // lookup.
        Kel_ResetResult(interp);
        // Neither -1 nor 12345 is an answer the checks below accept, so a lookup that leaves depth
        // or colormap unwritten fails.
        int depth = -1;
        Colormap colormap = 12345;
        // The lookup takes writable characters, so it gets a copy and the table's text stays
        // intact for the failure messages.
        std::string text = c.text;
        Visual *visual = Vek_GetVisual(interp, mainWindow, text.data(), &depth, &colormap);
        if (!c.error.empty()) {
            EXPECT_EQ(visual, nullptr) << c.text;
            EXPECT_EQ(interp->result, c.error) << c.text;
            continue;
        }
        EXPECT_EQ(visual, Default()) << c.text << ": " << interp->result;
        EXPECT_EQ(depth, DefaultDepth(D(), 0)) << c.text;
        EXPECT_EQ(colormap, DefaultColormap(D(), 0)) << c.text;
    }
    EXPECT_EQ(Listed(), nullptr) << "the default colormap is never listed";
    int depth;
    char best[] = "best";
    // The colormap pointer may be null when only the visual and depth are wanted.
    EXPECT_EQ(Vek_GetVisual(interp, mainWindow, best, &depth, nullptr), Default());
}

// Follows one colormap's count: "new" makes it 1, the lookup by path 2, the visual lookup that
// also asks for the colormap 3, and the preserve 4. Three frees bring it back to 1 and the last
// one takes it off the list.
TEST_F(VisualTest, NewColormapsAreCountedUntilFreed)
{
    char fresh[] = "new";
    Colormap made = Vek_GetColormap(interp, mainWindow, fresh);
    ASSERT_NE(made, None);
    ASSERT_NE(Listed(), nullptr);
    EXPECT_EQ(Listed()->colormap, made);
    EXPECT_EQ(Listed()->refCount, 1);
    EXPECT_EQ(Listed()->shareable, 0) << "a colormap asked for as new is not shared";
    EXPECT_EQ(Listed()->visual, Vek_Visual(mainWindow));

    // A window given that colormap shares it with whoever names the window.
    VekWindow *holder = Create(".holder");
    // Giving the colormap to a window adds no reference: the count of 2 checked below is the first
    // request plus the lookup by path.
    Vek_SetWindowColormap(holder, made);
    char path[] = ".holder";
    EXPECT_EQ(Vek_GetColormap(interp, mainWindow, path), made);
    EXPECT_EQ(Listed()->refCount, 2);
    int depth;
    Colormap viaVisual = None;
    EXPECT_EQ(Vek_GetVisual(interp, mainWindow, path, &depth, &viaVisual), Vek_Visual(holder));
    EXPECT_EQ(viaVisual, made);
    EXPECT_EQ(Listed()->refCount, 3);
    Vek_PreserveColormap(D(), made);
    EXPECT_EQ(Listed()->refCount, 4);
    for (int i = 0; i < 3; i++) {
        Vek_FreeColormap(D(), made);
    }
    ASSERT_NE(Listed(), nullptr);
    EXPECT_EQ(Listed()->refCount, 1);
    // The holder goes back to the default colormap before the last reference is given up, so no
    // window is left with a freed colormap.
    Vek_SetWindowColormap(holder, DefaultColormap(D(), 0));
    Vek_FreeColormap(D(), made);
    EXPECT_EQ(Listed(), nullptr);

    // A colormap not in the list is left alone.
    Vek_PreserveColormap(D(), DefaultColormap(D(), 0));
    Vek_FreeColormap(D(), DefaultColormap(D(), 0));
    EXPECT_EQ(Listed(), nullptr);
    XColor color = {};
    EXPECT_TRUE(XAllocColor(D(), DefaultColormap(D(), 0), &color)) << "still usable";
}

TEST_F(VisualTest, ColormapsOfOtherWindowsMustFit)
{
    // The copy has the same contents as the default visual but another address, and that alone
    // makes the colormap unfit to share.
    Visual other = *Default();
    VekWindow *strange = Create(".strange");
    Vek_SetWindowVisual(strange, &other, Vek_Depth(mainWindow), Vek_Colormap(mainWindow));
    char path[] = ".strange";
    EXPECT_EQ(Vek_GetColormap(interp, mainWindow, path), None);
    EXPECT_STREQ(interp->result, "can't use colormap for .strange: incompatible visuals");
    Kel_ResetResult(interp);
    char missing[] = ".missing";
    EXPECT_EQ(Vek_GetColormap(interp, mainWindow, missing), None);
    EXPECT_STREQ(interp->result, "bad window path name \".missing\"");
    Kel_ResetResult(interp);
    char self[] = ".";
    EXPECT_EQ(Vek_GetColormap(interp, mainWindow, self), Vek_Colormap(mainWindow));
    // The visual given to this window lives on the test's stack, so the window has to go before
    // the function returns.
    Vek_DestroyWindow(strange);
}

using VisualDeathTest = VisualTest;

// EXPECT_DEATH runs its statement in a child process, so the panic doesn't end the test run, and
// it matches the message against what the child wrote to stderr. GoogleTest runs suites whose
// names end in DeathTest before the others.
TEST_F(VisualDeathTest, UnknownDisplaysPanic)
{
    Display stranger = {};
    EXPECT_DEATH(Vek_FreeColormap(&stranger, None), "unknown display passed to Vek_FreeColormap");
    EXPECT_DEATH(Vek_PreserveColormap(&stranger, None),
                 "unknown display passed to Vek_PreserveColormap");
}
