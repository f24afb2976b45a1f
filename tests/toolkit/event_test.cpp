// Event handlers, dispatch and the window event queue: masks, generic
// handlers, deletion during dispatch, held pointer motion and the restrict
// procedure.
#include "vekTest.h"

#include <string>
#include <vector>

namespace {

// Records the calls of a handler: which handler, which event type.
struct Calls {
    std::vector<std::string> seen;
};

// Client data for RecordCall. Several handlers can share that one procedure and one Calls, since
// each is told apart by the address of its own Named.
struct Named {
    Calls *calls;
    const char *name;
};

void RecordCall(ClientData clientData, XEvent *event)
{
    auto *named = static_cast<Named *>(clientData);
    // Entries read "name:type" with X's numeric event type, so an Expose heard by "first" is
    // recorded as "first:12".
    named->calls->seen.push_back(std::string(named->name) + ":" + std::to_string(event->type));
}

// Everything but type, display and window stays zero, and tests fill in further fields themselves.
// The window id is copied at the time of the call, so the window must already exist.
XEvent MakeEvent(VekWindow *window, int type)
{
    XEvent event = {};
    event.type = type;
    event.xany.display = window->display;
    event.xany.window = window->windowId;
    return event;
}

XEvent Motion(VekWindow *window, int x, int y)
{
    XEvent event = MakeEvent(window, MotionNotify);
    event.xmotion.x = x;
    event.xmotion.y = y;
    return event;
}

}  // namespace

class EventTest : public VekTest {
protected:
    // The windows are made to exist here because MakeEvent copies their ids. The log is cleared
    // last, so that the tests' counts start from zero and leave out whatever the setup itself
    // caused.
    void SetUp() override
    {
        VekTest::SetUp();
        a = Create(".a");
        b = Create(".b");
        Vek_MakeWindowExist(a);
        Vek_MakeWindowExist(b);
        log.Clear();
    }

    // The handlers' client data live on the test body's stack: the handlers
    // go before the windows do.
    void TearDown() override
    {
        for (const char *path : {".a", ".b"}) {
            // Windows are looked up by path and not through a and b, because a test may have
            // destroyed one. Its pointer would then dangle, while the name table simply has no
            // entry for it.
            Kel_HashEntry *entry = Kel_FindHashEntry(&mainWindow->mainInfo->nameTable, path);
            if (entry != nullptr) {
                VekEventDeadWindow(static_cast<VekWindow *>(Kel_GetHashValue(entry)));
            }
        }
        VekTest::TearDown();
    }

    VekWindow *a = nullptr;
    VekWindow *b = nullptr;
    // A member and not a local, so it outlives the test body, unlike the Named records that point
    // to it.
    Calls calls;
};

TEST_F(EventTest, HandlersRunByMaskInOrderOfCreation)
{
    Named first{&calls, "first"}, second{&calls, "second"}, keys{&calls, "keys"};
    Vek_CreateEventHandler(a, ButtonPressMask | ExposureMask, RecordCall, &first);
    Vek_CreateEventHandler(a, ExposureMask, RecordCall, &second);
    Vek_CreateEventHandler(a, KeyPressMask, RecordCall, &keys);
    XEvent expose = MakeEvent(a, Expose);
    Vek_HandleEvent(&expose);
    XEvent press = MakeEvent(a, ButtonPress);
    Vek_HandleEvent(&press);
    // Expose (12) matches the masks of "first" and "second" and runs them in creation order.
    // ButtonPress (4) matches only "first", and "keys" hears neither.
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"first:12", "second:12", "first:4"}));

    // The same procedure and client data again only change the mask.  Key
    // events go to the application's focus window.
    calls.seen.clear();
    ASSERT_EQ(Kel_Eval(interp, "focus -force .a"), KEL_OK);
    Vek_CreateEventHandler(a, KeyPressMask, RecordCall, &first);
    // The new mask replaces the old one and is not added to it, so this press finds no handler
    // now. "first" still runs ahead of "keys" for the key event, so it also kept its place in the
    // order.
    Vek_HandleEvent(&press);
    XEvent key = MakeEvent(a, KeyPress);
    Vek_HandleEvent(&key);
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"first:2", "keys:2"}));

    // Deletion needs mask, procedure and client data to match.
    calls.seen.clear();
    // The handler's mask is KeyPressMask by now, so this call, with a mask it no longer has, does
    // not match. The next call names the current mask and removes it.
    Vek_DeleteEventHandler(a, ExposureMask, RecordCall, &first);
    Vek_DeleteEventHandler(a, KeyPressMask, RecordCall, &first);
    Vek_HandleEvent(&key);
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"keys:2"}));
}

TEST_F(EventTest, EventTypesWithoutMaskReachNoWindowHandler)
{
    Named all{&calls, "all"};
    // With every mask bit set, silence can only mean that these event types belong to no mask at
    // all.
    Vek_CreateEventHandler(a, ~0L, RecordCall, &all);
    for (int type : {SelectionClear, SelectionRequest, SelectionNotify, ClientMessage}) {
        XEvent event = MakeEvent(a, type);
        Vek_HandleEvent(&event);
    }
    EXPECT_TRUE(calls.seen.empty());
    // The log holds one entry for each of the four types, so the events did go through dispatch
    // even though no window handler ran.
    EXPECT_EQ(log.events.size(), 4u);
}

TEST_F(EventTest, GenericHandlerThatTakesTheEventEndsTheDispatch)
{
    Named handler{&calls, "window"};
    Vek_CreateEventHandler(a, ExposureMask, RecordCall, &handler);
    // Returning 1 claims the event. The lambda captures nothing, so it converts to a plain
    // function pointer, and the create and delete calls pass the same one.
    auto take = [](ClientData clientData, XEvent *event) -> int {
        static_cast<Calls *>(clientData)->seen.push_back("generic");
        return 1;
    };
    Vek_CreateGenericHandler(take, &calls);
    XEvent expose = MakeEvent(a, Expose);
    Vek_HandleEvent(&expose);
    Vek_DeleteGenericHandler(take, &calls);
    // The same event now reaches the window handler, which shows that only the generic handler had
    // held it back.
    Vek_HandleEvent(&expose);
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"generic", "window:12"}));
}

TEST_F(EventTest, HandlerDeletingTheNextHandlerKeepsItFromRunning)
{
    Named second{&calls, "second"};
    // Holds what the delete call needs to identify the other handler: its window and its client
    // data.
    struct Deleter {
        VekWindow *window;
        Named *victim;
    } deleter{a, &second};
    auto deleteNext = [](ClientData clientData, XEvent *event) {
        auto *d = static_cast<Deleter *>(clientData);
        Vek_DeleteEventHandler(d->window, ExposureMask, RecordCall, d->victim);
    };
    // This handler must be created first, since handlers run in creation order. The one after it
    // then vanishes while the dispatch is still walking the list, so the walk must not go on to a
    // next handler it noted beforehand.
    Vek_CreateEventHandler(a, ExposureMask, deleteNext, &deleter);
    Vek_CreateEventHandler(a, ExposureMask, RecordCall, &second);
    XEvent expose = MakeEvent(a, Expose);
    Vek_HandleEvent(&expose);
    EXPECT_TRUE(calls.seen.empty());
}

TEST_F(EventTest, HandlerDestroyingItsWindowSkipsTheRest)
{
    Named later{&calls, "later"};
    auto destroy = [](ClientData clientData, XEvent *event) {
        Vek_DestroyWindow(static_cast<VekWindow *>(clientData));
    };
    Vek_CreateEventHandler(a, ExposureMask, destroy, a);
    Vek_CreateEventHandler(a, ExposureMask, RecordCall, &later);
    XEvent expose = MakeEvent(a, Expose);
    Vek_HandleEvent(&expose);
    EXPECT_TRUE(calls.seen.empty());
    // The pointer a is stale once its handler has run, so the lookup uses the display and window
    // id kept in the event.
    EXPECT_EQ(Vek_IdToWindow(expose.xany.display, expose.xany.window), nullptr);
}

TEST_F(EventTest, ParentHearsAboutItsChildAsSubstructure)
{
    Named structure{&calls, "structure"}, substructure{&calls, "substructure"};
    Vek_CreateEventHandler(a, StructureNotifyMask, RecordCall, &structure);
    Vek_CreateEventHandler(a, SubstructureNotifyMask, RecordCall, &substructure);
    // The event field names the window that hears and the window field the one that changed. If
    // they differ, the substructure mask applies; if they are equal, the structure mask does. Only
    // the ids count here, since .b is really a sibling of .a.
    XEvent event = MakeEvent(a, ConfigureNotify);
    event.xconfigure.event = a->windowId;
    event.xconfigure.window = b->windowId;
    Vek_HandleEvent(&event);
    event.xconfigure.window = a->windowId;
    Vek_HandleEvent(&event);
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"substructure:22", "structure:22"}));
}

TEST_F(EventTest, DeadWindowsGetOnlyTheirDestroyNotify)
{
    Named handler{&calls, "a"};
    Vek_CreateEventHandler(a, ~0L, RecordCall, &handler);
    // The flag is set by hand on a window that is otherwise whole. The handler's mask would accept
    // the Expose, so the flag alone keeps it away, while DestroyNotify (17) still gets through.
    a->flags |= VEK_WIN_DEAD;
    XEvent expose = MakeEvent(a, Expose);
    Vek_HandleEvent(&expose);
    XEvent destroy = MakeEvent(a, DestroyNotify);
    destroy.xdestroywindow.event = a->windowId;
    Vek_HandleEvent(&destroy);
    // Cleared again so that the teardown finds an ordinary live window.
    a->flags &= ~VEK_WIN_DEAD;
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"a:17"}));
}

TEST_F(EventTest, MotionCollapsesUntilIdle)
{
    for (int i = 0; i < 10; i++) {
        // Each motion replaces the one held for the same window, so of ten only the last, i = 9
        // with x = 9 and y = 18, is delivered.
        XEvent motion = Motion(a, i, 2 * i);
        Vek_QueueWindowEvent(&motion, KEL_QUEUE_TAIL);
    }
    Serve();
    std::vector<XEvent> motions = log.Of(MotionNotify);
    ASSERT_EQ(motions.size(), 1u);
    EXPECT_EQ(motions[0].xmotion.x, 9);
    EXPECT_EQ(motions[0].xmotion.y, 18);
}

TEST_F(EventTest, HeldMotionGoesBeforeOtherEventsButNotBeforeExposure)
{
    // This motion is held back. The Expose is queued without releasing it and so comes first, the
    // motion for b pushes it into the queue, and the key press in turn pushes out b's motion. The
    // order becomes Expose, a, b, KeyPress.
    XEvent motionA = Motion(a, 1, 1);
    Vek_QueueWindowEvent(&motionA, KEL_QUEUE_TAIL);
    XEvent expose = MakeEvent(a, Expose);
    Vek_QueueWindowEvent(&expose, KEL_QUEUE_TAIL);
    XEvent motionB = Motion(b, 2, 2);
    Vek_QueueWindowEvent(&motionB, KEL_QUEUE_TAIL);
    XEvent key = MakeEvent(a, KeyPress);
    Vek_QueueWindowEvent(&key, KEL_QUEUE_TAIL);
    Serve();
    ASSERT_EQ(log.events.size(), 4u);
    EXPECT_EQ(log.events[0].type, Expose);
    EXPECT_EQ(log.events[1].xany.window, a->windowId);
    EXPECT_EQ(log.events[1].type, MotionNotify);
    EXPECT_EQ(log.events[2].xany.window, b->windowId);
    EXPECT_EQ(log.events[2].type, MotionNotify);
    EXPECT_EQ(log.events[3].type, KeyPress);
}

TEST_F(EventTest, MotionAtTheHeadOrMarkIsQueuedAtOnce)
{
    // Only the tail position holds motion back. The other two go straight into the queue and are
    // not merged with it, though all are for one window. The mark lands ahead of the earlier head
    // event, giving 8, 7 and then the held 5.
    XEvent held = Motion(a, 5, 5);
    Vek_QueueWindowEvent(&held, KEL_QUEUE_TAIL);
    XEvent head = Motion(a, 7, 7);
    Vek_QueueWindowEvent(&head, KEL_QUEUE_HEAD);
    XEvent mark = Motion(a, 8, 8);
    Vek_QueueWindowEvent(&mark, KEL_QUEUE_MARK);
    Serve();
    std::vector<XEvent> motions = log.Of(MotionNotify);
    ASSERT_EQ(motions.size(), 3u);
    EXPECT_EQ(motions[0].xmotion.x, 8);
    EXPECT_EQ(motions[1].xmotion.x, 7);
    EXPECT_EQ(motions[2].xmotion.x, 5);
}

TEST_F(EventTest, RestrictProcedureDefersProcessesOrDiscards)
{
    // The answer is read through the argument on each call, so the test changes the policy by
    // assigning to action, without installing the procedure again.
    auto restrict = [](ClientData arg, XEvent *event) -> int {
        return *static_cast<int *>(arg);
    };
    int action = VEK_DEFER_EVENT;
    ClientData previousArg;
    EXPECT_EQ(Vek_RestrictEvents(restrict, &action, &previousArg), nullptr);
    XEvent expose = MakeEvent(a, Expose);
    Vek_QueueWindowEvent(&expose, KEL_QUEUE_TAIL);
    Vek_QueueWindowEvent(&expose, KEL_QUEUE_TAIL);
    // Serve returns although both events are still queued: a deferred event stays where it is and
    // does not count as work done.
    Serve();
    EXPECT_TRUE(log.events.empty());
    action = VEK_DISCARD_EVENT;
    // Discarding does count as an event handled, hence the 1. It uses up one of the two exposures
    // without logging it, and the other is left for VEK_PROCESS_EVENT.
    EXPECT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT | KEL_WINDOW_EVENTS), 1);
    action = VEK_PROCESS_EVENT;
    Serve();
    EXPECT_EQ(log.events.size(), 1u);
    // Removing the procedure hands back both it and its argument. It has to go before the test
    // ends, because it reads action from this stack frame.
    EXPECT_EQ(Vek_RestrictEvents(nullptr, nullptr, &previousArg), restrict);
    EXPECT_EQ(previousArg, &action);
}

TEST_F(EventTest, WindowEventsWaitForWindowEventFlags)
{
    XEvent expose = MakeEvent(a, Expose);
    Vek_QueueWindowEvent(&expose, KEL_QUEUE_TAIL);
    // With only timer events asked for, the call finds nothing to do and leaves the exposure in
    // the queue for Serve.
    EXPECT_EQ(Kel_DoOneEvent(KEL_DONT_WAIT | KEL_TIMER_EVENTS), 0);
    EXPECT_TRUE(log.events.empty());
    Serve();
    EXPECT_EQ(log.events.size(), 1u);
}

TEST_F(EventTest, CurrentTimeIsTheDispatchedEventsOrTheLastOne)
{
    struct Seen {
        VekDisplay *vekDisplay;
        Time during = 0;
    } seen{a->vekDisplay};
    auto probe = [](ClientData clientData, XEvent *event) {
        auto *s = static_cast<Seen *>(clientData);
        s->during = VekCurrentTime(s->vekDisplay);
    };
    Vek_CreateEventHandler(a, ButtonPressMask | ExposureMask, probe, &seen);
    XEvent press = MakeEvent(a, ButtonPress);
    // Expose carries no time of its own, so the press's 1234 is still the answer during the second
    // dispatch and after it.
    press.xbutton.time = 1234;
    Vek_HandleEvent(&press);
    EXPECT_EQ(seen.during, 1234u);
    XEvent expose = MakeEvent(a, Expose);
    Vek_HandleEvent(&expose);
    EXPECT_EQ(seen.during, 1234u);
    EXPECT_EQ(VekCurrentTime(a->vekDisplay), 1234u);
}

TEST_F(EventTest, EventsForAllChildrenSkipTopLevels)
{
    Create(".a.c");
    VekWindow *top = Create(".a.top", true);
    // The child .a.c was created first and so is a's firstChild. The top-level .a.top is also
    // below a in the tree, yet gets no event, which leaves two: the parent's, then the child's.
    Vek_MakeWindowExist(a->firstChild);
    Vek_MakeWindowExist(top);
    XEvent event = MakeEvent(a, Expose);
    VekQueueEventForAllChildren(a, &event);
    Serve();
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].xany.window, a->windowId);
    EXPECT_EQ(log.events[1].xany.window, a->firstChild->windowId);
}
