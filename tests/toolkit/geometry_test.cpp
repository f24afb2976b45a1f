// The geometry-management interface: claiming windows, requested sizes
// reaching the manager, internal borders, and slaves kept placed relative
// to a master that is not their parent.
#include "vekTest.h"

#include <vector>

namespace {

// A geometry manager that records what it is told.
struct Calls {
    std::vector<VekWindow *> requests;
    std::vector<VekWindow *> lost;
};

// The client data is the Calls record given to Vek_ManageGeometry with the claim, so two claims by
// the same manager can write to separate records.
void RecordRequest(ClientData clientData, VekWindow *window)
{
    static_cast<Calls *>(clientData)->requests.push_back(window);
}

void RecordLost(ClientData clientData, VekWindow *window)
{
    static_cast<Calls *>(clientData)->lost.push_back(window);
}

Vek_GeometryManager recorder = {"recorder", RecordRequest, RecordLost};
// This manager has no procedures. A test takes a window away from it, so the claiming code has to
// cope with a null lost-window procedure.
Vek_GeometryManager other = {"other", nullptr, nullptr};

}  // namespace

class GeometryTest : public VekTest {};

TEST_F(GeometryTest, RequestsReachTheManagerOnce)
{
    VekWindow *window = Create(".w");
    Calls calls;
    Vek_ManageGeometry(window, &recorder, &calls);
    // Sizes below 1 are raised to 1, so 0 x -5 is stored as 1 x 1. That equals the current
    // request, and an unchanged request is not passed on to the manager.
    Vek_GeometryRequest(window, 0, -5);
    EXPECT_EQ(Vek_ReqWidth(window), 1);
    EXPECT_EQ(Vek_ReqHeight(window), 1);
    EXPECT_TRUE(calls.requests.empty()) << "1 x 1 is what a new window asks for already";
    Vek_GeometryRequest(window, 30, 40);
    // The repeat finds 30 x 40 already stored, so only the first of the two calls is recorded.
    Vek_GeometryRequest(window, 30, 40);
    ASSERT_EQ(calls.requests.size(), 1u);
    EXPECT_EQ(calls.requests[0], window);
    EXPECT_EQ(Vek_ReqWidth(window), 30);
    EXPECT_EQ(Vek_ReqHeight(window), 40);
}

TEST_F(GeometryTest, ClaimingTellsTheManagerThatLosesTheWindow)
{
    VekWindow *window = Create(".w");
    Calls calls;
    // Only the address is used, as client data that differs from both records.
    int otherData = 0;
    Vek_ManageGeometry(window, &recorder, &calls);
    Vek_ManageGeometry(window, &recorder, &calls);
    EXPECT_TRUE(calls.lost.empty()) << "the same manager with the same data";
    // A claim is identified by manager and data together. With another record the same manager
    // counts as a new owner, and the loss is reported to the old data, so calls gets the entry and
    // second gets none.
    Calls second;
    Vek_ManageGeometry(window, &recorder, &second);
    ASSERT_EQ(calls.lost.size(), 1u) << "the same manager with other data";
    Vek_ManageGeometry(window, &other, &otherData);
    // The owner before this claim was the recorder with second, so the entry lands there and calls
    // stays at one.
    EXPECT_EQ(second.lost.size(), 1u);
    Vek_ManageGeometry(window, &recorder, &calls);
    // A null manager gives the window up. The data in force is calls, whose single entry dates
    // from the first takeover, so a count of 2 would mean the release was reported.
    Vek_ManageGeometry(window, nullptr, nullptr);
    EXPECT_EQ(calls.lost.size(), 1u) << "releasing tells no one";
    EXPECT_EQ(window->geometryManager, nullptr);
    EXPECT_EQ(window->geometryData, nullptr);
}

TEST_F(GeometryTest, InternalBorderChangesResizeTheWindow)
{
    VekWindow *window = Create(".w");
    Vek_MoveResizeWindow(window, 0, 0, 40, 30);
    // The window is made before the log is cleared, so that events of its creation are not counted
    // below.
    Vek_MakeWindowExist(window);
    log.Clear();
    Vek_SetInternalBorder(window, 0);
    EXPECT_TRUE(log.Of(ConfigureNotify, window).empty());
    // The outer size stays 40 x 30, yet one ConfigureNotify repeating it is sent. Code that lays
    // out the inside can thus notice the new border through its usual handler.
    Vek_SetInternalBorder(window, 5);
    EXPECT_EQ(Vek_InternalBorderWidth(window), 5);
    std::vector<XEvent> configures = log.Of(ConfigureNotify, window);
    ASSERT_EQ(configures.size(), 1u);
    EXPECT_EQ(configures[0].xconfigure.width, 40);
    EXPECT_EQ(configures[0].xconfigure.height, 30);
    // A negative border is stored as 0.
    Vek_SetInternalBorder(window, -3);
    EXPECT_EQ(Vek_InternalBorderWidth(window), 0);
}

TEST_F(GeometryTest, MaintainedSlaveFollowsItsMaster)
{
    // The slave is a child of .t but the master is a grandchild, so the slave's position is the
    // sum of the offsets of frame and master and its own: 10 + 5 + 1 = 16 across and 20 + 6 + 2 =
    // 28 down.
    VekWindow *top = Create(".t", true);
    VekWindow *frame = Create(".t.frame");
    VekWindow *master = Create(".t.frame.master");
    VekWindow *slave = Create(".t.slave");
    Vek_MoveResizeWindow(frame, 10, 20, 200, 200);
    Vek_MoveResizeWindow(master, 5, 6, 100, 100);
    Vek_MapWindow(master);
    ShowTopLevel(top, 100, 100, 300, 300);

    // Inside an unmapped frame the slave stays unmapped.
    Vek_MaintainGeometry(slave, master, 1, 2, 30, 40);
    EXPECT_EQ(Vek_X(slave), 10 + 5 + 1);
    EXPECT_EQ(Vek_Y(slave), 20 + 6 + 2);
    EXPECT_EQ(Vek_Width(slave), 30);
    EXPECT_EQ(Vek_Height(slave), 40);
    EXPECT_FALSE(Vek_IsMapped(slave));

    // Mapping the frame maps the slave at the next idle check; moving the
    // frame moves it.
    Vek_MapWindow(frame);
    EXPECT_FALSE(Vek_IsMapped(slave));
    Serve();
    EXPECT_TRUE(Vek_IsMapped(slave));
    // The window that moves is the master's parent, not the master, so every window between the
    // master and the slave's parent has to be watched. The offsets 1 and 2 are remembered from the
    // call above.
    Vek_MoveWindow(frame, 50, 60);
    Serve();
    EXPECT_EQ(Vek_X(slave), 50 + 5 + 1);
    EXPECT_EQ(Vek_Y(slave), 60 + 6 + 2);

    // A new place and size from the manager.
    Vek_MaintainGeometry(slave, master, 0, 0, 10, 10);
    // A new call takes effect at once, without serving events: 50 + 5 + 0 = 55.
    EXPECT_EQ(Vek_X(slave), 55);
    EXPECT_EQ(Vek_Width(slave), 10);
    // The master itself stays mapped; it is hidden only through its parent, and the slave has to
    // go with it.
    Vek_UnmapWindow(frame);
    Serve();
    EXPECT_FALSE(Vek_IsMapped(slave));

    // Ending the maintenance unmaps the slave; it no longer follows.
    Vek_MapWindow(frame);
    Serve();
    Vek_UnmaintainGeometry(slave, master);
    EXPECT_FALSE(Vek_IsMapped(slave));
    Vek_MoveWindow(frame, 0, 0);
    Serve();
    // Were the slave still following, it would now be at 0 + 5 + 0 = 5.
    EXPECT_EQ(Vek_X(slave), 55);
    // Ending a maintenance that is already over must do no harm.
    Vek_UnmaintainGeometry(slave, master);
}

TEST_F(GeometryTest, DestroyingTheMasterEndsEveryMaintenance)
{
    VekWindow *top = Create(".t", true);
    VekWindow *master = Create(".t.master");
    VekWindow *one = Create(".t.one");
    VekWindow *two = Create(".t.two");
    Vek_MoveResizeWindow(master, 0, 0, 50, 50);
    Vek_MapWindow(master);
    // With the master already on the screen, the calls below map their slaves directly, so the
    // checks need no Serve before them.
    ShowTopLevel(top, 100, 100, 300, 300);
    Vek_MaintainGeometry(one, master, 0, 0, 10, 10);
    Vek_MaintainGeometry(two, master, 10, 10, 10, 10);
    EXPECT_TRUE(Vek_IsMapped(one));
    EXPECT_TRUE(Vek_IsMapped(two));
    // Two slaves share this master, so its end has to go through the whole list of them.
    Vek_DestroyWindow(master);
    EXPECT_FALSE(Vek_IsMapped(one));
    EXPECT_FALSE(Vek_IsMapped(two));
    // Nothing of the maintenance is left to act on the slaves.
    Vek_MapWindow(one);
    // A leftover record would get its chance to unmap the slave here.
    Serve();
    EXPECT_TRUE(Vek_IsMapped(one));
}

TEST_F(GeometryTest, DestroyingASlaveEndsItsMaintenance)
{
    VekWindow *top = Create(".t", true);
    VekWindow *master = Create(".t.master");
    VekWindow *slave = Create(".t.slave");
    VekWindow *kept = Create(".t.kept");
    Vek_MapWindow(master);
    ShowTopLevel(top, 100, 100, 300, 300);
    Vek_MaintainGeometry(slave, master, 0, 0, 10, 10);
    Vek_MaintainGeometry(kept, master, 5, 5, 10, 10);
    Vek_DestroyWindow(slave);
    Vek_MoveWindow(master, 20, 30);
    Serve();
    // The kept slave still follows after its neighbour in the master's list is gone: 20 + 5 = 25
    // and 30 + 5 = 35.
    EXPECT_EQ(Vek_X(kept), 25);
    EXPECT_EQ(Vek_Y(kept), 35);
    Vek_DestroyWindow(kept);
    // The master now has no slaves left. Nothing is compared here; the move only has to be served
    // without touching records of the destroyed slaves.
    Vek_MoveWindow(master, 0, 0);
    Serve();
}
