/*
 * fonts.h -- the font catalogue and rendered fonts.
 *
 * The catalogue lists the faces the system asks for by name, each mapped to
 * an installed family: "bitmap" records at fixed point sizes (rendered at
 * the device's font resolution, reporting that resolution) and outline
 * records that scale to any character box. Glyphs come from FreeType
 * without anti-aliasing, so every pel is on or off and output is the same
 * from run to run.
 */
#ifndef GPI_FONTS_H
#define GPI_FONTS_H

#include "os2gpi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <optional>
#include <vector>

namespace gpi {

/* One font of the catalogue, as GpiQueryFonts reports it. */
struct FontRecord {
    std::string face;
    int family = 0;         /* index into the installed families */
    bool outline = false;
    bool fixed = false;
    LONG pointSize = 0;     /* decipoints; bitmap records only */
    LONG match = 0;         /* the metrics' lMatch: the position in the catalogue, from 1 */
    /* The metrics at the record's size (outline: 12 points), made on first
       use by recordMetrics: each needs the face loaded at that size and
       glyphs hinted, which a program that never asks should not pay for. */
    mutable std::optional<FONTMETRICS> metrics;
};

/* The catalogue in its stable enumeration order. */
const std::vector<FontRecord> &fontCatalogue();
/* A record's metrics, made on first use. */
const FONTMETRICS &recordMetrics(const FontRecord &record);
/* The record of the default font (System Proportional, 10 points). */
const FontRecord &defaultFontRecord();

/* A logical font: what GpiCreateLogFont made of a FATTRS. */
struct LogFont {
    FATTRS attrs{};
    const FontRecord *record = nullptr; /* the matched font */
};

/* A rendered glyph: rows of 0/1 pels, the top row first. */
struct Glyph {
    int32_t width = 0, height = 0;
    int32_t left = 0, top = 0; /* offset of the bitmap from the pen, top above the baseline */
    int32_t advance = 0;
    std::vector<uint8_t> bits;
};

/* A font at one size and style, ready to measure and draw. */
class RealFont {
public:
    virtual ~RealFont() = default;
    /* The glyph of a byte of the font's code page. */
    virtual const Glyph &glyph(uint8_t ch) = 0;
    /* Metrics at this size; face and selection as the logical font asks. */
    virtual const FONTMETRICS &metrics() const = 0;
};

/* The rendered font for a logical font (nullptr: the default font) and a
   character box in pels (used by outline fonts only) and shear. Text is
   read in the logical font's code page (0 means 850). */
RealFont &realizeFont(const LogFont *font, double boxWidth, double boxHeight, POINTL shear);

/* Matches a FATTRS against the catalogue: FONT_MATCH with the record, or
   FONT_DEFAULT when the face is empty or unknown. */
LONG matchFont(const FATTRS &attrs, const FontRecord *&record);

} // namespace gpi

#endif
