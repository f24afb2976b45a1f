/*
 * System values and system colours.
 */
#include "pmtest.h"

#include "gpi/screen.h"
#include "pm/desktop/alarm.h"
#include "gpi/surface.h"

#include "os2gpi.h"

// Compares the metrics and colours the desktop reports with fixed tables, draws with those colours
// and sounds alarms through an installed hook. Every test is a plain TEST, so none of this needs
// an anchor block or a queue. Drawing goes through a screen presentation space to the shared
// screen surface, where single pixels are read back.
TEST(PmSysValue, ScreenComesFromTheGraphicsSettingsAndMetricsAreFixed)
{
    SIZEL s = gpi::screenSize();
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), s.cx);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), s.cy);
    struct Case {
        LONG index, value;
    } cases[] = {
        {SV_CYTITLEBAR, 20}, {SV_CXBORDER, 1},   {SV_CYBORDER, 1},    {SV_CXSIZEBORDER, 4},
        {SV_CYSIZEBORDER, 4}, {SV_CXDLGFRAME, 3}, {SV_CYDLGFRAME, 3}, {SV_CXVSCROLL, 16},
        {SV_CYHSCROLL, 16},  {SV_DBLCLKTIME, 500},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, c.index), c.value) << c.index;
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, 9999), 0);
    // The result 0 alone could pass for a value; the error code tells the two apart.
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_PARAMETER_OUT_OF_RANGE);
}

TEST(PmSysColor, FixedColoursUsableAsGraphicsColours)
{
    struct Case {
        LONG index;
        LONG rgb;
    } cases[] = {
        {SYSCLR_BACKGROUND, 0x808080}, {SYSCLR_WINDOW, 0xFFFFFF},      {SYSCLR_WINDOWTEXT, 0x000000},
        {SYSCLR_ACTIVETITLE, 0x000080}, {SYSCLR_BUTTONMIDDLE, 0xCCCCCC}, {SYSCLR_BUTTONDARK, 0x808080},
        {SYSCLR_BUTTONLIGHT, 0xFFFFFF}, {SYSCLR_HILITEBACKGROUND, 0x808080},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, c.index, 0), c.rgb) << c.index;
    // An unknown index gives 0, which is also the black of SYSCLR_WINDOWTEXT.
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, -49, 0), 0);
    /* In index mode and in RGB mode a system colour draws as itself. */
    HPS hps = WinGetScreenPS(HWND_DESKTOP);
    RECTL r{0, 0, 2, 2};
    WinFillRect(hps, &r, SYSCLR_ACTIVETITLE);
    EXPECT_EQ(gpi::screenSurface().at(1, 1), 0x000080u);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    // Colour numbers now count as RGB values, but a system colour must keep its meaning. A second
    // colour is used so that the pixel left by the first fill cannot satisfy the check.
    WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
    EXPECT_EQ(gpi::screenSurface().at(1, 1), 0xCCCCCCu);
    WinReleasePS(hps);
}

TEST(PmAlarm, ReachesTheViewsHook)
{
    // Static because the hook's lambda captures nothing and has to reach the list.
    static std::vector<ULONG> heard;
    pm::setAlarmHook([](void *, ULONG type) { heard.push_back(type); }, nullptr);
    ULONG before = pm::alarmCount();
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_NOTE));
    EXPECT_FALSE(WinAlarm(HWND_DESKTOP, 7));
    // The count is compared with its earlier value because other tests in the process may have
    // raised it. The refused type 7 adds nothing to it, nor to heard.
    EXPECT_EQ(pm::alarmCount(), before + 2);
    EXPECT_EQ(heard, (std::vector<ULONG>{WA_ERROR, WA_NOTE}));
    // Unhooked so that alarms in later tests no longer land in heard.
    pm::setAlarmHook(nullptr, nullptr);
}

TEST(PmSysColor, TextAndLinesTakeSystemColoursToo)
{
    HPS hps = WinGetScreenPS(HWND_DESKTOP);
    EXPECT_TRUE(GpiSetColor(hps, SYSCLR_ACTIVETITLE));
    // The query gives back the index that was set, not the RGB value it stands for.
    EXPECT_EQ(GpiQueryColor(hps), SYSCLR_ACTIVETITLE);
    POINTL a{10, 10}, b{20, 10};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
    // The middle of the line is read, so the check does not depend on how the end points are
    // drawn.
    EXPECT_EQ(gpi::screenSurface().at(15, 10), 0x000080u);
    WinReleasePS(hps);
}
