/*
 * Checks the translation table row by row and column by column. Many tests read cells through
 * Text, which calls LanguageText(id, index) and so covers the mapping from language index to
 * column as well as the strings. Some tests pin exact strings; others compare the translations
 * with the English column or decode them into code points to see which script they use. Rows 75 to
 * 89 hold language names and are treated apart, because each keeps nearly the same text in all
 * columns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "tables/Language.h"

namespace {

// These are the index values handed to LanguageText, not row ids; kLanguages has to stay one above
// the highest of them because the loops run from 0 up to it.
constexpr int CN = 0, EN = 1, TW = 2, VN = 3, RU = 4, ES = 5, KR = 6, ID = 7, DE = 8, TH = 9, JP = 10,
              FR = 11, IT = 12, PT = 13, TR = 14;
constexpr int kLanguages = 15;

std::string Text(int id, int index) { return LanguageText(id, index).value_or("<none>"); }

// Expects valid UTF-8. The lead byte gives the number of following bytes, and 0x3F >> extra keeps
// its payload bits: 0x1F, 0x0F or 0x07. For 成, bytes E6 88 90, extra is 2 and the value grows from
// 6 to 0x188 to 0x6210. The size check on k keeps a cut-off last character from reading past the
// end.
std::vector<char32_t> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<std::uint8_t>(s[i]);
        int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<std::uint8_t>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

bool IsLanguageName(int id) { return id >= 75 && id <= 89; }

TEST(Language, HoldsIds1To112Without37InAscendingOrder) {
    std::vector<double> expected;
    for (int id = 1; id <= 112; ++id)
        if (id != 37) expected.push_back(id);
    std::vector<double> walked;
    for (const auto& [id, row] : Language::list()) {
        EXPECT_EQ(id, row.id);
        walked.push_back(id);
    }
    EXPECT_EQ(walked, expected);
}

TEST(Language, EveryCellIsSet) {
    for (const auto& [id, row] : Language::list())
        for (int index = 0; index < kLanguages; ++index)
            EXPECT_FALSE(Text(static_cast<int>(id), index).empty()) << "row " << id << " index " << index;
}

TEST(Language, GivenTextsAreKeptVerbatim) {
    struct Case { int id; int index; const char* text; };
    const Case cases[] = {
        {1, EN, "Clear the screen?"},
        {5, EN, "If tomorrow is Christmas, what should you wear?"},
        {21, EN, "This item is obtained through [sign in].Sign in now?"},
        {36, EN, "Not enough room in the album. Get more room after watching ads. And edit it after saving it."},
        {56, EN, "How would you rate this game"},
        {63, CN, "成就"},
        {63, TW, "成就"},
        {63, EN, "Rating"},
        {70, EN, "opss, lost the network!!!"},
        {91, EN, "No Ads"},
        {107, EN, "3.Players who have not completed the match within a week, the honor points will be cleared."},
        {109, EN, "cancel"},
        {110, EN, "N0 ADS"},
        {112, EN, "Disable the Rewards Ads"},
        {75, CN, "简体中文"},
        {75, TW, "簡體中文"},
        {76, TW, "繁體中文"},
        {76, EN, "繁体中文"},
        {80, JP, "ไทย"},
        {87, KR, "日本"},
        {88, CN, "한국인"},
        {89, FR, "Türk"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(c.id, c.index), c.text) << "row " << c.id << " index " << c.index;
}

TEST(Language, FixedRowsReadTheSameInEveryColumn) {
    for (int index = 0; index < kLanguages; ++index) {
        EXPECT_EQ(Text(77, index), "English");
        if (index != CN && index != TW) {
            EXPECT_EQ(Text(63, index), "Rating") << "index " << index;
        }
        for (int id = 75; id <= 89; ++id) {
            // The TW cells of rows 75 and 76 are in traditional characters and differ from the
            // English column, which serves as the reference for the rest.
            if (index == TW && (id == 75 || id == 76)) continue;
            EXPECT_EQ(Text(id, index), Text(id, EN)) << "row " << id << " index " << index;
        }
    }
}

// The record's column order differs from LanguageType; each index must reach its own column.
TEST(Language, EachIndexReadsItsOwnColumn) {
    // Row 69 has a different text in each of the 15 languages, so two swapped columns cannot pass.
    const std::pair<int, const char*> cases[] = {
        {CN, "无网络"},      {EN, "No network"},        {TW, "無網路"},         {VN, "Không có mạng"},
        {RU, "Нет сети"},    {ES, "Sin conexión"},      {KR, "네트워크 없음"},  {ID, "Tidak ada jaringan"},
        {DE, "Kein Netzwerk"}, {TH, "ไม่มีเครือข่าย"},  {JP, "ネットワーク未接続"}, {FR, "Pas de réseau"},
        {IT, "Nessuna rete"}, {PT, "Sem conexão"},      {TR, "Ağ yok"},
    };
    for (const auto& [index, text] : cases) EXPECT_EQ(Text(69, index), text) << "index " << index;
}

TEST(Language, UnknownIdOrIndexGivesNothing) {
    // 37 is the gap in the ids, 0 and 113 lie just outside them, and 15 is the first index past
    // the last language. The test calls LanguageText directly because Text would replace the empty
    // result.
    const std::pair<int, int> cases[] = {{37, EN}, {0, EN}, {113, EN}, {-1, EN},
                                         {1, -1},  {1, 15}, {1, INT_MIN}, {1, INT_MAX}};
    for (const auto& [id, index] : cases)
        EXPECT_FALSE(LanguageText(id, index).has_value()) << "row " << id << " index " << index;
}

// Brackets name a feature, "1." numbers a rule, digits are counts, a trailing colon leads a field:
// every translation keeps them.
TEST(Language, TranslationsKeepTheEnglishMarkers) {
    const std::regex numbering(R"(^\d+\.)");
    // Matches whole numbers only: the 3 in "3.Players" counts, but the 0 in "N0 ADS" does not,
    // because N and 0 are both word characters with no boundary between them.
    const std::regex digits(R"(\b\d+\b)");
    auto count = [](const std::string& s, char c) { return std::count(s.begin(), s.end(), c); };
    for (const auto& [id, row] : Language::list()) {
        const std::string& en = row.EN;
        std::smatch lead;
        const bool numbered = std::regex_search(en, lead, numbering);
        for (int index = 0; index < kLanguages; ++index) {
            const std::string text = Text(static_cast<int>(id), index);
            SCOPED_TRACE("row " + std::to_string(static_cast<int>(id)) + " index " + std::to_string(index) + ": " + text);
            EXPECT_EQ(count(text, '['), count(en, '['));
            EXPECT_EQ(count(text, ']'), count(en, ']'));
            if (numbered) {
                // rfind with position 0 tests the start of the string alone, so row 107 must begin
                // with "3." in every language.
                EXPECT_EQ(text.rfind(lead.str(), 0), 0u);
            }
            for (auto it = std::sregex_iterator(en.begin(), en.end(), digits); it != std::sregex_iterator(); ++it)
                EXPECT_NE(text.find(it->str()), std::string::npos) << it->str();
            if (en.back() == ':') {
                EXPECT_TRUE(text.ends_with(":") || text.ends_with("："));
            }
        }
    }
}

// Catches a text filed under the wrong language: a translated cell of a non-Latin column
// holds at least one letter of that column's script.
TEST(Language, NonLatinColumnsAreWrittenInTheirScript) {
    // Two ranges are needed for Japanese, where either kana or ideographs count; the other scripts
    // repeat their single range.
    struct Script { int index; char32_t lo1, hi1, lo2, hi2; };
    const Script scripts[] = {
        {CN, 0x4E00, 0x9FFF, 0x4E00, 0x9FFF}, {TW, 0x4E00, 0x9FFF, 0x4E00, 0x9FFF},
        {JP, 0x3040, 0x30FF, 0x4E00, 0x9FFF}, {KR, 0xAC00, 0xD7AF, 0xAC00, 0xD7AF},
        {TH, 0x0E00, 0x0E7F, 0x0E00, 0x0E7F}, {RU, 0x0400, 0x04FF, 0x0400, 0x04FF},
    };
    for (const auto& [id, row] : Language::list()) {
        if (IsLanguageName(static_cast<int>(id))) continue;
        for (const Script& s : scripts) {
            const std::string text = Text(static_cast<int>(id), s.index);
            if (text == row.EN) continue;  // loanwords kept as they are: "PK", "DIY", "OK", "Rating"
            bool found = false;
            for (char32_t cp : CodePoints(text))
                found = found || (cp >= s.lo1 && cp <= s.hi1) || (cp >= s.lo2 && cp <= s.hi2);
            EXPECT_TRUE(found) << "row " << id << " index " << s.index << ": " << text;
        }
    }
}

}  // namespace
