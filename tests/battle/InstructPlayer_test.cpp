/*
 * Checks how a pick log becomes text and comes back: a list of picks is written as JSON under
 * "target", parsed again, and each pick's time text is turned into seconds. The fixture changes
 * the global log level around each test. Nothing here opens a panel or talks to a server.
 */
#include "battle/InstructPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Utility.h"
#include "platform/engine/log.h"

namespace {

class QuietLog : public ::testing::Test {
protected:
    void SetUp() override { eng::SetLogEchoLevel(eng::LogKind::Assert); }
    void TearDown() override { eng::SetLogEchoLevel(eng::LogKind::Log); }
};

using PickLogText = QuietLog;

TEST_F(PickLogText, WritesTargetListWithTwoDecimalTimes) {
    // 0.5 is padded to "0.50" and 0.004 rounds down to "0.00". The "(Clone)" suffix survives in
    // ID, and ItemId() is what cuts it off.
    const std::vector<InstructData> picks{InstructData(1.25f, "2.3"), InstructData(0.5f, "13.2(Clone)"),
                                          InstructData(3.0f, "5.10.1"), InstructData(0.004f, "S.5.3")};
    EXPECT_EQ(Utility::Interface.ToJson(picks),
              R"js({"target":[{"ID":"2.3","time":"1.25"},{"ID":"13.2(Clone)","time":"0.50"},)js"
              R"js({"ID":"5.10.1","time":"3.00"},{"ID":"S.5.3","time":"0.00"}]})js");
    EXPECT_EQ(Utility::Interface.ToJson(std::vector<InstructData>{}), R"js({"target":[]})js");

    const auto back = InstructPlayer::Parse(Utility::Interface.ToJson(picks));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), picks.size());
    EXPECT_EQ((*back)[1].ID, "13.2(Clone)");
    EXPECT_EQ((*back)[1].ItemId(), "13.2");
    EXPECT_FLOAT_EQ((*back)[0].Seconds(), 1.25f);
}

// Logs come from other players' records: nothing in them may stop a preparation.
TEST_F(PickLogText, ReadsOtherPlayersLogsWithoutTrustingThem) {
    struct Case {
        const char* text;
        bool readable;
        std::vector<std::string> ids;
    };
    // Text without an object holding a "target" array gives no list at all, while an empty array
    // gives an empty one. A bad entry keeps its place with an empty ID, so five entries in give
    // five out, and the number 13.2 reads as "13.2".
    const Case cases[] = {
        {R"js({"target":[]})js", true, {}},
        {"", false, {}},
        {"not json", false, {}},
        {R"js([{"ID":"2.3","time":"1"}])js", false, {}},
        {R"js({"target":5})js", false, {}},
        {R"js({"other":[]})js", false, {}},
        {R"js({"target":[7, {"ID":"2.3"}, {"ID":13.2,"time":1.5}, {"time":"2"}, {"ID":{"x":1},"time":null}]})js", true,
         {"", "2.3", "13.2", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto picks = InstructPlayer::Parse(c.text);
        ASSERT_EQ(picks.has_value(), c.readable);
        if (!picks) continue;
        std::vector<std::string> ids;
        for (const InstructData& p : *picks) ids.push_back(p.ID);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(PickLogText, GapsReadSafely) {
    struct Case {
        const char* time;
        float seconds;
    };
    // A comma counts as the decimal point. Negative, empty or partly numeric text reads as 0,
    // values above 91 are cut to 91, and 1e400, too large for a double, gives 0 and not 91.
    const Case cases[] = {{"2.50", 2.5f}, {"0.40", 0.4f}, {"10", 10.0f}, {"1,25", 1.25f}, {"+3.00", 3.0f},
                          {"", 0.0f},     {"abc", 0.0f},  {"1.5s", 0.0f}, {"-3", 0.0f},   {"nan", 0.0f},
                          {"1e9", 91.0f}, {"inf", 91.0f}, {"1e400", 0.0f}};
    for (const Case& c : cases) {
        InstructData pick;
        pick.time = c.time;
        EXPECT_FLOAT_EQ(pick.Seconds(), c.seconds) << c.time;
    }
}

}  // namespace
