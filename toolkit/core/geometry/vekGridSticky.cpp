// The sides a gridded slave sticks to, as text and back.
#include "vekGrid.h"

// Writes the letters of the sides in the order n, e, s, w, or "{}" when
// there is none; buffer holds at least 5 bytes.
void GridStickyToString(int sticky, char *buffer)
{
    static const struct {
        int bit;
        char letter;
    } sides[] = {{GRID_STICK_NORTH, 'n'}, {GRID_STICK_EAST, 'e'}, {GRID_STICK_SOUTH, 's'},
                 {GRID_STICK_WEST, 'w'}};
    int n = 0;
    for (const auto &side : sides) {
        if (sticky & side.bit) {
            buffer[n++] = side.letter;
        }
    }
    if (n == 0) {
        buffer[n++] = '{';
        buffer[n++] = '}';
    }
    buffer[n] = '\0';
}

// Reads sides from letters in either case; blanks, tabs, line ends and
// commas between them are skipped.  -1 for any other character.
int GridStringToSticky(const char *string)
{
    int sticky = 0;
    for (const char *p = string; *p != '\0'; p++) {
        switch (*p) {
        case 'n': case 'N': sticky |= GRID_STICK_NORTH; break;
        case 'e': case 'E': sticky |= GRID_STICK_EAST; break;
        case 's': case 'S': sticky |= GRID_STICK_SOUTH; break;
        case 'w': case 'W': sticky |= GRID_STICK_WEST; break;
        case ' ': case ',': case '\t': case '\r': case '\n': break;
        default: return -1;
        }
    }
    return sticky;
}
