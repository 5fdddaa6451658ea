#include "tables/SlotTables.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "tables/ModelType.h"
#include "tables/coat.h"
#include "tables/dress.h"
#include "tables/shirt.h"
#include "tests/support/log_capture.h"

namespace {

// Two of the values also act as switches in the score test: high 0 means the table has no scores
// at all, and mid 0 means it has no middle value, not that a score of 0 is allowed.
struct SlotCase {
    int modelType;
    const char* name;
    const char* table;
    std::size_t rows;
    double first;  // the row added before all others
    double base, high, mid;
    int midEntries;  // cells holding the mid value
};

// Garment score values per table; body and pets carry no scores (all zeros).
const SlotCase kSlots[] = {
    {1, "Headdress", "sort", 44, 16, 7, 20, 10, 18},
    {2, "BeforHair", "hairfront", 36, 17, 10, 30, 0, 0},
    {3, "Face", "makeup", 32, 16, 7, 20, 10, 4},
    {4, "Eyebrow", "brow", 46, 17, 7, 20, 0, 0},
    {5, "Eye", "eye", 46, 17, 7, 20, 10, 3},
    {6, "Mouth", "mouth", 46, 18, 7, 20, 10, 3},
    {7, "Bib", "neck", 32, 21, 7, 20, 10, 8},
    {8, "Knapsack", "bag", 21, 15, 10, 30, 15, 6},
    {9, "Loosecoat", "coat", 31, 14, 35, 100, 50, 18},
    {10, "Dress", "dress", 24, 12, 35, 100, 50, 8},
    {11, "Shirt", "shirt", 18, 12, 25, 80, 40, 5},
    {12, "ShortSkirt", "kilt", 14, 12, 25, 80, 40, 2},
    {13, "Shoes", "shoe", 33, 30, 20, 60, 30, 3},
    {14, "Trousers", "trousers", 17, 17, 20, 60, 0, 0},
    {15, "Socks", "socks", 27, 11, 20, 60, 0, 0},
    {16, "Body", "body", 11, 1, 0, 0, 0, 0},
    {17, "AfterHair", "hairbehind", 30, 12, 10, 30, 0, 0},
    {18, "Wing", "wing", 16, 16, 10, 30, 0, 0},
    {19, "Pets", "pet", 12, 12, 0, 0, 0, 0},
};

// Reward suit of battle themes 1..8.
constexpr std::array<int, 8> kRewardSuits = {2, 6, 10, 12, 13, 14, 15, 16};

// Cuts the id at each dot and always returns at least one part: "S.1.10" gives "S", "1" and "10",
// and an id without a dot comes back whole. The loop stops at the last dot, so the part after it
// is added separately.
std::vector<std::string> Split(const std::string& id) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = id.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(id.substr(start, dot - start));
    parts.push_back(id.substr(start));
    return parts;
}

// The theme (1..8) whose reward suit this item belongs to, or 0.
int RewardTheme(const std::string& resourceid) {
    const auto parts = Split(resourceid);
    // Two-part ids start with a slot number, which could be mistaken for a suit, and "S" would
    // make stoi throw, so both are turned away first. "12.9.1" then finds 12 at index 3 and
    // returns theme 4.
    if (parts.size() != 3 || parts[0] == "S") return 0;
    const auto it = std::find(kRewardSuits.begin(), kRewardSuits.end(), std::stoi(parts[0]));
    return it == kRewardSuits.end() ? 0 : static_cast<int>(it - kRewardSuits.begin()) + 1;
}

// The pointer refers into the vector passed in, so callers keep the result of SlotItems in a local
// variable while they use it. Returns null when no row has the id.
const SlotItem* FindItem(const std::vector<SlotItem>& items, double id) {
    for (const SlotItem& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

TEST(SlotTables, EachSlotHasItsTableRowsAndWalkOrder) {
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(c.table);
        EXPECT_STREQ(SlotName(c.modelType), c.name);
        EXPECT_STREQ(SlotTableName(c.modelType), c.table);

        const auto items = SlotItems(c.modelType);
        ASSERT_EQ(items.size(), c.rows);
        EXPECT_EQ(items.front().id, c.first);

        // The first row, then every other id ascending: 1..rows without gaps, kilt skipping 14.
        std::vector<double> expected{c.first};
        // The loop stops on the number of rows, not on an id: kilt gives 12, then 1 to 11, 13 and
        // 15, which makes its 14 rows although the last id is 15.
        for (int id = 1; expected.size() < c.rows; ++id)
            if (id != c.first && !(c.modelType == 12 && id == 14)) expected.push_back(id);
        std::vector<double> walked;
        for (const SlotItem& item : items) walked.push_back(item.id);
        EXPECT_EQ(walked, expected);
    }
}

TEST(SlotTables, OutsideNumbersHaveNoTable) {
    testsupport::LogCapture warnings(eng::LogKind::Warning);
    for (int modelType : {0, -1, 20, 99}) {
        warnings.Clear();
        EXPECT_TRUE(SlotItems(modelType).empty());
        ASSERT_EQ(warnings.Lines().size(), 1u);
        EXPECT_EQ(warnings.Lines()[0], "SlotTables: no item table for ModelType " + std::to_string(modelType));
        EXPECT_STREQ(SlotName(modelType), "");
        EXPECT_STREQ(SlotTableName(modelType), "");
        EXPECT_FALSE(SortSlotById(modelType));
    }
    EXPECT_STREQ(SlotName(static_cast<int>(ModelType::Pet)), "Pets");
}

TEST(SlotTables, ItemIdsAreUniqueAcrossAllItemTables) {
    std::set<std::string> seen;
    std::size_t total = 0;
    for (const SlotCase& c : kSlots) {
        for (const SlotItem& item : SlotItems(c.modelType)) {
            ++total;
            // insert reports false for an id already seen, and the message then names the repeated
            // item. Maps keyed by item id in the table tests depend on this uniqueness.
            EXPECT_TRUE(seen.insert(item.resourceid).second) << item.resourceid;
        }
    }
    EXPECT_EQ(seen.size(), total);
}

TEST(SlotTables, ItemIdShapeMatchesSlotAndLockCode) {
    // The five honour-track awards are plain items given by the battle.
    const std::set<std::string> honour = {"1.9", "5.16", "9.6", "10.6", "18.7"};
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(c.table);
        const std::string slot = std::to_string(c.modelType);
        for (const SlotItem& item : SlotItems(c.modelType)) {
            SCOPED_TRACE(item.resourceid);
            // Outside the body table three shapes are expected: slot.number for plain items,
            // S.slot.number for items with code 3, and suit.slot.1 for suit pieces. Examples are
            // "9.14" in slot 9, and "S.7.8" and "11.7.1" in slot 7.
            const auto parts = Split(item.resourceid);
            // Bodies leave before the shape rules because an id such as "1.16.3" does not end in
            // 1.
            if (c.modelType == 16) {
                EXPECT_EQ(item.unlock, 1);  // every body is free, its two suit bodies included
                continue;
            }
            if (parts.size() == 2) {
                EXPECT_EQ(parts[0], slot);
                if (honour.count(item.resourceid))
                    EXPECT_EQ(item.unlock, 7);
                else
                    EXPECT_TRUE(item.unlock == 1 || item.unlock == 2);
            } else if (parts[0] == "S") {
                EXPECT_EQ(parts[1], slot);
                EXPECT_EQ(item.unlock, 3);
            } else {
                ASSERT_EQ(parts.size(), 3u);
                EXPECT_EQ(parts[1], slot);
                EXPECT_EQ(parts[2], "1");
            }
        }
    }
}

TEST(SlotTables, CategoryCodeFollowsLockCode) {
    struct Exception {
        int modelType;
        double id;
        double type;
    };
    const Exception exceptions[] = {{5, 18, 2}, {14, 17, 4}, {18, 16, 4}};
    for (const SlotCase& c : kSlots) {
        for (const SlotItem& item : SlotItems(c.modelType)) {
            // Codes 1 and 2 share category 1, code 6 becomes category 2, and the rest keep their
            // code, so 7 stays 7. The exceptions override this afterwards: trousers row 17 and
            // wing row 16 have unlock code 6 but category 4.
            double expected = item.unlock <= 2 ? 1 : item.unlock == 6 ? 2 : item.unlock;
            for (const Exception& e : exceptions)
                if (e.modelType == c.modelType && e.id == item.id) expected = e.type;
            EXPECT_EQ(item.type, expected) << c.table << " row " << item.id;
        }
    }
}

TEST(SlotTables, SpotRows) {
    struct Spot {
        int modelType;
        double id;
        const char* resourceid;
        double unlock;
    };
    const Spot spots[] = {
        {7, 21, "11.7.1", 6},   {12, 15, "19.12.1", 4}, {12, 13, "10.12.1", 7},
        {9, 15, "9.14", 1},     {9, 14, "4.9.1", 6},    {16, 1, "1.16.3", 1},
        {16, 2, "16.16.1", 1},  {16, 5, "16.3", 1},     {16, 6, "16.5", 1},
        {16, 11, "16.10", 1},   {19, 12, "S.19.5", 3},  {19, 7, "19.7", 1},
        {19, 6, "19.6", 2},     {1, 9, "1.9", 7},       {5, 16, "5.16", 7},
        {9, 6, "9.6", 7},       {10, 6, "10.6", 7},     {18, 7, "18.7", 7},
        {11, 12, "6.11.1", 6},  {14, 15, "13.14.1", 6}, {14, 17, "17.14.1", 6},
        {18, 16, "17.18.1", 6}, {6, 17, "2.6.1", 7},    {6, 18, "1.6.1", 6},
        {13, 30, "1.13.1", 6},  {1, 42, "18.1.1", 5},   {1, 41, "S.1.10", 3},
        {7, 31, "S.7.8", 3},    {3, 27, "14.3.1", 7},   {1, 4, "1.4", 2},
    };
    for (const Spot& s : spots) {
        const auto items = SlotItems(s.modelType);
        const SlotItem* item = FindItem(items, s.id);
        ASSERT_NE(item, nullptr) << SlotTableName(s.modelType) << " row " << s.id;
        EXPECT_EQ(item->resourceid, s.resourceid) << SlotTableName(s.modelType) << " row " << s.id;
        EXPECT_EQ(item->unlock, s.unlock) << s.resourceid;
    }
}

TEST(SlotTables, ScoresHoldBaseMidOrHighByTheme) {
    // Names one score by table, row and theme column, with columns counted from 1. In coat row 21,
    // item "10.9.1", suit 10 belongs to theme 3, yet column 3 holds 50 and not 100.
    struct Cell {
        const char* table;
        double id;
        int column;
    };
    // Reward-suit cells that do not hold the high value.
    const Cell notHigh[] = {{"coat", 21, 3}, {"dress", 13, 1}, {"shirt", 12, 2}};
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(c.table);
        if (c.high == 0) {  // body and pets have no score columns
            for (const SlotItem& item : SlotItems(c.modelType)) EXPECT_EQ(item.scores, (std::array<double, 8>{}));
            continue;
        }
        int mids = 0;
        for (const SlotItem& item : SlotItems(c.modelType)) {
            const int theme = RewardTheme(item.resourceid);
            for (int k = 1; k <= 8; ++k) {
                const double v = item.scores[k - 1];
                // Themes start at 1, so the 0 that RewardTheme returns for ordinary items matches
                // no column, and all eight scores must then be base or mid.
                bool high = theme == k;
                for (const Cell& e : notHigh)
                    if (c.table == std::string(e.table) && e.id == item.id && e.column == k) high = false;
                if (high) {
                    EXPECT_EQ(v, c.high) << item.resourceid << " theme " << k;
                } else {
                    EXPECT_NE(v, c.high) << item.resourceid << " theme " << k;
                    // Without the c.mid != 0 condition, a score of 0 would pass in tables that
                    // have no middle value.
                    EXPECT_TRUE(v == c.base || (c.mid != 0 && v == c.mid)) << item.resourceid << " theme " << k;
                }
                // Runs after both branches, so a reward-suit cell listed in notHigh that holds the
                // middle value is counted too.
                if (c.mid != 0 && v == c.mid) ++mids;
            }
        }
        EXPECT_EQ(mids, c.midEntries);
    }
}

TEST(SlotTables, TellingScoreRows) {
    struct Scores {
        int modelType;
        double id;
        std::array<double, 8> scores;
    };
    const Scores rows[] = {
        {1, 17, {20, 7, 7, 7, 7, 7, 7, 7}},          // "2.1.1"
        {9, 23, {35, 35, 35, 100, 35, 35, 35, 35}},  // "12.9.1"
        {8, 6, {10, 10, 10, 10, 15, 10, 10, 10}},    // "8.6"
        {10, 20, {35, 35, 35, 100, 35, 50, 35, 35}}, // "12.10.1"
        {9, 21, {35, 35, 50, 35, 35, 35, 35, 35}},   // "10.9.1"
        {10, 13, {35, 35, 35, 35, 35, 35, 35, 35}},  // "2.10.1"
        {11, 12, {25, 25, 25, 25, 40, 25, 25, 25}},  // "6.11.1"
        {13, 15, {20, 20, 20, 20, 30, 20, 20, 30}},  // "3.13.1"
        {1, 16, {7, 7, 7, 10, 7, 7, 10, 7}},         // "1.1.1"
        {16, 1, {0, 0, 0, 0, 0, 0, 0, 0}},           // body
        {19, 12, {0, 0, 0, 0, 0, 0, 0, 0}},          // pet
    };
    for (const Scores& r : rows) {
        const auto items = SlotItems(r.modelType);
        const SlotItem* item = FindItem(items, r.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->scores, r.scores) << SlotTableName(r.modelType) << " row " << r.id;
    }
    // The uniform view carries the table's own columns.
    EXPECT_EQ(coat::list().Find(23)->score4, 100);
    EXPECT_EQ(dress::list().Find(20)->score6, 50);
    EXPECT_EQ(shirt::list().Find(12)->score2, 25);
}

// Row lists as the catalogue writes them: "1-4, 7-8, 11", "-" or "none" for no rows.
std::set<int> Rows(const std::string& text) {
    std::set<int> rows;
    if (text == "-" || text == "none") return rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string part = text.substr(start, comma - start);
        const std::size_t dash = part.find('-');
        const int lo = std::stoi(part), hi = dash == std::string::npos ? lo : std::stoi(part.substr(dash + 1));
        for (int r = lo; r <= hi; ++r) rows.insert(r);
        start = comma + 1;
    }
    return rows;
}

// Every row's lock code, against the catalogue's table of codes by row id (codes 1 to 7 in
// order), typed from it; the honour awards and the odd suit pieces are among these rows.
TEST(SlotTables, LockCodesAreTheCataloguesRowByRow) {
    struct Codes {
        int modelType;
        std::array<const char*, 7> rows;  // codes 1 to 7
    };
    const Codes catalogue[] = {
        {1, {"1-3, 5, 8, 12-13", "4, 6-7, 10-11, 14-15", "32-41", "19, 31, 43-44", "42", "16, 18, 21-23, 25", "9, 17, 20, 24, 26-30"}},
        {2, {"1-4, 6, 8, 11-12, 15", "5, 7, 9-10, 13-14, 16", "-", "21, 33, 35-36", "34", "17, 19-20, 23-25, 27", "18, 22, 26, 28-32"}},
        {3, {"1-4, 6, 8, 11, 14", "5, 7, 9-10, 12-13, 15", "28-32", "20", "-", "16, 18-19, 22-24", "17, 21, 25-27"}},
        {4, {"1-4, 6, 8, 11-12, 15", "5, 7, 9-10, 13-14, 16", "34-43", "21, 33, 45-46", "44", "17, 19-20, 23-25, 27", "18, 22, 26, 28-32"}},
        {5, {"1-4, 7-8, 11-12, 15", "5-6, 9-10, 13-14", "34-43", "21, 33, 45-46", "44", "17, 19-20, 23-25, 27", "16, 18, 22, 26, 28-32"}},
        {6, {"1-4, 7-8, 11-12, 15", "5-6, 9-10, 13-14, 16", "34-43", "21, 33, 45-46", "44", "18-20, 23-25, 27", "17, 22, 26, 28-32"}},
        {7, {"1-4, 7-8, 11-12, 15", "5-6, 9-10, 13-14, 16", "24-31", "32", "-", "17-21", "22-23"}},
        {8, {"1-4, 7-8, 11-12, 14", "5-6, 9-10, 13", "-", "18", "-", "15, 17, 19", "16, 20-21"}},
        {9, {"1-4, 7-8, 11-12, 15", "5, 9-10, 13", "-", "16, 28, 30-31", "29", "14, 18-20, 22", "6, 17, 21, 23-27"}},
        {10, {"1-4, 7-8, 11", "5, 9-10", "-", "16, 24", "23", "12, 14-15, 17-19", "6, 13, 20-22"}},
        {11, {"1-4, 7-8, 11", "5-6, 9-10", "-", "17-18", "-", "12-13", "14-16"}},
        {12, {"1-4, 7-8, 11", "5-6, 9-10", "-", "15", "-", "12", "13"}},
        {13, {"1-4, 7-8, 11-12", "5-6, 9-10, 13", "-", "17, 29, 32-33", "31", "15-16, 19-21, 23, 30", "14, 18, 22, 24-28"}},
        {14, {"1-4, 7-8, 11-12", "5-6, 9-10, 13", "-", "-", "-", "15, 17", "14, 16"}},
        {15, {"1-4, 7-8, 10", "5-6, 9", "-", "13, 24, 26-27", "25", "11-12, 15-17", "14, 18-23"}},
        {16, {"1-11", "-", "-", "-", "-", "-", "-"}},
        {17, {"1-4, 7-8, 11", "5-6, 9-10", "-", "15, 27, 29-30", "28", "12, 14, 17-19, 21", "13, 16, 20, 22-26"}},
        {18, {"1-4, 8", "5-6, 9", "-", "-", "-", "10-12, 16", "7, 13-15"}},
        {19, {"1-3, 5, 7", "4, 6", "8-12", "-", "-", "-", "-"}},
    };
    for (const Codes& t : catalogue) {
        SCOPED_TRACE(SlotTableName(t.modelType));
        std::set<int> listed;
        for (int code = 1; code <= 7; ++code)
            for (int row : Rows(t.rows[code - 1])) {
                EXPECT_TRUE(listed.insert(row).second) << "row " << row << " listed twice";
                const auto items = SlotItems(t.modelType);
                const SlotItem* item = FindItem(items, row);
                ASSERT_NE(item, nullptr) << "row " << row;
                EXPECT_EQ(item->unlock, code) << "row " << row << " " << item->resourceid;
            }
        EXPECT_EQ(listed.size(), SlotItems(t.modelType).size()) << "every row has its code";
    }
}

// The cells holding a table's mid value, typed from the catalogue: "row: theme" entries.
TEST(SlotTables, MidScoresSitInTheCataloguesCells) {
    struct Mids {
        int modelType;
        double mid;
        const char* cells;  // "1: 3; 16: 4 and 7; ..."
    };
    const Mids catalogue[] = {
        {1, 10, "1: 3; 2: 5; 3: 3; 4: 5; 11: 3; 12: 7; 13: 3; 14: 2; 16: 4 and 7; 19: 8; 23: 4 and 8; 33: 5; 34: 8; 36: 5; 38: 4; 41: 4"},
        {3, 10, "1: 8; 8: 8; 11: 2; 13: 8"},
        {5, 10, "11: 5; 14: 5; 43: 8"},
        {6, 10, "10: 5; 11: 5; 13: 5"},
        {7, 10, "1: 3; 2: 3; 9: 6; 13: 7; 14: 4; 24: 5; 25: 4; 29: 7"},
        {8, 15, "6: 5; 8: 3; 10: 8; 11: 4; 12: 4; 14: 7"},
        {9, 50, "1: 3; 2: 5; 3: 5; 4: 4; 5: 3; 6: 7; 7: 2; 8: 4; 14: 4; 15: 8; 16: 3; 18: 5; 19: 7; 20: 8; 21: 3; 22: 5; 28: 5; 30: 3"},
        {10, 50, "5: 7; 11: 3; 14: 8; 15: 7; 18: 8; 20: 6; 23: 4; 24: 4"},
        {11, 40, "3: 5; 6: 2; 12: 5; 13: 8; 18: 3"},
        {12, 40, "11: 4; 15: 3"},
        {13, 30, "13: 4; 15: 5 and 8"},
    };
    for (const Mids& t : catalogue) {
        SCOPED_TRACE(SlotTableName(t.modelType));
        std::set<std::pair<int, int>> expected;
        std::string text = t.cells;
        for (std::size_t start = 0; start < text.size();) {
            std::size_t semi = text.find(';', start);
            if (semi == std::string::npos) semi = text.size();
            const std::string entry = text.substr(start, semi - start);
            const int row = std::stoi(entry);
            std::string themes = entry.substr(entry.find(':') + 1);
            for (std::size_t and_; (and_ = themes.find("and")) != std::string::npos;) themes.replace(and_, 3, ",");
            for (int theme : Rows(themes.substr(themes.find_first_not_of(' ')))) expected.insert({row, theme});
            start = semi + 1;
        }
        std::set<std::pair<int, int>> found;
        for (const SlotItem& item : SlotItems(t.modelType))
            for (int k = 1; k <= 8; ++k)
                if (item.scores[k - 1] == t.mid) found.insert({static_cast<int>(item.id), k});
        EXPECT_EQ(found, expected);
    }
}

TEST(SlotTables, SortSlotByIdReordersOnlyThatTable) {
    // auto makes these full copies and not references, so the sort below cannot touch them. If
    // coat stayed sorted, its walk would start at row 1 instead of row 14 for whatever reads it
    // next.
    const auto savedCoat = coat::list();
    const auto savedDress = dress::list();

    ASSERT_TRUE(SortSlotById(static_cast<int>(ModelType::Loosecoat)));
    const auto sorted = SlotItems(static_cast<int>(ModelType::Loosecoat));
    ASSERT_EQ(sorted.size(), 31u);
    for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i].id, static_cast<double>(i + 1));
    EXPECT_EQ(SlotItems(static_cast<int>(ModelType::Dress)).front().id, 12);

    coat::list() = savedCoat;
    dress::list() = savedDress;
}

}  // namespace

TEST(SlotTables, SlotOfItemIdReadsTheSlotField) {
    struct Case {
        const char* id;
        std::optional<int> slot;
    };
    const Case cases[] = {
        {"10.3", 10},         // plain item
        {"5.18.1", 18},       // suit piece
        {"S.4.2", 4},         // prize piece
        {"1.2.3.4", 2},       // more fields: still the second
        {"0", 0},             // "no piece" parses; the range is the caller's
        {"3.105(Clone)", 3},  // a sprite name's suffix is not part of the id
        {"12.7.1(2.5)", 7},   // nor are dots inside it
        {"(3).1", std::nullopt},
        {"", std::nullopt},
        {"S.x.2", std::nullopt},
        {"2a.1", std::nullopt},
        {" 3.1", std::nullopt},
        {".1", std::nullopt},
        {"99999999999.1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SlotOfItemId(c.id), c.slot) << '"' << c.id << '"';

    for (const SlotCase& c : kSlots)
        for (const SlotItem& item : SlotItems(c.modelType))
            EXPECT_EQ(SlotOfItemId(item.resourceid), c.modelType) << c.table << " " << item.resourceid;
}
