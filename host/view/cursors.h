/*
 * cursors.h -- X cursor-font glyphs for the desktop's pointer shapes.
 */
#ifndef VIEW_CURSORS_H
#define VIEW_CURSORS_H

#include <string>

namespace view {

/* The glyph of the X cursor font that shows a pointer shape: the shapes
 * of the system pointers ("arrow", "text", "size-we" ...) and the names of
 * the cursor font itself ("hand2", "watch" ...). Unknown shapes show the
 * arrow. */
unsigned cursorGlyph(const std::string &shape);

} // namespace view

#endif
