/*
 * vekTextWidget.h -- calls shared by the text widget's own modules: the
 * widget command and its subcommands, configuration, editing with its side
 * effects on the view and the selection, and the tag helpers.
 */
#ifndef VEKTEXTWIDGET_H
#define VEKTEXTWIDGET_H

#include "vekText.h"

extern Vek_ConfigSpec vekTextConfigSpecs[];
extern Vek_ConfigSpec vekTextTagConfigSpecs[];

int TextWidgetCmd(ClientData clientData, Kel_Interp *interp, int argc, char **argv);
int TextConfigure(Kel_Interp *interp, VekText *widget, int argc, char **argv, int flags);
/* Inserts string at *index (moved off the final empty line when it is on
 * it), keeping the top of the view on the same character.  The caller has
 * made sure that the content stays within the largest length. */
void TextInsertChars(VekText *widget, VekTextIndex *index, const char *string);
/* Deletes index1 .. index2 (index2 NULL: one character). */
int TextDeleteChars(VekText *widget, const char *index1String, const char *index2String);
int TextFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes);
int TextSearchCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv);
int TextDumpCmd(VekText *widget, Kel_Interp *interp, int argc, char **argv);

/* The tag name or NULL; with an interpreter a missing tag leaves the
 * message "tag "name" isn't defined in text widget". */
VekTextTag *LookupTag(Kel_Interp *interp, VekText *widget, const char *name);
void SetTagPriority(VekText *widget, VekTextTag *tag, int priority);
void SortTagArray(int count, VekTextTag **tags);
/* Recomputes tag->affectsDisplay from its options. */
void VekTextTagUpdateAffects(VekTextTag *tag);
/* Claims PRIMARY for the widget when it exports the selection and does
 * not own it yet. */
void VekTextClaimSelection(VekText *widget);

/* The index one past the last user character: the start of the final
 * empty line. */
void VekTextEndIndex(VekText *widget, VekTextIndex *indexPtr);

#endif /* VEKTEXTWIDGET_H */
