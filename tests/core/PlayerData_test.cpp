/*
 * Sends player records through EncodePlayerData and DecodePlayerData and compares the result with
 * the input. A default record shows the starting values survive, a full one covers the fields and
 * map order, and a third shows which doll values are left out of the stream.
 */
#include "core/PlayerData.h"

#include <gtest/gtest.h>

#include "tests/core/playerdata_samples.h"

namespace {

// On a refused stream this records a failure with the decoder's reason and returns a default
// record, so the caller's checks still run.
PlayerData RoundTrip(const PlayerData& p) {
    std::vector<uint8_t> bytes = EncodePlayerData(p);
    std::string error;
    std::optional<PlayerData> back = DecodePlayerData(bytes, &error);
    EXPECT_TRUE(back.has_value()) << error;
    return back.value_or(PlayerData{});
}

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
            // Map-like fields, recognised by having at_index, must differ in size from a new
            // record's. Other fields must compare unequal.
            if constexpr (requires { a.at_index(0); }) EXPECT_NE(a.size(), b.size()) << name;
            else EXPECT_FALSE(a == b) << name;
        },
        full, fresh);

    PlayerData back = RoundTrip(full);
    EXPECT_EQ(DifferentFields(back, full), "");  // entries compared in order
    ASSERT_EQ(back.ListData.size(), 100u);
    EXPECT_EQ(back.ListData.at_index(0).first, "0");
    EXPECT_EQ(back.ListData.at_index(1).first, "37");
    EXPECT_EQ(back.UnLock.at_index(1).first, "12.22");
    EXPECT_EQ(back.suitList.at_index(1).first, 14);
}

TEST(PlayerDataTest, HairTintsAreNotSaved) {
    PlayerData p;
    // Inserting 4 before 2 makes the order visible: a map sorted by key would give "2" at index 0
    // below.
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
        // The key text is the sample number, so the expected doll can be rebuilt from it.
        EXPECT_EQ(doll, SampleDoll(std::stoi(key)));  // every layer, path and name
    }
}

}  // namespace
