/*
 * vekCanvPs.h -- the state of one "postscript" subcommand, which the
 * PostScript procedures for item types work on while it runs.
 */
#ifndef VEKCANVPS_H
#define VEKCANVPS_H

#include "vekCanvas.h"

#include <map>
#include <optional>
#include <string>

/* The entries of -colormap and -fontmap that the items ask for, by colour
 * and font name (nothing for a missing element).  Reading an element runs
 * its traces, whose scripts may delete items or destroy the canvas, so the
 * prepass only lists the names, the elements are read before any item
 * prints, and the items then print from these copies. */
struct VekPostscriptMaps {
    std::map<std::string, std::optional<std::string>> colors, fonts;
};

/* The state of one "postscript" call; fields in this order.  The canvas's
 * psInfo points at it while the call runs. */
struct VekPostscriptInfo {
    int x, y;          /* top left corner of the area, canvas coordinates */
    int width, height; /* size of the area; -1: the window's */
    int x2, y2;        /* x + width, y + height */
    char *pageXString, *pageYString;
    double pageX, pageY; /* page position of the anchor point, points */
    char *pageWidthString, *pageHeightString;
    double scale; /* points per canvas pixel */
    int pageAnchor;
    int rotate; /* 1: landscape */
    char *fontVar;
    char *colorVar;
    char *colorMode;
    int colorLevel; /* 0 monochrome, 1 gray, 2 colour */
    char *fileName;
    Kel_Channel chan;        /* the file of -file while the document is written to it */
    Kel_HashTable fontTable; /* PostScript names of the fonts used */
    int prepass;             /* 1 while the items only name their colours and fonts */
    VekPostscriptMaps *maps; /* the map entries the items name */
    int tooLong;             /* 1 once the document would have passed the largest length */
};

int PostscriptParseDistance(Kel_Interp *interp, const char *string, double *resultPtr);
int VekGetProlog(Kel_Interp *interp);

#endif
