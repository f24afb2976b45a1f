// The PostScript of a canvas bitmap item that is printed in several pieces
// (the pieces hold at most 60000 pixels): the document's bytes are fixed by
// a checksum, and its hexadecimal pieces read back as the bitmap's rows,
// top piece first, each piece's rows bottom first.
#include "vekTest.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A bitmap of kWidth x kHeight pixels (odd, so each row's last byte is
// padded) whose rows all differ: 60000 / kWidth = 14 rows a piece, so 47
// rows make three full pieces and a short one.
constexpr int kWidth = 4003;
constexpr int kHeight = 47;

bool PixelSet(int x, int y)
{
    return (x * x + 3 * y * y + x * y) % 7 == 0 || ((x ^ y) & 16) != 0;
}

// The bitmap's bits as an X bitmap file holds them: rows padded to bytes,
// the leftmost pixel in the least significant bit.
std::vector<char> XbmBits()
{
    const int rowBytes = (kWidth + 7) / 8;
    std::vector<char> bits(size_t(rowBytes) * kHeight, 0);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            if (PixelSet(x, y)) {
                bits[size_t(y) * rowBytes + size_t(x / 8)] |= char(1 << (x % 8));
            }
        }
    }
    return bits;
}

// 64-bit FNV-1a of a text.
uint64_t Checksum(const std::string &text)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

// The value of a hexadecimal digit in lower case.
int HexDigit(char c)
{
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

// What a document holds between its clip and its trailer.
std::string Body(const std::string &doc)
{
    const size_t start = doc.find("clip newpath\n");
    const size_t end = doc.find("restore showpage");
    if (start == std::string::npos || end == std::string::npos) {
        return "";
    }
    return doc.substr(start + 13, end - start - 13);
}

}  // namespace

class CanvasBitmapPs : public VekTest {
protected:
    void SetUp() override
    {
        VekTest::SetUp();
        Kel_SetVar(interp, "vek_library", VEK_BUILD_LIBRARY, KEL_GLOBAL_ONLY);
        // Definitions last as long as the process, and keep the bits given.
        static std::vector<char> bits = XbmBits();
        static bool defined = false;
        if (!defined) {
            ASSERT_EQ(Vek_DefineBitmap(interp, Vek_GetUid("psPieces"), bits.data(), kWidth,
                                       kHeight),
                      KEL_OK)
                << interp->result;
            defined = true;
        }
    }

    std::string Eval(const std::string &script)
    {
        EXPECT_EQ(Kel_Eval(interp, script.c_str()), KEL_OK) << script << ": " << interp->result;
        return interp->result;
    }
};

TEST_F(CanvasBitmapPs, PiecesKeepTheirBytes)
{
    Eval("canvas .c -width 200 -height 100");
    Eval(".c create bitmap 10 20 -bitmap psPieces -anchor nw -foreground red -background blue");
    const std::string body = Body(Eval(".c postscript -width 4100 -height 100"));
    // The pieces: their translations and sizes, in order.
    std::vector<std::string> pieces;
    for (size_t at = body.find("true matrix"); at != std::string::npos;
         at = body.find("true matrix", at + 1)) {
        const size_t lineStart = body.rfind('\n', at) + 1;
        pieces.push_back(body.substr(lineStart, at - lineStart));
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"4003 14 ", "4003 14 ", "4003 14 ", "4003 5 "}));
    // The checksum of the body as the item printed it when each piece read
    // the whole bitmap.
    EXPECT_EQ(body.size(), 48273u);
    EXPECT_EQ(Checksum(body), 0x6a200e5c231105c4ull);
}

// Each piece's hexadecimal string holds its rows bottom first, each row's
// leftmost pixel in the top bit of its first byte.
TEST_F(CanvasBitmapPs, PiecesHoldTheRowsOfTheBitmap)
{
    Eval("canvas .c -width 200 -height 100");
    Eval(".c create bitmap 0 0 -bitmap psPieces -anchor nw");
    const std::string body = Body(Eval(".c postscript -width 4100 -height 100"));
    const int rowDigits = (kWidth + 7) / 8 * 2;
    int top = 0;
    for (size_t open = body.find('<'); open != std::string::npos;
         open = body.find('<', open + 1)) {
        std::string hex;
        for (size_t i = open + 1; i < body.size() && body[i] != '>'; i++) {
            if (body[i] != '\n') {
                hex += body[i];
            }
        }
        ASSERT_EQ(hex.size() % size_t(rowDigits), 0u);
        const int rows = int(hex.size()) / rowDigits;
        for (int r = 0; r < rows; r++) {
            const int y = top + rows - 1 - r;
            for (int x = 0; x < kWidth; x++) {
                const int digit = HexDigit(hex[size_t(r * rowDigits + x / 4)]);
                ASSERT_EQ((digit >> (3 - x % 4) & 1) != 0, PixelSet(x, y)) << x << "," << y;
            }
        }
        top += rows;
    }
    EXPECT_EQ(top, kHeight);
}
