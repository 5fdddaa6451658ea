/*
 * Compares the suit table with the item tables in both directions: each piece a suit names must be
 * in the table of its slot with the expected unlock code, and item ids shaped like suit pieces
 * must be named by a suit. Pieces turns a row into an array whose index is the slot minus one,
 * which lets the tests loop over slots 1 to 18. Slots without a piece hold a placeholder, which
 * both directions skip.
 */
#include "tables/suit.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/SlotTables.h"

namespace {

// The eighteen piece columns in slot order 1..18.
std::array<std::string, 18> Pieces(const Class_suit& s) {
    return {s.sort, s.hairfront, s.makeup, s.brow, s.eye,   s.mouth,    s.neck, s.bag,        s.coat,
            s.dress, s.shirt,    s.kilt,   s.shoe, s.trousers, s.socks, s.body, s.hairbehind, s.wing};
}

bool IsPlaceholder(const std::string& piece) { return piece == "0" || piece == "0.0.0"; }

// Lock code each suit kind gives its pieces: closet 6, battle 7, wishing 4, sign-in 5.
double KindCode(double kind) {
    switch (static_cast<int>(kind)) {
        case 1: return 6;
        case 2: return 7;
        case 3: return 4;
        case 4: return 5;
        default: return 0;
    }
}

// item id -> unlock code, per slot 1..18.
std::map<std::string, double> SlotCodes(int slot) {
    std::map<std::string, double> codes;
    for (const SlotItem& item : SlotItems(slot)) codes[item.resourceid] = item.unlock;
    return codes;
}

TEST(suit, KindsAndWalkOrder) {
    const std::map<int, std::set<int>> kinds = {
        {1, {1, 3, 4, 7, 8, 9, 11}},
        {2, {2, 6, 10, 12, 13, 14, 15, 16}},
        {3, {5, 17, 19, 20}},
        {4, {18}},
    };
    std::vector<double> walked;
    for (const auto& [id, row] : suit::list()) {
        walked.push_back(id);
        EXPECT_EQ(row.ID, id);
        EXPECT_EQ(row.show, id);
        // Stops the test before at() can throw for an unknown kind.
        ASSERT_TRUE(kinds.count(static_cast<int>(row.type))) << id;
        EXPECT_TRUE(kinds.at(static_cast<int>(row.type)).count(static_cast<int>(id))) << id;
    }
    std::vector<double> expected;
    for (int id = 1; id <= 20; ++id) expected.push_back(id);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(suit::list().Find(21), nullptr);
}

TEST(suit, EveryPieceIsInItsSlotTableWithTheCodeOfItsKind) {
    // Pieces whose lock code is not their suit kind's.
    const std::map<std::string, double> exceptions = {
        {"6.11.1", 6}, {"13.14.1", 6}, {"17.14.1", 6}, {"17.18.1", 6}};
    // Element 0 stays empty so that a slot number can be used directly as the index.
    std::array<std::map<std::string, double>, 19> codes;
    for (int slot = 1; slot <= 18; ++slot) codes[slot] = SlotCodes(slot);

    for (const auto& [id, row] : suit::list()) {
        const auto pieces = Pieces(row);
        for (int slot = 1; slot <= 18; ++slot) {
            const std::string& piece = pieces[slot - 1];
            if (IsPlaceholder(piece)) continue;
            SCOPED_TRACE(piece);
            // Body ids do not follow the suit.slot.1 pattern; suits with a body share "1.16.3",
            // whose code is 1 whatever the kind of the suit.
            if (slot == 16) {
                EXPECT_EQ(piece, "1.16.3");  // the shared free body
                EXPECT_EQ(codes[16].at(piece), 1);
                continue;
            }
            // Suit 11 in slot 7 gives "11.7.1"; a piece of another suit or slot fails the
            // comparison.
            const std::string own = std::to_string(static_cast<int>(id)) + "." + std::to_string(slot) + ".1";
            EXPECT_EQ(piece, own);
            ASSERT_TRUE(codes[slot].count(piece)) << "missing from " << SlotTableName(slot);
            // An entry in exceptions wins over the kind: "6.11.1" belongs to a battle suit, whose
            // code would be 7, but carries 6.
            const auto exception = exceptions.find(piece);
            EXPECT_EQ(codes[slot].at(piece), exception != exceptions.end() ? exception->second : KindCode(row.type));
        }
    }
}

TEST(suit, EverySuitPieceRowIsListedInASuit) {
    std::set<std::string> listed;
    for (const auto& [id, row] : suit::list())
        for (const std::string& piece : Pieces(row))
            if (!IsPlaceholder(piece)) listed.insert(piece);

    for (int slot = 1; slot <= 18; ++slot) {
        for (const SlotItem& item : SlotItems(slot)) {
            const auto& rid = item.resourceid;
            // Two dots alone would also match "S.7.8", so ids starting with S are ruled out; plain
            // ids such as "9.14" have one dot.
            const bool piece = rid[0] != 'S' && std::count(rid.begin(), rid.end(), '.') == 2;
            // "16.16.1" looks like a piece of suit 16 but belongs to no suit.
            if (!piece || rid == "16.16.1") continue;
            EXPECT_TRUE(listed.count(rid)) << rid << " of " << SlotTableName(slot);
        }
    }
}

TEST(suit, Placeholders) {
    const Class_suit& first = *suit::list().Find(1);
    for (const std::string* piece : {&first.coat, &first.shirt, &first.kilt, &first.trousers})
        EXPECT_EQ(*piece, "0.0.0");
    EXPECT_EQ(suit::list().Find(11)->body, "0");
    EXPECT_EQ(suit::list().Find(17)->body, "0");
    EXPECT_EQ(suit::list().Find(3)->sort, "0");
    EXPECT_EQ(suit::list().Find(3)->hairbehind, "0");
    for (const auto& [id, row] : suit::list()) {
        // Suit 1 is the one row that may use "0.0.0"; elsewhere an empty slot is written "0".
        if (id == 1) continue;
        for (const std::string& piece : Pieces(row)) EXPECT_NE(piece, "0.0.0") << id;
    }
}

}  // namespace
