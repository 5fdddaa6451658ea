/*
 * Sends player records through EncodePlayerData and DecodePlayerData and checks what comes back.
 * Intact records go through RoundTrip and must match field by field, in map order. Other tests
 * edit the encoded bytes with Patch before decoding, to show which damage is refused, with what
 * message, and which differences are tolerated. The sample records come from a shared header.
 */
#include "core/PlayerData.h"

#include <gtest/gtest.h>

#include "tests/core/playerdata_samples.h"

namespace {

// A refused stream is reported with the decoder's reason and gives a default record, so callers
// can go on comparing without touching an empty optional.
PlayerData RoundTrip(const PlayerData& p) {
    std::vector<uint8_t> bytes = EncodePlayerData(p);
    std::string error;
    std::optional<PlayerData> back = DecodePlayerData(bytes, &error);
    EXPECT_TRUE(back.has_value()) << error;
    return back.value_or(PlayerData{});
}

// Comparing with a fresh record would not notice a changed default, so the values are also written
// out here.
TEST(PlayerDataTest, NewRecordKeepsItsDefaultsThroughTheStream) {
    PlayerData back = RoundTrip(PlayerData{});
    EXPECT_EQ(DifferentFields(back, PlayerData{}), "");
    EXPECT_EQ(back.currLanague, 1);
    EXPECT_EQ(back.PKRemain, 5);
    EXPECT_EQ(back.showTimeRate, 60);
    EXPECT_EQ(back.WishCount, 1);
    EXPECT_TRUE(back.music && back.isZRL && back.isTrueTime && back.IsSignIn);
    EXPECT_FALSE(back.isjl || back.iscp);
    EXPECT_EQ(back.achieveRewardList.size(), 5u);
    EXPECT_EQ(back.achieveList.size(), 6u);
    EXPECT_EQ(back.diyLuck.size(), 3u);
    EXPECT_TRUE(back.ListData.empty() && back.UnLock.empty() && back.suitList.empty());
}

TEST(PlayerDataTest, FullRecordRoundTripsWithMapOrder) {
    const PlayerData full = FullRecord();
    const PlayerData fresh;
    // The fixture must move every field, or the round trip proves nothing for it.
    PlayerData::ForEachField(
        [](const char* name, const auto& a, const auto& b) {
            // Containers with at_index are told apart by size, other fields by value. A new field
            // that FullRecord leaves at its default fails here under its own name.
            if constexpr (requires { a.at_index(0); }) EXPECT_NE(a.size(), b.size()) << name;
            else EXPECT_FALSE(a == b) << name;
        },
        full, fresh);

    PlayerData back = RoundTrip(full);
    EXPECT_EQ(DifferentFields(back, full), "");  // entries compared in order
    ASSERT_EQ(back.ListData.size(), 100u);
    EXPECT_EQ(back.ListData.at_index(0).first, "0");
    // "37" right after "0" shows that entries keep the order of insertion and are not sorted by
    // key.
    EXPECT_EQ(back.ListData.at_index(1).first, "37");
    EXPECT_EQ(back.UnLock.at_index(1).first, "12.22");
    EXPECT_EQ(back.suitList.at_index(1).first, 14);
}

TEST(PlayerDataTest, HairTintsAreNotSaved) {
    PlayerData p;
    // 4 goes in before 2, so a map that sorted its keys would be caught below.
    for (int n : {4, 2}) {
        ItemData doll = SampleDoll(n);
        doll.haircolor = {0.5f, 0.25f, 1.0f};
        doll.afterHaircolor = {1.0f, 0.0f, 0.0f};
        p.ListData.Insert(std::to_string(n), doll);
    }
    PlayerData back = RoundTrip(p);
    ASSERT_EQ(back.ListData.size(), 2u);
    EXPECT_EQ(back.ListData.at_index(0).first, "4");
    for (const auto& [key, doll] : back.ListData) {
        EXPECT_EQ(doll.haircolor, eng::Vec3{});
        EXPECT_EQ(doll.afterHaircolor, eng::Vec3{});
        // The key holds the number the doll was made from, so the expected doll can be built
        // again. Full equality shows that nothing but the tints was lost.
        EXPECT_EQ(doll, SampleDoll(std::stoi(key)));  // every layer, path and name
    }
}

// A small record whose keys and member names are easy to find in the stream.
PlayerData Patchable() {
    PlayerData p;
    p.ListData.Insert("k1", SampleDoll(1));
    p.ListData.Insert("k2", SampleDoll(2));
    p.UnLock.Insert("u1", "v1");
    p.UnLock.Insert("u2", "v2");
    return p;
}

// Swaps every length-prefixed text `from` for `to` (same length); there must be one.
void Patch(std::vector<uint8_t>& bytes, const std::string& from, const std::string& to) {
    // Equal lengths keep the length byte true and leave the rest of the stream where it was.
    ASSERT_EQ(from.size(), to.size());
    // A short text is stored as one length byte followed by its characters, so "shoes" is searched
    // as 5 and then s, h, o, e, s. The prefix keeps the search from hitting the same letters
    // inside a longer text.
    const std::string needle = static_cast<char>(from.size()) + from;
    const std::string text(bytes.begin(), bytes.end());
    std::size_t at = text.find(needle);
    ASSERT_NE(at, std::string::npos) << from;
    // The search runs over the copy made above, so replaced texts cannot match again. The + 1
    // steps over the length byte.
    for (; at != std::string::npos; at = text.find(needle, at + 1))
        std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

TEST(PlayerDataTest, DamagedRecordsAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> patches;
        const char* error;
    };
    // Renaming a member to an unknown name has the same effect as leaving it out, and renaming a
    // key to its neighbour's makes a duplicate.
    const Case cases[] = {
        {"a doll lacks a layer", {{"shoes", "shoez"}}, "ItemData has no member shoes"},
        {"a doll lacks its name", {{"name", "nama"}}, "ItemData has no member name"},
        {"two dolls under one key", {{"k2", "k1"}}, "ListData holds a key twice"},
        {"two locks under one key", {{"u2", "u1"}}, "UnLock holds a key twice"},
        {"pairs lack their value", {{"value", "valu_"}}, "ListData holds a pair without key or value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Encoded afresh for each case, so one case's damage does not reach the next.
        std::vector<uint8_t> bytes = EncodePlayerData(Patchable());
        for (const auto& [from, to] : c.patches) Patch(bytes, from, to);
        std::string error;
        EXPECT_FALSE(DecodePlayerData(bytes, &error).has_value());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Members are found by name: a writer that orders them otherwise still loads.
TEST(PlayerDataTest, DollMembersAreReadByNameNotPosition) {
    std::vector<uint8_t> bytes = EncodePlayerData(Patchable());
    // The swap needs a spare name. Renaming face to hair directly would leave two members called
    // hair, and the next patch would then change both.
    Patch(bytes, "hair", "h#ir");
    Patch(bytes, "face", "hair");
    Patch(bytes, "h#ir", "face");
    std::string error;
    std::optional<PlayerData> back = DecodePlayerData(bytes, &error);
    ASSERT_TRUE(back.has_value()) << error;
    for (int n : {1, 2}) {
        const ItemData& doll = *back->ListData.Find("k" + std::to_string(n));
        // The values stayed in place and only the names moved, so a reader going by position would
        // return them unswapped.
        EXPECT_EQ(doll.hair, SampleDoll(n).face);
        EXPECT_EQ(doll.face, SampleDoll(n).hair);
        EXPECT_EQ(doll.body, SampleDoll(n).body);
    }
}

// Bytes that are not UTF-8 read as U+FFFD, as .NET reads them; the rest is kept as written.
TEST(PlayerDataTest, TextsWithBrokenUtf8AreRepairedOnLoad) {
    const std::pair<std::string, std::string> cases[] = {
        {"Doll 1", "Doll 1"},
        {"Doll \xC3\xBC\xE4\xB8\xAD and more", "Doll \xC3\xBC\xE4\xB8\xAD and more"},
        {"ab\xFF" "cd", "ab\xEF\xBF\xBD" "cd"},
        {"1234567\x80" "abcdefgh", "1234567\xEF\xBF\xBD" "abcdefgh"},  // inside the first eight bytes
        {"12345678\x80", "12345678\xEF\xBF\xBD"},                       // in the tail
    };
    for (const auto& [written, read] : cases) {
        PlayerData p;
        ItemData doll;
        doll.name = written;
        // The same text serves as map key, doll name and lock value, so the repair is checked in
        // all three places.
        p.ListData.Insert(written, doll);
        p.UnLock.Insert("1.1", written);
        PlayerData back = RoundTrip(p);
        ASSERT_EQ(back.ListData.size(), 1u);
        EXPECT_EQ(back.ListData.at_index(0).first, read);
        EXPECT_EQ(back.ListData.at_index(0).second.name, read);
        EXPECT_EQ(*back.UnLock.Find("1.1"), read);
    }
}

}  // namespace
