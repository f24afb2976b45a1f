// The geometry managers' layouts at idle time: with propagation the first
// layout only asks for the master's size and the next places the slaves;
// a layout moves only the slaves whose geometry changes.
#include "vekTest.h"

namespace {

struct Manager {
    const char *name;
    const char *command; // grids or packs .t.a and .t.b one above the other
};

const Manager managers[] = {{"pack", "pack .t.a .t.b"}, {"grid", "grid .t.a; grid .t.b"}};

}  // namespace

class GeomIdleTest : public VekTest, public ::testing::WithParamInterface<Manager> {
protected:
    void Eval(const char *script)
    {
        ASSERT_EQ(Kel_Eval(interp, script), KEL_OK) << script << ": " << interp->result;
    }
    VekWindow *Window(const char *path) { return Vek_NameToWindow(interp, path, mainWindow); }
};

TEST_P(GeomIdleTest, FirstLayoutOnlyAsksForTheMastersSize)
{
    Eval("toplevel .t; frame .t.a -width 20 -height 10; frame .t.b -width 30 -height 5");
    Serve();
    Eval(GetParam().command);
    Kel_DoOneEvent(KEL_IDLE_EVENTS | KEL_DONT_WAIT);
    EXPECT_EQ(Vek_ReqWidth(Window(".t")), 30);
    EXPECT_EQ(Vek_ReqHeight(Window(".t")), 15);
    EXPECT_FALSE(Vek_IsMapped(Window(".t.a"))) << "placed only once the request is stored";
    Serve();
    VekWindow *b = Window(".t.b");
    EXPECT_TRUE(Vek_IsMapped(b));
    EXPECT_EQ(Vek_Y(b), 10);
    EXPECT_EQ(Vek_Width(b), 30);
}

TEST_P(GeomIdleTest, OnlySlavesThatChangeAreMoved)
{
    Eval("toplevel .t; frame .t.a -width 20 -height 10; frame .t.b -width 30 -height 5");
    Eval(GetParam().command);
    Serve();
    log.Clear();
    Eval(".t.b configure -height 8");
    Serve();
    EXPECT_TRUE(log.Of(ConfigureNotify, Window(".t.a")).empty()) << "its place is as it was";
    ASSERT_EQ(log.Of(ConfigureNotify, Window(".t.b")).size(), 1u);
    EXPECT_EQ(Vek_Height(Window(".t.b")), 8);
}

INSTANTIATE_TEST_SUITE_P(Managers, GeomIdleTest, ::testing::ValuesIn(managers),
                         [](const ::testing::TestParamInfo<Manager> &info) {
                             return std::string(info.param.name);
                         });
