// The canvas's C interface for item types: the registry with
// Vek_CreateItemType, the utility procedures, the "-tags" option's
// procedures, and the pending redraw box.
#include "vekTest.h"

#include "vekCanvas.h"
#include "vekCanvasTestItem.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The names of the registered types, head first.
std::vector<std::string> TypeNames()
{
    std::vector<std::string> names;
    for (Vek_ItemType *type = Vek_GetItemTypes(); type != nullptr; type = type->nextType) {
        names.push_back(type->name);
    }
    return names;
}

}  // namespace

class CanvasInterface : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        VekCanvasTestItemInit();
        ASSERT_EQ(Kel_Eval(interp, "canvas .c"), KEL_OK) << interp->result;
        canvas = static_cast<VekCanvas *>(Command(".c"));
        Kel_ResetResult(interp);
    }

    // The client data of a command: the canvas record of a widget command.
    ClientData Command(const char *name)
    {
        Kel_CommandInfo info;
        EXPECT_TRUE(Kel_GetCommandInfo(interp, name, &info));
        return info.clientData;
    }

    std::string Eval(const std::string &script)
    {
        EXPECT_EQ(Kel_Eval(interp, script.c_str()), KEL_OK) << script << ": " << interp->result;
        return interp->result;
    }

    VekCanvas *canvas = nullptr;
};

TEST_F(CanvasInterface, RegistryKeepsTheBuiltInOrderAndReplacesByName)
{
    std::vector<std::string> names = TypeNames();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "testbox");
    EXPECT_EQ(names.back(), "window");
    // The built-in types follow in their documented order.
    const std::vector<std::string> documented = {"rectangle", "text", "line", "polygon", "image",
                                                 "oval",      "bitmap", "arc", "window"};
    auto next = documented.begin();
    for (size_t i = 1; i < names.size(); i++) {
        next = std::find(next, documented.end(), names[i]);
        ASSERT_NE(next, documented.end()) << names[i] << " out of order";
    }

    // A type named like a built-in one shadows it for every canvas; items
    // already made keep the record they were made with.
    Eval(".c create image 1 1");
    static Vek_ItemType replacement;
    Vek_ItemType *testbox = Vek_GetItemTypes();
    replacement = *testbox;
    replacement.name = "image";
    Vek_CreateItemType(&replacement);
    names = TypeNames();
    EXPECT_EQ(names[0], "image");
    EXPECT_EQ(std::count(names.begin(), names.end(), "image"), 1);
    EXPECT_EQ(Eval(".c type 1"), "image");
    EXPECT_EQ(VekCanvasFindId(canvas, 1)->itemType, &vekImageType);
    EXPECT_EQ(Eval(".c create ima 0 0 5 5 -fill red"), "2");
    EXPECT_EQ(VekCanvasFindId(canvas, 2)->itemType, &replacement);
    Vek_CreateItemType(&vekImageType); // back to the built-in one
    EXPECT_EQ(Vek_GetItemTypes(), &vekImageType);
}

TEST_F(CanvasInterface, CreateNeedsAnUnambiguousPrefix)
{
    static Vek_ItemType other;
    other = *Vek_GetItemTypes(); // testbox
    other.name = "testboxer";
    Vek_CreateItemType(&other);
    EXPECT_EQ(Kel_Eval(interp, ".c create testbox 0 0 1 1"), KEL_ERROR);
    EXPECT_STREQ(interp->result, "unknown or ambiguous item type \"testbox\"");
    EXPECT_EQ(Eval(".c create testboxe 0 0 1 1"), "1");
    // Unregister the extra type again: a type of the same name replaces it.
    other.name = "zz-unused";
    Vek_CreateItemType(&other);
}

TEST_F(CanvasInterface, DrawableCoordinatesRoundAndClamp)
{
    short x, y;
    canvas->drawableXOrigin = 0;
    canvas->drawableYOrigin = 0;
    const double values[] = {2.5, -2.5, 0.4, 40000, -40000, 0.0};
    const short expected[] = {3, -3, 0, 32767, -32768, 0};
    for (size_t i = 0; i < std::size(values); i++) {
        Vek_CanvasDrawableCoords(canvas, values[i], 0, &x, &y);
        EXPECT_EQ(x, expected[i]) << values[i];
    }
    canvas->drawableXOrigin = 10;
    canvas->drawableYOrigin = -5;
    Vek_CanvasDrawableCoords(canvas, 12.5, 0, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 5);
    canvas->xOrigin = 100;
    Vek_CanvasWindowCoords(canvas, 150, 0, &x, &y);
    EXPECT_EQ(x, 50);
}

TEST_F(CanvasInterface, CoordinatesReadAsScreenDistances)
{
    double value;
    EXPECT_EQ(Vek_CanvasGetCoord(interp, canvas, const_cast<char *>("12.5"), &value), KEL_OK);
    EXPECT_DOUBLE_EQ(value, 12.5);
    EXPECT_EQ(Vek_CanvasGetCoord(interp, canvas, const_cast<char *>("1i"), &value), KEL_OK);
    EXPECT_NEAR(value, 25.4 * canvas->pixelsPerMM, 1e-9);
    EXPECT_EQ(Vek_CanvasGetCoord(interp, canvas, const_cast<char *>("1x"), &value), KEL_ERROR);
    EXPECT_STREQ(interp->result, "bad screen distance \"1x\"");
}

TEST_F(CanvasInterface, PendingRedrawBoxGrowsAndEmptyBoxesAreIgnored)
{
    Serve();
    ASSERT_FALSE(canvas->flags & VEK_CANVAS_REDRAW_PENDING);
    Vek_CanvasEventuallyRedraw(canvas, 5, 5, 5, 20);
    Vek_CanvasEventuallyRedraw(canvas, 5, 5, 20, 5);
    EXPECT_FALSE(canvas->flags & VEK_CANVAS_REDRAW_PENDING);
    Vek_CanvasEventuallyRedraw(canvas, 0, 0, 10, 10);
    Vek_CanvasEventuallyRedraw(canvas, 50, 50, 60, 60);
    EXPECT_TRUE(canvas->flags & VEK_CANVAS_REDRAW_PENDING);
    EXPECT_EQ(canvas->redrawX1, 0);
    EXPECT_EQ(canvas->redrawY1, 0);
    EXPECT_EQ(canvas->redrawX2, 60);
    EXPECT_EQ(canvas->redrawY2, 60);
    Serve();
    EXPECT_FALSE(canvas->flags & VEK_CANVAS_REDRAW_PENDING);
    EXPECT_EQ(canvas->redrawX2, 0);
}

TEST_F(CanvasInterface, TagsOptionKeepsItsGrownArray)
{
    Eval(".c create testbox 0 0 1 1 -tags {a b c}");
    Vek_Item *item = VekCanvasFindId(canvas, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->tags, item->staticTagSpace);
    EXPECT_EQ(item->numTags, 3);
    Eval(".c itemconfigure 1 -tags {d e f g}");
    EXPECT_NE(item->tags, item->staticTagSpace);
    EXPECT_EQ(item->tagSpace, 4);
    EXPECT_EQ(item->numTags, 4);
    EXPECT_EQ(item->tags[3], Vek_GetUid("g"));
    Eval(".c itemconfigure 1 -tags {}");
    EXPECT_EQ(item->numTags, 0);
    EXPECT_EQ(item->tagSpace, 4);

    Kel_FreeProc *freeProc = nullptr;
    Eval(".c itemconfigure 1 -tags {x {y z}}");
    char *text = Vek_CanvasTagsPrintProc(nullptr, canvas->window,
                                         reinterpret_cast<char *>(item), 0, &freeProc);
    EXPECT_STREQ(text, "x {y z}");
    EXPECT_EQ(freeProc, KEL_DYNAMIC);
    Kel_Free(text);
}

TEST_F(CanvasInterface, AddingTagsGrowsByFive)
{
    Eval(".c create testbox 0 0 1 1 -tags {a b c}");
    Vek_Item *item = VekCanvasFindId(canvas, 1);
    Eval(".c addtag d all");
    EXPECT_EQ(item->tagSpace, 8);
    EXPECT_EQ(item->numTags, 4);
}

TEST_F(CanvasInterface, TagSearchesThroughTheIndexKeepTheListOrder)
{
    // Many items, a rare tag on a few of them, restacked: the index's
    // search must give the display-list order.
    for (int i = 1; i <= 100; i++) {
        Eval(".c create testbox 0 0 1 1" + std::string(i % 25 == 0 ? " -tags rare" : ""));
    }
    EXPECT_EQ(Eval(".c find withtag rare"), "25 50 75 100");
    Eval(".c lower 75; .c raise 25 100");
    EXPECT_EQ(Eval(".c find withtag rare"), "75 50 100 25");
    Eval(".c dtag 50 rare; .c addtag rare withtag 3");
    EXPECT_EQ(Eval(".c find withtag rare"), "75 3 100 25");
    Eval(".c delete rare");
    EXPECT_EQ(Eval(".c find withtag rare"), "");
    EXPECT_EQ(VekCanvasNumItems(canvas), 96);
    EXPECT_EQ(VekCanvasTaggedCount(canvas, Vek_GetUid("rare")), 0u);
}

// The display list against a model after each phase of restacking: the
// same items in the same order, each linked to the one below, and stacking
// keys rising strictly from the lowest item to the topmost.
class CanvasStacking : public CanvasInterface {
protected:
    std::vector<Vek_Item *> model;

    void MakeItems(int count)
    {
        for (int i = 0; i < count; i++) {
            Eval(".c create testbox 0 0 1 1");
        }
        for (Vek_Item *item = canvas->firstItem; item != nullptr; item = item->nextItem) {
            model.push_back(item);
        }
    }

    // Moves the count items from model place from to just above the item
    // at place to in the list without them (-1: the bottom).
    void Move(size_t from, size_t count, long to, bool lowered = true)
    {
        std::vector<Vek_Item *> chain(model.begin() + long(from),
                                      model.begin() + long(from + count));
        for (Vek_Item *item : chain) {
            VekCanvasUnlinkItem(canvas, item);
        }
        model.erase(model.begin() + long(from), model.begin() + long(from + count));
        for (size_t i = 0; i + 1 < chain.size(); i++) {
            chain[i]->nextItem = chain[i + 1];
        }
        Vek_Item *after = to < 0 ? nullptr : model[size_t(to)];
        VekCanvasInsertChain(canvas, after, chain.front(), chain.back(), lowered);
        model.insert(model.begin() + (to + 1), chain.begin(), chain.end());
    }

    void ExpectListAsModel(const char *phase)
    {
        SCOPED_TRACE(phase);
        size_t i = 0;
        Vek_Item *below = nullptr;
        for (Vek_Item *item = canvas->firstItem; item != nullptr; item = item->nextItem, i++) {
            ASSERT_LT(i, model.size());
            ASSERT_EQ(item, model[i]) << "at place " << i;
            ASSERT_EQ(VekCanvasLinks(item)->prevItem, below) << "at place " << i;
            if (below != nullptr) {
                ASSERT_LT(VekCanvasLinks(below)->order, VekCanvasLinks(item)->order)
                    << "at place " << i;
            }
            below = item;
        }
        EXPECT_EQ(i, model.size());
        EXPECT_EQ(canvas->lastItem, model.back());
    }

    // Gives the items keys packed tightly from first on, step apart.
    void PackKeys(uint64_t first, uint64_t step)
    {
        for (Vek_Item *item : model) {
            VekCanvasLinks(item)->order = first;
            first += step;
        }
    }
};

TEST_F(CanvasStacking, KeysStayOrderedThroughRenumbering)
{
    MakeItems(2000);
    ExpectListAsModel("made");
    // More lowers to the bottom than the room below the first key holds
    // (keys packed low, as after a million lowers).
    PackKeys(uint64_t(1) << 24, uint64_t(1) << 20);
    for (int i = 0; i < 50000; i++) {
        Move(model.size() - 1, 1, -1);
    }
    ExpectListAsModel("lowered to the bottom");
    // Again and again between the same two items, one and five at a time.
    for (int i = 0; i < 20000; i++) {
        Move(i % 2 == 0 ? 1500 : 1700, i % 3 == 0 ? 5 : 1, 999, i % 4 < 2);
    }
    ExpectListAsModel("between two items");
    // Keys packed against the top and against the bottom of their range.
    PackKeys(UINT64_MAX - 3 * model.size(), 3);
    for (int i = 0; i < 5000; i++) {
        Move(size_t(i * 7) % (model.size() - 3), 3, long(model.size()) - 4, false);
    }
    ExpectListAsModel("raised against the top");
    PackKeys(1, 1);
    for (int i = 0; i < 5000; i++) {
        Move(model.size() - 2, 2, -1);
        Move(size_t(i * 13) % (model.size() - 1), 1, long(i * 5) % 40);
    }
    ExpectListAsModel("lowered against the bottom");
    EXPECT_EQ(Eval(".c find all").size(), Eval(".c find withtag all").size());
}

TEST_F(CanvasInterface, DestroyedWhileABindingRunsKeepsTheRecord)
{
    Eval(".c create testbox 0 0 10 10");
    Eval(".c bind 1 <Enter> {destroy .c; set done 1}");
    Kel_Preserve(canvas);
    XEvent event = {};
    event.xcrossing.type = EnterNotify;
    event.xcrossing.display = canvas->display;
    event.xcrossing.window = Vek_WindowId(canvas->window);
    event.xcrossing.x = 5;
    event.xcrossing.y = 5;
    VekCanvasBindProc(canvas, &event);
    EXPECT_EQ(canvas->window, nullptr);
    EXPECT_EQ(Eval("set done"), "1");
    Kel_Release(canvas);
}
