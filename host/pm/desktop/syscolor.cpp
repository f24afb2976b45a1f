/*
 * syscolor.cpp -- WinQuerySysColor: the fixed colours of the desktop's
 * elements, as 0xRRGGBB.
 */
#include "pm/window/state.h"

namespace pm {

namespace {

// Answers system colour queries from a constant table that is searched from the front for the
// requested index. The window handle and the last argument play no part, so each caller sees the
// same colours and nothing can change them at run time.
struct SysColor {
    LONG index;
    LONG rgb;
};

constexpr SysColor sysColors[] = {
    {SYSCLR_APPWORKSPACE, 0xC0C0C0},       {SYSCLR_INACTIVEBORDER, 0xCCCCCC},
    {SYSCLR_ACTIVEBORDER, 0xCCCCCC},       {SYSCLR_TITLETEXT, 0xFFFFFF},
    {SYSCLR_WINDOWTEXT, 0x000000},         {SYSCLR_MENUTEXT, 0x000000},
    {SYSCLR_WINDOWFRAME, 0x000000},        {SYSCLR_WINDOW, 0xFFFFFF},
    {SYSCLR_MENU, 0xCCCCCC},               {SYSCLR_INACTIVETITLE, 0xCCCCCC},
    {SYSCLR_ACTIVETITLE, 0x000080},        {SYSCLR_BACKGROUND, 0x808080},
    {SYSCLR_SCROLLBAR, 0xC0C0C0},          {SYSCLR_INACTIVETITLETEXT, 0x808080},
    {SYSCLR_DIALOGBACKGROUND, 0xCCCCCC},   {SYSCLR_BUTTONDEFAULT, 0x000000},
    {SYSCLR_ICONTEXT, 0xFFFFFF},           {SYSCLR_INACTIVETITLETEXTBGND, 0xCCCCCC},
    {SYSCLR_HILITEBACKGROUND, 0x808080},   {SYSCLR_HILITEFOREGROUND, 0xFFFFFF},
    {SYSCLR_BUTTONDARK, 0x808080},         {SYSCLR_BUTTONMIDDLE, 0xCCCCCC},
    {SYSCLR_BUTTONLIGHT, 0xFFFFFF},        {SYSCLR_MENUDISABLEDTEXT, 0x808080},
};

} // namespace

} // namespace pm

extern "C" LONG WinQuerySysColor(HWND, LONG lColor, LONG)
{
    for (const pm::SysColor &c : pm::sysColors)
        if (c.index == lColor)
            return c.rgb;
    // Black is also 0, so the return value alone doesn't reveal a failure: SYSCLR_WINDOWTEXT
    // yields 0 with no error set, while an index outside the table yields 0 with this one.
    pm::fail(PMERR_PARAMETER_OUT_OF_RANGE);
    return 0;
}
