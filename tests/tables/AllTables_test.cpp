/*
 * Checks the smaller data tables, among them prizes, wishes, sign-in rewards, battle themes,
 * prices and scenes, against fixed values and against each other. Catalogue gathers the item
 * tables into one map and PiecesOf gathers the pieces of one suit, so a test can show that the
 * item ids in a reward table exist and carry the right unlock code. The tests read the shared
 * lists returned by list() and change none of them. Some compare walk order as well as content, so
 * reordering rows can fail a test even when the rows are intact.
 */
#include "tables/AllTables.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/SlotTables.h"

namespace {

// Every item of the nineteen item tables: item id -> (slot, unlock code).
struct Owner {
    int slot;
    double unlock;
};
// Item ids are the keys over all the tables together, so an id present in two tables would keep
// the slot and code of the later one. SlotTables_test checks that ids do not repeat.
std::map<std::string, Owner> Catalogue() {
    std::map<std::string, Owner> items;
    for (int slot = 1; slot <= 19; ++slot)
        for (const SlotItem& item : SlotItems(slot)) items[item.resourceid] = {slot, item.unlock};
    return items;
}

template <class Table>
std::vector<double> WalkIds() {
    std::vector<double> ids;
    for (const auto& [id, row] : Table::list()) ids.push_back(id);
    return ids;
}

// The suit must exist, because the result of Find is dereferenced directly. The placeholders "0"
// and "0.0.0" mark a slot the suit leaves empty and are dropped.
std::set<std::string> PiecesOf(double suitId) {
    const Class_suit& s = *suit::list().Find(suitId);
    std::set<std::string> pieces;
    for (const std::string* p : {&s.sort, &s.hairfront, &s.makeup, &s.brow, &s.eye, &s.mouth, &s.neck,
                                 &s.bag, &s.coat, &s.dress, &s.shirt, &s.kilt, &s.shoe, &s.trousers,
                                 &s.socks, &s.hairbehind, &s.wing})
        if (*p != "0" && *p != "0.0.0") pieces.insert(*p);
    return pieces;  // body left out: it is the free shared one
}

// Comparing the two sets works in both directions: a prize without code 3 and a code 3 item that
// is no prize each break the equality. A set hides repeated prizes, so the row count of 58 is
// checked separately.
TEST(spin, RowsAreExactlyTheLuckyDrawItems) {
    const auto catalogue = Catalogue();
    std::set<std::string> prizes;
    for (const auto& [id, row] : spin::list()) {
        ASSERT_TRUE(catalogue.count(row.resourceid)) << row.resourceid;
        EXPECT_EQ(catalogue.at(row.resourceid).slot, row.type) << row.resourceid;
        prizes.insert(row.resourceid);
    }
    std::set<std::string> codeThree;
    for (const auto& [rid, owner] : catalogue)
        if (owner.unlock == 3) codeThree.insert(rid);
    EXPECT_EQ(prizes, codeThree);
    EXPECT_EQ(spin::list().size(), 58u);
    EXPECT_EQ(spin::list().Find(1)->resourceid, "S.1.1");
    EXPECT_EQ(spin::list().Find(53)->resourceid, "S.7.8");
    EXPECT_EQ(spin::list().Find(54)->resourceid, "S.19.1");
    EXPECT_EQ(spin::list().Find(59), nullptr);
}

TEST(wish, PartsAreTheWishSuitsWithoutTheirBody) {
    std::set<std::string> expected;
    for (double s : {5, 17, 19, 20})
        for (const std::string& piece : PiecesOf(s)) expected.insert(piece);

    std::set<std::string> parts;
    std::map<double, int> perSuit;
    for (const auto& [id, row] : wish::list()) {
        parts.insert(row.part);
        // Rows are counted by their suit column, not by the number that starts the part. Row 41
        // with part "5.17.1" therefore adds to the 13 of suit 17 and not to the 11 of suit 5.
        ++perSuit[row.suit];
    }
    EXPECT_EQ(parts, expected);
    EXPECT_EQ(wish::list().size(), 46u);
    // Suit 5's back hair is filed under suit 17.
    EXPECT_EQ(wish::list().Find(41)->part, "5.17.1");
    EXPECT_EQ(wish::list().Find(41)->suit, 17);
    EXPECT_EQ(perSuit[17], 13);
    EXPECT_EQ(perSuit[5], 11);
    EXPECT_EQ(wish::list().Find(45)->part, "17.14.1");
    EXPECT_EQ(wish::list().Find(46)->part, "17.18.1");
}

TEST(signIn, DayFiveFirstAndRewardsAreTheSignInSuit) {
    EXPECT_EQ(WalkIds<signIn>(), (std::vector<double>{5, 1, 2, 3, 4, 6, 7}));
    const auto catalogue = Catalogue();
    std::set<std::string> rewards;
    for (const auto& [id, row] : signIn::list()) {
        for (const std::string* r : {&row.reward1, &row.reward2, &row.reward3}) {
            EXPECT_FALSE(r->empty());
            // "0" stands for no reward in that column, as in the second reward of row 1. An empty
            // string is not accepted in its place, hence the check before the skip.
            if (*r == "0") continue;
            rewards.insert(*r);
            ASSERT_TRUE(catalogue.count(*r)) << *r;
            EXPECT_EQ(catalogue.at(*r).unlock, 5) << *r;
        }
    }
    // Equality means that the seven rows together give out the whole of suit 18 apart from its
    // body, and nothing else.
    EXPECT_EQ(rewards, PiecesOf(18));
    EXPECT_EQ(signIn::list().Find(1)->reward2, "0");
    EXPECT_EQ(signIn::list().Find(6)->reward2, "18.17.1");
}

TEST(achieveReward, LaddersAndLevels) {
    EXPECT_EQ(achieveReward::list().size(), 113u);
    std::map<int, int> levels;
    double previous = 0;
    for (const auto& [id, row] : achieveReward::list()) {
        EXPECT_GT(id, previous);
        previous = id;
        EXPECT_EQ(row.id, id);
        // The ten-thousands of an id name its ladder, so 20007 / 10000 gives ladder 2. The five
        // counts 20 + 7 + 40 + 6 + 40 add up to the 113 rows.
        ++levels[static_cast<int>(id) / 10000];
    }
    EXPECT_EQ(levels, (std::map<int, int>{{1, 20}, {2, 7}, {3, 40}, {4, 6}, {5, 40}}));

    struct Level {
        double id;
        const char* achieve;
        double target, awards;
    };
    // Many of the picked levels sit where a ladder starts, ends or changes its award. In ladder 3
    // the award rises from 200 to 300 at 30010, and the targets from there fit a step of 30: 120
    // at 30010, 150 at 30011 and 120 + 30 * 30 = 1020 at 30040.
    const Level cases[] = {
        {10001, "ownedsuit", 1, 30},  {10007, "ownedsuit", 7, 30}, {10008, "ownedsuit", 8, 100},
        {10020, "ownedsuit", 20, 100}, {20001, "spin", 5, 25},     {20007, "spin", 55, 50},
        {30001, "Fight", 2, 20},       {30009, "Fight", 90, 200},  {30010, "Fight", 120, 300},
        {30011, "Fight", 150, 300},    {30040, "Fight", 1020, 300}, {40006, "wishing", 40, 50},
        {50001, "dressup", 2, 10},     {50009, "dressup", 90, 100}, {50010, "dressup", 120, 150},
        {50040, "dressup", 1020, 150},
    };
    for (const Level& c : cases) {
        const Class_achieveReward* row = achieveReward::list().Find(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->achieve, c.achieve) << c.id;
        EXPECT_EQ(row->target, c.target) << c.id;
        EXPECT_EQ(row->awards, c.awards) << c.id;
    }
    for (double absent : {20008.0, 40007.0, 10021.0}) EXPECT_EQ(achieveReward::list().Find(absent), nullptr);
}

TEST(PK, ThemesPointAtBattleSuitsAndQuestionTexts) {
    const std::vector<double> suits = {2, 6, 10, 12, 13, 14, 15, 16};
    ASSERT_EQ(PK::list().size(), 8u);
    for (const auto& [id, row] : PK::list()) {
        EXPECT_EQ(row.language, id + 4);
        // id - 1 is the index, so the ids have to stay within 1 to 8. Theme 1 expects text 5 and
        // suit 2, theme 8 expects text 12 and suit 16.
        EXPECT_EQ(row.suit, suits[static_cast<std::size_t>(id) - 1]);
        ASSERT_NE(suit::list().Find(row.suit), nullptr);
        EXPECT_EQ(suit::list().Find(row.suit)->type, 2);
    }
}

TEST(VSAwards, AwardsArePlainBattleItems) {
    const auto catalogue = Catalogue();
    const std::vector<std::pair<double, std::string>> expected = {
        {100, "5.16"}, {300, "1.9"}, {500, "10.6"}, {800, "9.6"}, {1000, "18.7"}};
    EXPECT_EQ(WalkIds<VSAwards>(), (std::vector<double>{1, 2, 3, 4, 5}));
    std::size_t i = 0;
    for (const auto& [id, row] : VSAwards::list()) {
        ASSERT_LT(i, expected.size());
        EXPECT_EQ(row.honor, expected[i].first);
        const std::string item = VSAwardItemId(row.award);
        EXPECT_EQ(item, expected[i].second);
        ASSERT_TRUE(catalogue.count(item)) << item;
        EXPECT_EQ(catalogue.at(item).unlock, 7) << item;
        ++i;
    }
}

TEST(PricingTable, TwoProducts) {
    ASSERT_EQ(PricingTable::list().size(), 2u);
    const Class_PricingTable& a = *PricingTable::list().Find(51000);
    const Class_PricingTable& b = *PricingTable::list().Find(51001);
    EXPECT_EQ(a.Name, "remove interstitial");
    EXPECT_EQ(b.Name, "remove incentive");
    EXPECT_EQ(a.Price, 4.99);
    EXPECT_EQ(b.Price, 5.99);
    EXPECT_EQ(a.itemAndID, "com.lorandine.and.gold0");
    EXPECT_EQ(b.itemAndID, "com.lorandine.and.gold1");
    EXPECT_EQ(a.itemIosID, "com.quistral.ios.gold0");
    EXPECT_EQ(b.Rewards, 100);
    EXPECT_EQ(b.Price_HKD, 28);
    EXPECT_TRUE(a.Name_EN.empty() && a.Type.empty() && a.Fron.empty());
    EXPECT_EQ(PricingTable::list().Find(51002), nullptr);
}

TEST(SceneTables, ResourcesAndLocks) {
    struct Scene {
        const char* name;
        std::vector<double> resources;
        std::set<double> ad;
        std::vector<std::pair<double, double>> rows;  // (resourceid, unlock) per id
    };
    // Rows are returned by position without their ids, so the loop further down treats position i
    // as id i + 1. EXPECT is used inside because the ASSERT macros return without a value, which a
    // lambda returning a vector does not allow.
    auto collect = [](const auto& table) {
        std::vector<std::pair<double, double>> rows;
        for (const auto& [id, row] : table) {
            EXPECT_EQ(row.type, 1);
            rows.emplace_back(row.resourceid, row.unlock);
        }
        return rows;
    };
    // As numbers, 20.10 and 20.1 are equal, so rows 1 and 10 of background expect the same
    // resource, and likewise 23.1 in talk.
    const Scene scenes[] = {
        {"background", {20.1, 20.2, 20.3, 20.4, 20.5, 20.6, 20.7, 20.8, 20.9, 20.1}, {4, 6, 8, 10},
         collect(background::list())},
        {"effect", {21.1, 21.2, 21.3, 21.4, 21.5, 21.6, 21.7, 21.8}, {4, 6, 8}, collect(effect::list())},
        {"decorate", {22.1, 22.2, 22.3, 22.4, 22.5, 22.6, 22.7}, {3, 5, 7}, collect(decorate::list())},
        {"talk", {23.1, 23.2, 23.3, 23.4, 23.5, 23.6, 23.7, 23.8, 23.9, 23.1}, {3, 6, 7, 10},
         collect(talk::list())},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(s.rows.size(), s.resources.size());
        for (std::size_t i = 0; i < s.rows.size(); ++i) {
            EXPECT_DOUBLE_EQ(s.rows[i].first, s.resources[i]);
            EXPECT_EQ(s.rows[i].second, s.ad.count(static_cast<double>(i + 1)) ? 2 : 1);
        }
    }
}

TEST(DiyTables, LockedCells) {
    auto locked = [](const auto& table) {
        std::set<double> ids;
        for (const auto& [id, row] : table) {
            EXPECT_TRUE(row.Type == 1 || row.Type == 2);
            if (row.Type == 2) ids.insert(id);
        }
        return ids;
    };
    // purecolor and picture share one lock pattern, which leaves cells 1, 5, 9, 13 and 15 open;
    // brush has its own, leaving 1, 4 and 8 of its 10 cells.
    const std::set<double> colours = {2, 3, 4, 6, 7, 8, 10, 11, 12, 14};
    EXPECT_EQ(purecolor::list().size(), 15u);
    EXPECT_EQ(locked(purecolor::list()), colours);
    EXPECT_EQ(picture::list().size(), 15u);
    EXPECT_EQ(locked(picture::list()), colours);
    EXPECT_EQ(brush::list().size(), 10u);
    EXPECT_EQ(locked(brush::list()), (std::set<double>{2, 3, 5, 6, 7, 9, 10}));
    EXPECT_EQ(purecolor::list().Find(1)->Type, 1);
    EXPECT_EQ(purecolor::list().Find(16), nullptr);
}

}  // namespace
