/*
 * lazylibs.h -- FreeType and libpng, loaded the first time they are needed.
 *
 * The host draws text through FreeType and writes snapshots through
 * libpng, but most programs (the console shell among them) do neither.
 * Linking them would map both libraries and theirs into every program at
 * start-up; instead each is opened with dlopen when text is first drawn or
 * a picture first written, and called through a table filled by dlsym.
 * The tables are named as the functions are.
 */
#ifndef GPI_LAZYLIBS_H
#define GPI_LAZYLIBS_H

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <png.h>

namespace gpi {

#define GPI_FREETYPE_CALLS(X) \
    X(FT_Init_FreeType)       \
    X(FT_New_Face)            \
    X(FT_Set_Char_Size)       \
    X(FT_Set_Transform)       \
    X(FT_Get_Char_Index)      \
    X(FT_Load_Glyph)          \
    X(FT_Get_Sfnt_Table)

#define GPI_PNG_CALLS(X)         \
    X(png_create_write_struct)   \
    X(png_create_info_struct)    \
    X(png_destroy_write_struct)  \
    X(png_set_longjmp_fn)        \
    X(png_init_io)               \
    X(png_set_IHDR)              \
    X(png_write_info)            \
    X(png_write_row)             \
    X(png_write_end)

#define GPI_LAZY_POINTER(name) decltype(&::name) name = nullptr;
struct FreeTypeCalls {
    GPI_FREETYPE_CALLS(GPI_LAZY_POINTER)
};
struct PngCalls {
    GPI_PNG_CALLS(GPI_LAZY_POINTER)
};
#undef GPI_LAZY_POINTER

/* The tables, loading the library on the first call (once); nullptr when
 * it cannot be loaded or lacks a function. */
const FreeTypeCalls *freeType();
const PngCalls *png();

} // namespace gpi

#endif
