// Text engine, code points: UTF-8 decoding, rich-text tags, and the character classes
// that clusters are made from.
#include <algorithm>
#include <cctype>
#include <map>

#include "platform/render/text_internal.h"

namespace eng::textimpl {

// Turns UTF-8 text into styled code points and tells marks, blanks and line breaks apart. Decode
// walks the bytes, folds the tags it knows into a bold depth, an italic depth and a colour stack,
// and stamps the current state on each code point it emits. DecodeUtf8 reads the characters and
// ParseColor the colour values, while AppendUtf8 goes the other way, for cluster strings and a
// layout's shown text. The layout code uses the character tests to join marks to the character
// before them and to find where lines may end.
bool IsMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xFE00 && c <= 0xFE0F) ||
           // Thai: above and below vowels, tone marks; SARA AM joins its consonant's cluster.
           c == 0x0E31 || c == 0x0E33 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) ||
           // Lao, same shape.
           c == 0x0EB1 || c == 0x0EB3 || (c >= 0x0EB4 && c <= 0x0EBC) || (c >= 0x0EC8 && c <= 0x0ECD);
}

// Blanks move the pen but get no glyph. The zero-width ones, such as 0x200B and 0xFEFF, count as
// blank too, and MakeClusters gives them no advance. '\r' is here and not in IsBreak, so "\r\n"
// makes one line break, not two.
bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200D) ||
           c == 0x202F || c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

bool IsBreak(char32_t c) { return c == '\n' || c == 0x2028 || c == 0x2029; }

namespace {

// Decodes one code point; invalid bytes give U+FFFD and consume one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t i, int& length) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The bounds test comes first, so a sequence cut off by the end of the text fails here instead
    // of being read past the end.
    auto cont = [&](std::size_t k) { return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    auto at = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[k]) & 0x3F); };
    length = 1;
    if (b0 < 0x80) return b0;
    // Lead bytes 0xC0 and 0xC1 could only encode values below 0x80 in two bytes, so the range
    // starts at 0xC2.
    if (b0 >= 0xC2 && b0 < 0xE0 && cont(i + 1)) {
        length = 2;
        return (char32_t(b0 & 0x1F) << 6) | at(i + 1);
    }
    if (b0 >= 0xE0 && b0 < 0xF0 && cont(i + 1) && cont(i + 2)) {
        const char32_t c = (char32_t(b0 & 0x0F) << 12) | (at(i + 1) << 6) | at(i + 2);
        // Rejects values that fit in two bytes, and surrogates. E0 B8 95 passes: 0x38 << 6 is
        // 0xE00, plus 0x15 gives U+0E15.
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
            length = 3;
            return c;
        }
    }
    if (b0 >= 0xF0 && b0 < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
        const char32_t c = (char32_t(b0 & 0x07) << 18) | (at(i + 1) << 12) | (at(i + 2) << 6) | at(i + 3);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            length = 4;
            return c;
        }
    }
    // length is still 1 here, so decoding resumes at the next byte; the surrogate ED A0 80 comes
    // out as three U+FFFD.
    return 0xFFFD;
}

}  // namespace

// Does not check its input: it relies on code points that came through Decode, which holds no
// surrogates and nothing above 0x10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

std::optional<Color> ParseColor(std::string_view v) {
    static const std::map<std::string_view, std::uint32_t> kNamed = {
        {"aqua", 0x00ffff}, {"black", 0x000000}, {"blue", 0x0000ff}, {"brown", 0xa52a2a},
        {"cyan", 0x00ffff}, {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},
        {"grey", 0x808080}, {"lightblue", 0xadd8e6}, {"lime", 0x00ff00}, {"magenta", 0xff00ff},
        {"maroon", 0x800000}, {"navy", 0x000080}, {"olive", 0x808000}, {"orange", 0xffa500},
        {"purple", 0x800080}, {"red", 0xff0000}, {"silver", 0xc0c0c0}, {"teal", 0x008080},
        {"white", 0xffffff}, {"yellow", 0xffff00}};
    // Quotes come off only as a matching pair; the size test keeps a lone quote from counting as
    // both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    auto channel = [](std::uint32_t x, int shift) { return float((x >> shift) & 0xFF) / 255.0f; };
    if (!v.empty() && v[0] == '#') {
        const std::string_view hex = v.substr(1);
        // Six digits are RGB with full alpha, eight are RGBA. Eight digits fill the 32 bits of x
        // exactly.
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        std::uint32_t x = 0;
        for (char ch : hex) {
            int d = -1;
            if (ch >= '0' && ch <= '9') d = ch - '0';
            else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
            if (d < 0) return std::nullopt;
            x = (x << 4) | std::uint32_t(d);
        }
        if (hex.size() == 6) return Color{channel(x, 16), channel(x, 8), channel(x, 0), 1};
        return Color{channel(x, 24), channel(x, 16), channel(x, 8), channel(x, 0)};
    }
    std::string lower(v);
    // The table's keys are lower case, so names match in any case. tolower needs an unsigned
    // value, hence the parameter type.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    auto it = kNamed.find(lower);
    if (it == kNamed.end()) return std::nullopt;
    return Color{channel(it->second, 16), channel(it->second, 8), channel(it->second, 0), 1};
}

}  // namespace

std::vector<CodePoint> Decode(std::string_view text, bool richText, int baseStyle) {
    std::vector<CodePoint> out;
    // A code point takes at least one byte, so this is an upper bound and the vector never
    // regrows.
    out.reserve(text.size());
    std::vector<Color> colors;
    // Depths rather than flags, so nested tags work: in "<b><b>x</b>y</b>" the y is still bold. A
    // stray closing tag stops at 0.
    int bold = 0, italic = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            const std::size_t close = text.find('>', i);
            // Without a closing '>' the '<' is ordinary text.
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag == "b") ++bold;
                else if (tag == "/b") bold = std::max(0, bold - 1);
                else if (tag == "i") ++italic;
                else if (tag == "/i") italic = std::max(0, italic - 1);
                // Links carry their target in the mark-up; the link widget maps taps, nothing draws.
                else if (tag == "/a" || tag.substr(0, 2) == "a ") {
                } else if (tag == "/color") {
                    if (!colors.empty()) colors.pop_back();
                } else if (tag.substr(0, 6) == "color=") {
                    auto c = ParseColor(tag.substr(6));
                    if (c) colors.push_back(*c);
                    else known = false;
                } else {
                    known = false;
                }
                // A known tag emits no code point, so byteOffset jumps over it. For an unknown one
                // only the '<' is emitted and scanning goes on at the next byte: "<<b>" shows one
                // '<' and then turns bold.
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        int length = 1;
        CodePoint cp;
        cp.cp = DecodeUtf8(text, i, length);
        cp.byteOffset = static_cast<int>(i);
        cp.byteLength = length;
        if (!colors.empty()) cp.color = colors.back();
        // The base style is OR-ed in, so "</b>" cannot switch off bold that came from the text
        // style.
        cp.style = baseStyle | (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

}  // namespace eng::textimpl
