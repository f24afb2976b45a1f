/*
 * screen.h -- what the window manager (host/pm/) uses of the graphics area:
 * presentation spaces on the desktop framebuffer, colours as WinFillRect
 * reads them, copying screen areas, region handles and palette realisation.
 *
 * Desktop coordinates have their origin at the bottom-left corner of the
 * screen. A screen PS draws with its own origin at a window's lower-left
 * corner and only inside its visible region, given in desktop coordinates.
 */
#ifndef GPI_SCREEN_H
#define GPI_SCREEN_H

#include "os2gpi.h"

#include "gpi/region.h"
#include "gpi/surface.h"

#include <functional>

namespace gpi {

/* The desktop size in pels (from the settings). */
SIZEL screenSize();

/* A new screen PS with default attributes; 0 on failure. */
HPS createScreenPS(POINTL origin, const Region &visible);
/* Moves a screen PS's origin (desktop coordinates). */
bool setScreenPSOrigin(HPS hps, POINTL origin);
/* Replaces a screen PS's visible region (desktop coordinates). */
bool setScreenPSVisible(HPS hps, const Region &visible);
/* Puts a screen PS back to default attributes, as a fresh WinGetPS gives. */
bool resetScreenPS(HPS hps);
/* Destroys a screen PS (and whatever it holds). */
bool destroyScreenPS(HPS hps);

/* A screen PS's origin and visible region; false for another handle. */
bool screenPSPlace(HPS hps, POINTL *origin, Region *visible);

/* Drawing on the desktop put off until its pels are wanted. The drawing
   given must reach only pels of area (desktop coordinates) and must draw
   the same whenever it runs. Drawings run in the order given, before any
   screen PS draws on or reads a pel of one of their areas, before the
   desktop is read or copied as a whole (screenSurface), and at
   runDeferredDrawing; so every pel read is as if they had run at once,
   and a desktop that nobody reads never runs them. Palette mode, where a
   colour's pel depends on the palette realised when it is drawn, puts
   nothing off: the drawing runs at once. */
void deferScreenDrawing(const Region &area, std::function<void()> draw);
/* Runs every drawing put off. */
void runDeferredDrawing();
/* Runs every drawing put off when one of their areas meets area; true
   when it did. */
bool runDeferredDrawingOver(const Region &area);

/* The 0xRRGGBB value of a colour in a PS's current colour mode. */
uint32_t resolveColor(HPS hps, LONG color);
/* Fills a rectangle (PS coordinates) in a colour with the PS's area mix and
   pattern: the work of WinFillRect. */
bool fillRect(HPS hps, const RECTL &rc, LONG color);

/* Copies screen pels: every pel p of area (desktop coordinates) takes the
   value the pel p - (dx, dy) had before the call. Used to scroll windows. */
void copyScreenArea(const Region &area, int32_t dx, int32_t dy);

/* The region behind a region handle, or nullptr. Callers that change it
   must call regionChanged() afterwards. */
Region *regionOf(HRGN hrgn);
void regionChanged(HRGN hrgn);

/* Realises the palette selected in a PS: the number of entries that
   changed since its last realisation (0 without a palette). */
ULONG realizePalette(HPS hps);

} // namespace gpi

#endif
