// Selections: retrieval in pieces from a local owner's handler (and what a
// handler deleted during a retrieval does to it), the built-in targets,
// ownership passing between windows with the lost-selection calls, clear
// events older than a claim, and what a dying owner leaves.
#include "vekTest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Claims selections for windows of this process, retrieves them through Vek_GetSelection and
// checks which pieces arrive, what the handlers were asked for and who is told of a lost
// selection. A handler fills a buffer of at most kPiece bytes a call, and the retrieval passes
// each buffer on to Collect. A piece shorter than kPiece ends the retrieval. Handlers and
// collectors may delete the handler while it is in use, and the outcome depends on which of them
// does so.
constexpr int kPiece = 4000;

class SelectionTest : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        a = Create(".a");
        b = Create(".b");
        primary = XA_PRIMARY;
    }
    // Retrieves the selection as target; the pieces go to pieces.
    int Get(Atom selection, Atom target)
    {
        // Pieces and error text of an earlier retrieval must not show up in this one.
        pieces.clear();
        Kel_ResetResult(interp);
        return Vek_GetSelection(interp, mainWindow, selection, target, Collect, this);
    }
    // Static because the retrieval takes a plain function pointer; the fixture comes back through
    // the client data. The portion is copied into a std::string, so the buffer may be used again
    // for the next piece.
    static int Collect(ClientData clientData, Kel_Interp *, char *portion)
    {
        auto *test = static_cast<SelectionTest *>(clientData);
        test->pieces.push_back(portion);
        // Deletes the handler from inside the retrieval, between two calls of it.
        if (test->deleteAfterFirstPiece) {
            Vek_DeleteSelHandler(test->a, test->primary, XA_STRING);
        }
        return KEL_OK;
    }
    std::vector<size_t> Sizes() const
    {
        std::vector<size_t> sizes;
        for (const std::string &piece : pieces) {
            sizes.push_back(piece.size());
        }
        return sizes;
    }

    VekWindow *a = nullptr;
    VekWindow *b = nullptr;
    Atom primary = None;
    std::vector<std::string> pieces;
    bool deleteAfterFirstPiece = false;
};

// A handler that serves `total` bytes of "x", recording the offsets asked for.
struct Served {
    explicit Served(int bytes) : total(bytes) {}
    int total;
    std::vector<int> offsets;
    bool deleteItself = false;
    VekWindow *window = nullptr;
};

// Answers the bytes from offset on, as many as fit, and notes each offset, so a test can see how
// often and where it was asked.
int ServeX(ClientData clientData, int offset, char *buffer, int maxBytes)
{
    auto *served = static_cast<Served *>(clientData);
    served->offsets.push_back(offset);
    // The handler removes itself while its own call is still running, then returns its data as
    // usual.
    if (served->deleteItself) {
        Vek_DeleteSelHandler(served->window, XA_PRIMARY, XA_STRING);
    }
    // With a total of 9000, offset 8000 gives min(4000, 1000) = 1000 bytes. An offset at or past
    // the end gives 0 and not a negative count.
    int count = std::max(0, std::min(maxBytes, served->total - offset));
    std::string(static_cast<size_t>(count), 'x').copy(buffer, static_cast<size_t>(count));
    // std::string::copy adds no terminator. The count can equal maxBytes, so the buffer needs room
    // for maxBytes + 1 bytes.
    buffer[count] = '\0';
    return count;
}

TEST_F(SelectionTest, ALocalOwnerIsAskedInPiecesUntilAShortOne)
{
    // A full piece does not tell that the data is over: for exactly 4000 bytes the handler is
    // asked again at offset 4000, answers 0, and an empty piece is delivered. An empty selection
    // also delivers one empty piece.
    struct {
        int total;
        std::vector<int> offsets;
        std::vector<size_t> sizes;
    } cases[] = {
        {0, {0}, {0}},
        {10, {0}, {10}},
        {kPiece, {0, kPiece}, {kPiece, 0}},
        {9000, {0, kPiece, 2 * kPiece}, {kPiece, kPiece, 1000}},
    };
    for (const auto &c : cases) {
        Served served(c.total);
        // Creating the handler again replaces the one of the round before, which points at a
        // Served that no longer exists.
        Vek_CreateSelHandler(a, primary, XA_STRING, ServeX, &served, XA_STRING);
        Vek_OwnSelection(a, primary, nullptr, nullptr);
        ASSERT_EQ(Get(primary, XA_STRING), KEL_OK) << interp->result;
        EXPECT_EQ(served.offsets, c.offsets) << c.total;
        EXPECT_EQ(Sizes(), c.sizes) << c.total;
    }
}

TEST_F(SelectionTest, AHandlerDeletedWhileItRunsEndsTheRetrievalWithTheError)
{
    Served served(9000);
    served.deleteItself = true;
    served.window = a;
    Vek_CreateSelHandler(a, primary, XA_STRING, ServeX, &served, XA_STRING);
    Vek_OwnSelection(a, primary, nullptr, nullptr);
    // The bytes returned by the deleted handler are dropped, and the error is the same as for a
    // target that never had a handler.
    EXPECT_EQ(Get(primary, XA_STRING), KEL_ERROR);
    EXPECT_STREQ(interp->result, "PRIMARY selection doesn't exist or form \"STRING\" not defined");
    EXPECT_TRUE(pieces.empty());
}

TEST_F(SelectionTest, AHandlerDeletedByTheRetrievalEndsItWithThePieceDelivered)
{
    Served served(9000);
    Vek_CreateSelHandler(a, primary, XA_STRING, ServeX, &served, XA_STRING);
    Vek_OwnSelection(a, primary, nullptr, nullptr);
    deleteAfterFirstPiece = true;
    // Here the first piece was delivered before the handler went, so the retrieval ends early but
    // counts as a success: 4000 of the 9000 bytes, and no second call.
    EXPECT_EQ(Get(primary, XA_STRING), KEL_OK) << interp->result;
    // Putting an int into a braced list of size_t is allowed only for a constant, so kPiece has to
    // stay constexpr.
    EXPECT_EQ(Sizes(), std::vector<size_t>{kPiece});
    EXPECT_EQ(served.offsets, std::vector<int>{0});
}

int TooMany(ClientData, int, char *, int maxBytes)
{
    // One byte over the limit is the smallest claim that breaks the rule.
    return maxBytes + 1;
}

TEST_F(SelectionTest, AHandlerThatClaimsMoreThanItMayIsABrokenInvariant)
{
    Vek_CreateSelHandler(a, primary, XA_STRING, TooMany, nullptr, XA_STRING);
    Vek_OwnSelection(a, primary, nullptr, nullptr);
    // The death check runs its statement in a child process, so the abort does not end the other
    // tests.
    EXPECT_DEATH(Get(primary, XA_STRING), "selection handler returned too many bytes");
}

TEST_F(SelectionTest, BuiltInTargetsOfAnOwner)
{
    Served served(3);
    Vek_CreateSelHandler(a, primary, XA_STRING, ServeX, &served, XA_STRING);
    Atom foo = Vek_InternAtom(a, "FOO");
    Vek_CreateSelHandler(a, primary, foo, ServeX, &served, XA_STRING);
    // A handler for another selection: BAR must not appear among the targets of PRIMARY.
    Vek_CreateSelHandler(a, Vek_InternAtom(a, "SECONDARY"), Vek_InternAtom(a, "BAR"), ServeX,
                         &served, XA_STRING);
    Vek_OwnSelection(a, primary, nullptr, nullptr);
    // TARGETS lists the built-in names first and then the handlers of the window, newest first:
    // FOO was created after STRING.
    struct {
        const char *target;
        const char *value;
    } cases[] = {
        {"TARGETS", "MULTIPLE TARGETS TIMESTAMP VEK_APPLICATION VEK_WINDOW FOO STRING"},
        {"TIMESTAMP", "0x0"},
        {"VEK_APPLICATION", "vektest"},
        {"VEK_WINDOW", ".a"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(Get(primary, Vek_InternAtom(a, c.target)), KEL_OK) << c.target;
        ASSERT_EQ(pieces.size(), 1u) << c.target;
        EXPECT_EQ(pieces[0], c.value) << c.target;
    }
    // MULTIPLE is listed among the targets, but asking for it fails like a form without a handler.
    EXPECT_EQ(Get(primary, Vek_InternAtom(a, "MULTIPLE")), KEL_ERROR);
    EXPECT_STREQ(interp->result,
                 "PRIMARY selection doesn't exist or form \"MULTIPLE\" not defined");
}

// Records the lost-selection calls, and who owns PRIMARY when each runs.
struct LostLog {
    std::vector<std::string> calls;
    VekDisplay *display = nullptr;
};
// Global because the client data of Lost carries only a name. Each test that uses it clears it and
// sets the display first.
LostLog lostLog;

void Lost(ClientData clientData)
{
    auto *who = static_cast<const char *>(clientData);
    // Looks up the owner at the moment of the call, which shows whether the ownership record was
    // changed before or after the old owner was told.
    VekSelOwnerInfo *info = lostLog.display->selectionInfo;
    while (info != nullptr && info->selection != XA_PRIMARY) {
        info = info->next;
    }
    lostLog.calls.push_back(std::string(who) + " lost, owner " +
                            (info != nullptr ? info->owner->pathName : "none"));
}

TEST_F(SelectionTest, TheOwnerLosesToAnotherWindowAfterTheClaimAndNotToItself)
{
    lostLog = {};
    lostLog.display = a->vekDisplay;
    Vek_OwnSelection(a, primary, Lost, const_cast<char *>("a"));
    // A second claim by the same window calls nobody but replaces the callback data, so the later
    // loss is reported as "a again".
    Vek_OwnSelection(a, primary, Lost, const_cast<char *>("a again"));
    EXPECT_TRUE(lostLog.calls.empty());
    Vek_OwnSelection(b, primary, Lost, const_cast<char *>("b"));
    // The call names window a although b is the owner, and b still loses the selection. The same
    // call below finds no owner and calls nobody.
    Vek_ClearSelection(a, primary);
    EXPECT_EQ(lostLog.calls,
              (std::vector<std::string>{"a again lost, owner .b", "b lost, owner none"}));
    Vek_ClearSelection(a, primary);
    EXPECT_EQ(lostLog.calls.size(), 2u);
}

TEST_F(SelectionTest, AClearEventOlderThanTheClaimIsIgnored)
{
    lostLog = {};
    lostLog.display = a->vekDisplay;
    // b makes no claim here, but its window id is needed for an event below.
    Vek_MakeWindowExist(b);
    XEvent event = {};
    event.type = SelectionClear;
    event.xselectionclear.display = a->display;
    event.xselectionclear.selection = primary;
    // NextRequest is the serial the next request will get, so one less is the last request sent
    // before the claim.
    unsigned long before = NextRequest(a->display) - 1;
    Vek_OwnSelection(a, primary, Lost, const_cast<char *>("a"));
    event.xselectionclear.window = a->windowId;
    event.xany.serial = before;
    Vek_HandleEvent(&event);
    EXPECT_TRUE(lostLog.calls.empty()) << "a clear from before the claim";
    // The serial is now new enough, so only the wrong window can make this event be ignored. With
    // the right window as well, the last event takes the ownership away.
    event.xany.serial = NextRequest(a->display);
    event.xselectionclear.window = b->windowId;
    Vek_HandleEvent(&event);
    EXPECT_TRUE(lostLog.calls.empty()) << "a clear for another window";
    event.xselectionclear.window = a->windowId;
    Vek_HandleEvent(&event);
    EXPECT_EQ(lostLog.calls, std::vector<std::string>{"a lost, owner none"});
}

TEST_F(SelectionTest, ADyingOwnerLeavesNoOwnershipAndHearsNothing)
{
    lostLog = {};
    lostLog.display = a->vekDisplay;
    Served served(5);
    Vek_CreateSelHandler(a, primary, XA_STRING, ServeX, &served, XA_STRING);
    Vek_OwnSelection(a, primary, Lost, const_cast<char *>("a"));
    Vek_DestroyWindow(a);
    // The window is gone, so the pointer must not be used again by the fixture.
    a = nullptr;
    EXPECT_TRUE(lostLog.calls.empty());
    EXPECT_EQ(Get(primary, XA_STRING), KEL_ERROR);
    EXPECT_STREQ(interp->result, "PRIMARY selection doesn't exist or form \"STRING\" not defined");
}

TEST_F(SelectionTest, ReplacingAHandlerKeepsOneForTheTarget)
{
    Served first(1);
    Served second(2);
    Vek_CreateSelHandler(a, primary, XA_STRING, ServeX, &first, XA_STRING);
    Vek_CreateSelHandler(a, primary, XA_STRING, ServeX, &second, XA_STRING);
    Vek_OwnSelection(a, primary, nullptr, nullptr);
    ASSERT_EQ(Get(primary, XA_STRING), KEL_OK);
    EXPECT_EQ(pieces, std::vector<std::string>{"xx"});
    // The first handler was never asked, so the second took its place and was not put beside it.
    EXPECT_TRUE(first.offsets.empty());
    Vek_DeleteSelHandler(a, primary, XA_STRING);
    // Deleting a handler that is no longer there does nothing. The empty list below also shows
    // that the two creations left just one entry.
    Vek_DeleteSelHandler(a, primary, XA_STRING);
    EXPECT_EQ(a->selectionHandlers, nullptr);
}

}  // namespace
