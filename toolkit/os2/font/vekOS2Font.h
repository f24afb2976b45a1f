/*
 * vekOS2Font.h -- the logical-font table inside the port.
 *
 * An X Font is a logical font id of 1 to 254, also the GPI local identifier
 * under which the font is created on a presentation space; 0 is the
 * device's default font.  Slot 0 holds the default font's metrics once an
 * XQueryFont of id 0 has read them.
 */
#ifndef VEKOS2FONT_H
#define VEKOS2FONT_H

#include "vekOS2Int.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The slot of a loaded font id (0 included), or NULL for an id that is not
 * loaded. */
VekOS2LogFont *VekOS2FontSlot(Font font);

/* Reads a font name of the X logical font description form or the list
 * form {family size styles} into a reset slot; 1 when the name was of the
 * form. */
int VekOS2ParseXLFD(const char *name, VekOS2LogFont *slot);
int VekOS2ParseListFont(const char *name, VekOS2LogFont *slot);
/* Reads any other name: the aliases of the system fonts, N.Face with its
 * style suffixes, or a plain face name.  1 for the N.Face form, whose size
 * counts points. */
int VekOS2ParseOtherFont(const char *name, VekOS2LogFont *slot);

/* A font made current on a presentation space: its character set, and
 * for sheared fonts the shear, and for outline fonts the character box. */
typedef struct VekOS2FontUse {
    HPS hps;
    Font font;
    LONG oldCharSet;
    int created; /* the logical font was created on hps for this use */
    int sheared;
} VekOS2FontUse;

/* Makes a font current on a presentation space; with create the logical
 * font is first created there under its id (the memory presentation space
 * has every loaded font already).  VekOS2EndFont undoes it. */
void VekOS2BeginFont(VekOS2FontUse *use, HPS hps, Font font, int create);
void VekOS2EndFont(VekOS2FontUse *use);

#ifdef __cplusplus
}
#endif

#endif /* VEKOS2FONT_H */
