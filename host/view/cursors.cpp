/*
 * cursors.cpp -- the names of the X cursor font and the shapes of the
 * desktop's system pointers.
 */
#include "view/cursors.h"

#include <X11/cursorfont.h>

#include <map>

namespace view {

// Gives the glyph's number in the X cursor font, the value XCreateFontCursor takes. Desktop
// pointer names and the font's own names share one map, so either kind can be passed. Several
// names may lead to the same glyph: "arrow" and "left_ptr" both give XC_left_ptr, and "error",
// "warning" and "pirate" all give XC_pirate. A glyph number therefore cannot be turned back into
// the name it came from.
unsigned cursorGlyph(const std::string &shape)
{
    // Filled once, on the first call, and only read afterwards. A name must occur once across both
    // groups, because a map keeps a single entry for each key and drops the other without a word.
    static const std::map<std::string, unsigned> glyphs = {
        /* The system pointers. */
        {"arrow", XC_left_ptr}, {"text", XC_xterm}, {"wait", XC_watch}, {"size", XC_sizing}, {"move", XC_fleur},
        {"size-nwse", XC_bottom_right_corner}, {"size-nesw", XC_bottom_left_corner},
        {"size-we", XC_sb_h_double_arrow}, {"size-ns", XC_sb_v_double_arrow}, {"app-icon", XC_icon},
        {"information", XC_question_arrow}, {"question", XC_question_arrow}, {"error", XC_pirate},
        {"warning", XC_pirate}, {"illegal", XC_X_cursor},
        /* The cursor font's own names. */
        {"X_cursor", XC_X_cursor}, {"based_arrow_down", XC_based_arrow_down},
        {"based_arrow_up", XC_based_arrow_up}, {"boat", XC_boat}, {"bogosity", XC_bogosity},
        {"bottom_left_corner", XC_bottom_left_corner}, {"bottom_right_corner", XC_bottom_right_corner},
        {"bottom_side", XC_bottom_side}, {"bottom_tee", XC_bottom_tee}, {"box_spiral", XC_box_spiral},
        {"center_ptr", XC_center_ptr}, {"circle", XC_circle}, {"clock", XC_clock},
        {"coffee_mug", XC_coffee_mug}, {"cross", XC_cross}, {"cross_reverse", XC_cross_reverse},
        {"crosshair", XC_crosshair}, {"diamond_cross", XC_diamond_cross}, {"dot", XC_dot},
        {"dotbox", XC_dotbox}, {"double_arrow", XC_double_arrow}, {"draft_large", XC_draft_large},
        {"draft_small", XC_draft_small}, {"draped_box", XC_draped_box}, {"exchange", XC_exchange},
        {"fleur", XC_fleur}, {"gobbler", XC_gobbler}, {"gumby", XC_gumby}, {"hand1", XC_hand1},
        {"hand2", XC_hand2}, {"heart", XC_heart}, {"icon", XC_icon}, {"iron_cross", XC_iron_cross},
        {"left_ptr", XC_left_ptr}, {"left_side", XC_left_side}, {"left_tee", XC_left_tee},
        {"leftbutton", XC_leftbutton}, {"ll_angle", XC_ll_angle}, {"lr_angle", XC_lr_angle},
        {"man", XC_man}, {"middlebutton", XC_middlebutton}, {"mouse", XC_mouse}, {"pencil", XC_pencil},
        {"pirate", XC_pirate}, {"plus", XC_plus}, {"question_arrow", XC_question_arrow},
        {"right_ptr", XC_right_ptr}, {"right_side", XC_right_side}, {"right_tee", XC_right_tee},
        {"rightbutton", XC_rightbutton}, {"rtl_logo", XC_rtl_logo}, {"sailboat", XC_sailboat},
        {"sb_down_arrow", XC_sb_down_arrow}, {"sb_h_double_arrow", XC_sb_h_double_arrow},
        {"sb_left_arrow", XC_sb_left_arrow}, {"sb_right_arrow", XC_sb_right_arrow},
        {"sb_up_arrow", XC_sb_up_arrow}, {"sb_v_double_arrow", XC_sb_v_double_arrow},
        {"shuttle", XC_shuttle}, {"sizing", XC_sizing}, {"spider", XC_spider}, {"spraycan", XC_spraycan},
        {"star", XC_star}, {"target", XC_target}, {"tcross", XC_tcross},
        {"top_left_arrow", XC_top_left_arrow}, {"top_left_corner", XC_top_left_corner},
        {"top_right_corner", XC_top_right_corner}, {"top_side", XC_top_side}, {"top_tee", XC_top_tee},
        {"trek", XC_trek}, {"ul_angle", XC_ul_angle}, {"umbrella", XC_umbrella}, {"ur_angle", XC_ur_angle},
        {"watch", XC_watch}, {"xterm", XC_xterm},
    };
    // The match is exact, case and punctuation included: "size-we" is found, "size_we" is not.
    // find is used because operator[] cannot be called on a const map.
    auto it = glyphs.find(shape);
    // An unknown shape is not an error but shows the ordinary arrow, so "Watch" gives XC_left_ptr
    // where "watch" gives XC_watch. The caller cannot tell this from a request for "arrow".
    return it == glyphs.end() ? XC_left_ptr : it->second;
}

} // namespace view
