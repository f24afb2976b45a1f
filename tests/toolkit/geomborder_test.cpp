// The geometry managers and windows with a border of their own (which no
// script can give): the packer and the grid count twice a slave's border in
// the space it needs and follow a change of it; the placer's border modes
// place slaves inside the master's internal border, on its edge, or
// around its own border.
#include "vekTest.h"

class GeomBorderTest : public VekTest {
protected:
    void Eval(const char *script)
    {
        ASSERT_EQ(Kel_Eval(interp, script), KEL_OK) << script << ": " << interp->result;
    }
    VekWindow *Window(const char *path) { return Vek_NameToWindow(interp, path, mainWindow); }
    std::string Geometry(const char *path)
    {
        VekWindow *window = Window(path);
        return std::to_string(Vek_Width(window)) + "x" + std::to_string(Vek_Height(window)) +
               "+" + std::to_string(Vek_X(window)) + "+" + std::to_string(Vek_Y(window));
    }
};

TEST_F(GeomBorderTest, PackerCountsTheSlavesBorder)
{
    Eval("toplevel .t; frame .t.a -width 20 -height 10");
    Vek_SetWindowBorderWidth(Window(".t.a"), 2);
    Eval("pack .t.a; update");
    EXPECT_EQ(Vek_ReqWidth(Window(".t")), 24);
    EXPECT_EQ(Vek_ReqHeight(Window(".t")), 14);
    EXPECT_EQ(Geometry(".t.a"), "20x10+0+0") << "the border lies around the window";

    Vek_SetWindowBorderWidth(Window(".t.a"), 3);
    Eval("update");
    EXPECT_EQ(Vek_ReqWidth(Window(".t")), 26) << "a new border is noticed";
    EXPECT_EQ(Vek_ReqHeight(Window(".t")), 16);
}

TEST_F(GeomBorderTest, GridCountsTheSlavesBorder)
{
    Eval("toplevel .t; frame .t.a -width 20 -height 10");
    Vek_SetWindowBorderWidth(Window(".t.a"), 2);
    Eval("grid .t.a; update");
    EXPECT_EQ(Vek_ReqWidth(Window(".t")), 24);
    EXPECT_EQ(Vek_ReqHeight(Window(".t")), 14);
    EXPECT_EQ(Geometry(".t.a"), "20x10+2+2") << "centred in its cell at its requested size";

    Vek_SetWindowBorderWidth(Window(".t.a"), 3);
    Eval("update");
    EXPECT_EQ(Vek_ReqWidth(Window(".t")), 26);
    EXPECT_EQ(Vek_ReqHeight(Window(".t")), 16);
}

TEST_F(GeomBorderTest, PlacerBorderModes)
{
    Eval("toplevel .t -width 100 -height 80; frame .t.m -bd 5; "
         "place .t.m -x 10 -y 10 -width 60 -height 40; frame .t.m.s -width 20 -height 10");
    Vek_SetWindowBorderWidth(Window(".t.m"), 4);
    Vek_SetWindowBorderWidth(Window(".t.m.s"), 2);
    // Sizes given or taken from the request include the slave's border.
    Eval("place .t.m.s -relwidth 1 -bordermode inside; update");
    EXPECT_EQ(Geometry(".t.m"), "52x32+10+10") << "60 x 40 with the border";
    EXPECT_EQ(Geometry(".t.m.s"), "38x10+5+5") << "inside the internal border";
    Eval("place .t.m.s -bordermode ignore; update");
    EXPECT_EQ(Geometry(".t.m.s"), "48x10+0+0") << "the master's whole window";
    Eval("place .t.m.s -bordermode outside; update");
    EXPECT_EQ(Geometry(".t.m.s"), "56x10+-4+-4") << "the master's window with its border";
}
