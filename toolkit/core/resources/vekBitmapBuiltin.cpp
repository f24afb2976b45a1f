// The built-in bitmaps: their names, sizes and bits in X bitmap order (one
// bit a pel, least significant bit first, rows padded to whole bytes).
// The pictures are drawn below as rows of '#' (set) and '.' (clear) and
// turned into bits when compiled.
#include "vekBitmapBuiltin.h"

namespace {

// Bits of a picture width x height pels.
template <int Width, int Height>
struct Bits {
    // The array sits in a struct because a function cannot return a bare array. The size rounds
    // each row up to whole bytes: 17 pels need (17 + 7) / 8 = 3 bytes, so a 17 x 17 picture takes
    // 51.
    char bytes[Height * ((Width + 7) / 8)];
};

// The bits of rows of '#' and '.'; a row of another length does not
// compile.
template <int Width, int Height>
constexpr Bits<Width, Height> FromRows(const char *const (&rows)[Height])
{
    // Starts with all bits clear. The loop only ever sets bits, so '.' pels and the padding at the
    // end of each row stay 0 without being written.
    Bits<Width, Height> bits = {};
    constexpr int rowBytes = (Width + 7) / 8;
    for (int y = 0; y < Height; y++) {
        int x = 0;
        for (const char *p = rows[y]; *p != '\0'; p++, x++) {
            // Tested before the write below. An 18th character in a 17-pel row would otherwise
            // land unnoticed in the padding, and a 25th in the first byte of the next row.
            if (x >= Width || (*p != '#' && *p != '.')) {
                // A throw reached while a constexpr variable is being initialised is not a
                // constant expression, so a bad picture stops the build instead of raising
                // anything at run time.
                throw "a picture row has the wrong length or character";
            }
            if (*p == '#') {
                // Pel x goes to bit x % 8 of byte x / 8 in its row. The top row of error has pels
                // 6 to 10 set, which gives the bytes 0xc0, 0x07, 0x00. The cast is needed because
                // | yields an int.
                bits.bytes[y * rowBytes + x / 8] =
                    static_cast<char>(bits.bytes[y * rowBytes + x / 8] | (1 << (x % 8)));
            }
        }
        // Catches the short row, which the test inside the loop cannot see; its missing pels would
        // otherwise pass as clear ones.
        if (x != Width) {
            throw "a picture row has the wrong length";
        }
    }
    return bits;
}

// Grey stipples: bytes of 16 rows of 16 pels.
constexpr unsigned char kGray50[32] = {
    0x55, 0x55, 0xaa, 0xaa, 0x55, 0x55, 0xaa, 0xaa, 0x55, 0x55, 0xaa, 0xaa, 0x55, 0x55, 0xaa, 0xaa,
    0x55, 0x55, 0xaa, 0xaa, 0x55, 0x55, 0xaa, 0xaa, 0x55, 0x55, 0xaa, 0xaa, 0x55, 0x55, 0xaa, 0xaa,
};
constexpr unsigned char kGray25[32] = {
    0x00, 0x00, 0x22, 0x22, 0x00, 0x00, 0x88, 0x88, 0x00, 0x00, 0x22, 0x22, 0x00, 0x00, 0x88, 0x88,
    0x00, 0x00, 0x22, 0x22, 0x00, 0x00, 0x88, 0x88, 0x00, 0x00, 0x22, 0x22, 0x00, 0x00, 0x88, 0x88,
};

// error, 17 x 17
constexpr const char *kErrorRows[] = {
    "......#####......",
    "....#########....",
    "...###.....###...",
    "..##.........##..",
    ".##..#.....#..##.",
    ".##.###...###.##.",
    "##...###.###...##",
    "##....#####....##",
    "##.....###.....##",
    "##....#####....##",
    "##...###.###...##",
    ".##.###...###.##.",
    ".##..#.....#..##.",
    "..##.........##..",
    "...###.....###...",
    "....#########....",
    "......#####......",
};

// hourglass, 19 x 21
constexpr const char *kHourglassRows[] = {
    "###################",
    "###################",
    "..#.............#..",
    "..#.............#..",
    "..##...........##..",
    "...##.#######.##...",
    "....##.#####.##....",
    ".....##.###.##.....",
    "......##.#.##......",
    ".......##.##.......",
    "........#.#........",
    ".......##.##.......",
    "......##.#.##......",
    ".....##..#..##.....",
    "....##...#...##....",
    "...##...###...##...",
    "..##...#####...##..",
    "..#..#########..#..",
    "..#.###########.#..",
    "###################",
    "###################",
};

// info, 8 x 21
constexpr const char *kInfoRows[] = {
    "..####..",
    ".######.",
    ".######.",
    "..####..",
    "........",
    "........",
    "######..",
    "######..",
    "..####..",
    "..####..",
    "..####..",
    "..####..",
    "..####..",
    "..####..",
    "..####..",
    "..####..",
    "..####..",
    "..####..",
    "..####..",
    "########",
    "########",
};

// questhead, 20 x 22
constexpr const char *kQuestheadRows[] = {
    "......########......",
    "....###......###....",
    "...##..........##...",
    "..##....####....##..",
    ".##....##..##....##.",
    ".#.....#....##....#.",
    "##..........##....##",
    "#..........##......#",
    "#.........##.......#",
    "#........##........#",
    "#........##........#",
    "##.................#",
    ".#.......##.......#.",
    ".##......##......##.",
    "..##............##..",
    "...##..........##...",
    "....###......###....",
    "......##....##......",
    "......#......#......",
    ".....##......##.....",
    "...###........###...",
    "####............####",
};

// question, 17 x 27
constexpr const char *kQuestionRows[] = {
    ".....#######.....",
    "...###########...",
    "..#####...#####..",
    ".####.......####.",
    ".####.......####.",
    ".####.......####.",
    "............####.",
    "...........####..",
    "..........####...",
    ".........####....",
    "........####.....",
    ".......####......",
    "......####.......",
    "......####.......",
    "......####.......",
    "......####.......",
    "......####.......",
    "......####.......",
    ".................",
    ".................",
    ".................",
    "......####.......",
    ".....######......",
    ".....######......",
    ".....######......",
    "......####.......",
    ".................",
};

// warning, 6 x 19
constexpr const char *kWarningRows[] = {
    ".####.",
    "######",
    "######",
    "######",
    "######",
    "######",
    "######",
    "######",
    ".####.",
    ".####.",
    ".####.",
    "..##..",
    "..##..",
    "......",
    "......",
    ".####.",
    "######",
    "######",
    ".####.",
};
// Declaring these constexpr is what forces FromRows to run in the compiler and its checks to take
// effect. The second number must equal the count of rows, since the array is taken by reference to
// exactly that many.
constexpr auto kError = FromRows<17, 17>(kErrorRows);
constexpr auto kHourglass = FromRows<19, 21>(kHourglassRows);
constexpr auto kInfo = FromRows<8, 21>(kInfoRows);
constexpr auto kQuesthead = FromRows<20, 22>(kQuestheadRows);
constexpr auto kQuestion = FromRows<17, 27>(kQuestionRows);
constexpr auto kWarning = FromRows<6, 19>(kWarningRows);

// The greys are unsigned char because a value such as 0xaa in braces does not fit a signed char.
// The reinterpret_cast cannot be part of a constant expression, so this function is not constexpr.
const char *BitsOf(const unsigned char *bytes)
{
    return reinterpret_cast<const char *>(bytes);
}

}  // namespace

// InitTables walks this table up to the NULL name, so new rows go before the last one. Names must
// differ, as Vek_DefineBitmap refuses a repeated one and InitTables ignores the result. The sizes
// are written again by hand and must match those given to FromRows. Only the address of the bits
// is kept in a definition, so they need static storage. The border code asks for "gray50" by name
// and panics without it. The extern declaration in the header gives this const array external
// linkage.
const VekBuiltinBitmap vekBuiltinBitmaps[] = {
    {"error", kError.bytes, 17, 17},
    {"gray50", BitsOf(kGray50), 16, 16},
    {"gray25", BitsOf(kGray25), 16, 16},
    {"gray12", BitsOf(kGray25), 16, 16},
    {"hourglass", kHourglass.bytes, 19, 21},
    {"info", kInfo.bytes, 8, 21},
    {"questhead", kQuesthead.bytes, 20, 22},
    {"question", kQuestion.bytes, 17, 27},
    {"warning", kWarning.bytes, 6, 19},
    {nullptr, nullptr, 0, 0},
};
