// The contact sheet: every thumbnail on a checkerboard tile with its label.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "tools/assetgen/pack.h"

namespace art {

namespace {

// 5 x 7 glyphs, one byte per row, high bits first (bit 4 is the left column).
struct Glyph {
    char ch;
    // Bit 4 maps to column 0 and bit 0 to column 4, so in 'L' the value 16 lights just the left
    // column and the final 31 lights the full row.
    std::uint8_t rows[7];
};
const Glyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'/', {1, 1, 2, 4, 8, 16, 16}},      {'.', {0, 0, 0, 0, 0, 12, 12}},      {'_', {0, 0, 0, 0, 0, 0, 31}},
    {'(', {2, 4, 8, 8, 8, 4, 2}},        {')', {8, 4, 2, 2, 2, 4, 8}},        {'*', {0, 4, 21, 14, 21, 4, 0}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},
};

// Draws text with (x, y) as the top-left corner of the first glyph, each font dot becoming a scale
// x scale block. Letters are folded to upper case because the table has no lower case.
void DrawText(Image& img, int x, int y, const std::string& text, int scale) {
    for (char raw : text) {
        // toupper is undefined for negative values other than EOF, so the char goes through
        // unsigned char first.
        char ch = char(std::toupper(static_cast<unsigned char>(raw)));
        const Glyph* g = nullptr;
        for (const Glyph& f : kFont)
            if (f.ch == ch) g = &f;
        // A character without a glyph, such as a space, draws nothing but still advances the pen
        // below.
        if (g)
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col) {
                    if (!(g->rows[row] & (16 >> col))) continue;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) {
                            int px = x + col * scale + dx, py = y + row * scale + dy;
                            // Image::At does no bounds check, so text running off the sheet has to
                            // be clipped here pixel by pixel.
                            if (px < 0 || py < 0 || px >= img.w || py >= img.h) continue;
                            std::uint8_t* p = img.At(px, py);
                            p[0] = 0x5A;
                            p[1] = 0x40;
                            p[2] = 0x55;
                            p[3] = 255;
                        }
                }
        // Five columns plus one blank: at scale 2 a character takes 12 pixels, so a 360-pixel cell
        // holds 30 of them.
        x += 6 * scale;
    }
}

}  // namespace

// Works in two passes: the first assigns a column and row to each thumbnail, which fixes the sheet
// height, and the second paints labels and tiles. An empty list still gives one blank row, since
// rows starts at 1.
Image ContactSheet(const std::vector<Thumbnail>& thumbs) {
    const int pad = 12, label = 26, cell = 360;
    const int cols = 8;
    // Wide thumbnails take two cells.
    std::vector<int> spans;
    // The 4-pixel tolerance keeps a 364-pixel image in one cell, where centring crops 2 pixels
    // from either side; 365 takes two cells.
    for (const Thumbnail& t : thumbs) spans.push_back(t.image.w > cell + 4 ? 2 : 1);
    int rows = 1, col = 0;
    std::vector<std::pair<int, int>> at;
    for (int span : spans) {
        // A wide tile never straddles rows: with col at 7 and a span of 2, 9 exceeds 8, so it
        // starts the next row and the last cell stays blank.
        if (col + span > cols) {
            ++rows;
            col = 0;
        }
        at.push_back({col, rows - 1});
        col += span;
    }
    int tileW = cell + pad, tileH = cell + label + pad;
    Image sheet(cols * tileW + pad, rows * tileH + pad);
    for (int y = 0; y < sheet.h; ++y)
        for (int x = 0; x < sheet.w; ++x) {
            std::uint8_t* p = sheet.At(x, y);
            p[0] = 0xFA;
            p[1] = 0xF3;
            p[2] = 0xF7;
            p[3] = 255;
        }
    for (std::size_t i = 0; i < thumbs.size(); ++i) {
        const Image& img = thumbs[i].image;
        int x0 = pad + at[i].first * tileW, y0 = pad + at[i].second * tileH;
        DrawText(sheet, x0, y0 + 4, thumbs[i].label, 2);
        // A double tile also covers the padding between its two cells: 2 * 372 - 12 = 732 pixels.
        int w = spans[i] * tileW - pad;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < w; ++x) {
                // Checkerboard under the transparent parts.
                bool dark = ((x / 12) + (y / 12)) % 2 == 1;
                std::uint8_t bg = dark ? 0xE4 : 0xF4;
                std::uint8_t* d = sheet.At(x0 + x, y0 + label + y);
                // Offsets centre the image and go negative when it is larger than the tile, which
                // crops it about evenly on both sides.
                int ox = (w - img.w) / 2, oy = (cell - img.h) / 2;
                int sx = x - ox, sy = y - oy;
                if (sx < 0 || sy < 0 || sx >= img.w || sy >= img.h) {
                    d[0] = d[1] = d[2] = bg;
                    continue;
                }
                const std::uint8_t* s = img.At(sx, sy);
                float a = s[3] / 255.f;
                // Straight-alpha blend over the checkerboard, with 0.5 added to round to nearest.
                // The tile's own alpha stays at the 255 set by the background fill.
                for (int c = 0; c < 3; ++c) d[c] = std::uint8_t(s[c] * a + bg * (1 - a) + 0.5f);
            }
    }
    return sheet;
}

}  // namespace art
