// vekBitmapBuiltin.h -- the bitmaps every application knows by name.
#ifndef VEKBITMAPBUILTIN_H
#define VEKBITMAPBUILTIN_H

// A built-in bitmap: X bitmap bits that live as long as the process.
struct VekBuiltinBitmap {
    const char *name;
    const char *bits;
    int width;
    int height;
};

// The built-in bitmaps, ended by a row whose name is NULL.
extern const VekBuiltinBitmap vekBuiltinBitmaps[];

#endif
