/*
 * Checks small helpers of the core library, mostly by comparing results with fixed values. The
 * plain tests need no engine, while those on HelpersTest use its data folder or its frames. The
 * player record and the timer list are static, so the tests that change them put them back or
 * clear them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/EncryptStream.h"
#include "core/GameSendMessage.h"
#include "core/MD5Utils.h"
#include "core/PanelKit.h"
#include "core/TimeManager.h"
#include "core/UIBase.h"
#include "core_test_support.h"

namespace {

using coretest::EngineTest;
using coretest::LogCapture;

// Text, bytes and stream must give the same digest for the same content. Empty and null text give
// an empty string instead of a digest, and each logs one message, hence the count of 2.
TEST(MD5Utils, DigestsOfTextsBytesAndStreams) {
    LogCapture log;
    EXPECT_EQ(MD5Utils::GetMD5(std::string_view("abc")), "9098b617171e5464c43a69093fed6963");
    EXPECT_EQ(MD5Utils::GetMD5(std::vector<std::uint8_t>{'a', 'b', 'c'}), "9098b617171e5464c43a69093fed6963");
    std::istringstream stream("abc");
    EXPECT_EQ(MD5Utils::GetMD5(stream), "9098b617171e5464c43a69093fed6963");
    EXPECT_EQ(log.Count("文件内容为空"), 0);

    EXPECT_EQ(MD5Utils::GetMD5(std::string_view("")), "");
    // The cast picks the pointer overload, which has to accept null.
    EXPECT_EQ(MD5Utils::GetMD5(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(log.Count("文件内容为空"), 2);
}

// True means the digests differ. A last digit of 3 instead of 2 is enough, and so is a different
// length.
TEST(MD5Utils, HaveModifyIgnoresLetterCase) {
    EXPECT_FALSE(MD5Utils::HaveModify("900150983CD24FB0D6963F7D28E17F72", "9098b617171e5464c43a69093fed6963"));
    EXPECT_TRUE(MD5Utils::HaveModify("9098b617171e5464c43a69093fed6963", "90d3ec88cd651c2a7c2617215c4a0222"));
    EXPECT_TRUE(MD5Utils::HaveModify("abc", "abcd"));
}

// Row names, shown counters and item id fields all go through it: a sign, a space or a
// trailing letter must not pass for a number.
TEST(PanelKit, ParseIntTakesOnlyAWholeDecimal) {
    // A minus sign is accepted but a plus sign is not. 99999999999 does not fit a 32-bit int and
    // must give no value instead of a wrapped one.
    const struct {
        const char* text;
        std::optional<int> want;
    } cases[] = {
        {"12", 12},
        {"-3", -3},
        {"0", 0},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"+1", std::nullopt},
        {"99999999999", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PanelKit::ParseInt(c.text), c.want) << '"' << c.text << '"';
}

TEST(PanelKit, OnlyAPieceMarkedFalseOrAbsentCountsAsOwned) {
    // The record is shared by the whole program, so it is copied here and restored at the end. The
    // checks use EXPECT, which lets a failing case still reach the restore.
    const PlayerData kept = UIBase::playerData;
    UIBase::playerData.UnLock.Insert("coat_1", "false");
    UIBase::playerData.UnLock.Insert("coat_2", "true");
    // Any text other than "false" is meant to count as locked, not just "true".
    UIBase::playerData.UnLock.Insert("coat_3", "luckTrue");
    const struct {
        const char* id;
        bool locked;
    } cases[] = {{"coat_1", false}, {"coat_2", true}, {"coat_3", true}, {"coat_4", false}};
    for (const auto& c : cases) EXPECT_EQ(PanelKit::StillLocked(c.id), c.locked) << c.id;
    UIBase::playerData = kept;
}

class HelpersTest : public EngineTest {};

TEST_F(HelpersTest, EncryptFileCopiesTheFileIntoItselfOnceAndCarriesTheKey) {
    const std::string path = (data() / "blob.bin").string();
    std::ofstream(path, std::ios::binary) << std::string(5000, 'x') << "end";
    {
        EncryptStream stream(path, std::ios::out | std::ios::app);
        EXPECT_EQ(stream.Name(), path);
        EXPECT_EQ(std::string(stream.KEY.begin(), stream.KEY.end()), EncryptStream::kDefaultKeyText);
        EXPECT_TRUE(stream.EncryptFile());
    }
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file holds 5003 bytes and must end up with 10006. The "end" marker shows where one copy
    // stops, so a cut or repeated block would be noticed.
    const std::string once = std::string(5000, 'x') + "end";
    EXPECT_EQ(content, once + once);

    EncryptStream missing((data() / "none.bin").string(), std::ios::in);
    EXPECT_FALSE(missing.EncryptFile());
}

TEST_F(HelpersTest, TimeManagerTicksItsTimersFromTheLastToTheFirst) {
    // The list is static and its callbacks refer to the local `fired`, so it is emptied here and
    // again at the end.
    TimeManager::timerInfoList.clear();
    eng::SceneObject* host = engine_.CreateObject("GameManager");
    auto* tm = host->AddComponent<TimeManager>();
    EXPECT_EQ(TimeManager::instance.Get(), tm);

    std::vector<std::string> fired;
    tm->AddTimer("a", 0.02f, [&] { fired.push_back("a"); });
    tm->AddTimer("b", 0.02f, [&] { fired.push_back("b"); });
    tm->AddTimer("a", 5.0f, [&] { fired.push_back("a again"); });  // name taken: ignored
    tm->AddTimer("paused", 0.01f, [&] { fired.push_back("paused"); });
    tm->SetTimeInfoStop("paused");
    tm->AddTimer("gone", 0.01f, [&] { fired.push_back("gone"); });
    // A timer marked this way is dropped by the next pass without firing, although its time would
    // be up.
    tm->GetTimerInfor("gone")->isDel = true;
    tm->SetTimeInfoStop("nobody");
    tm->RemoveTimerInfo("nobody");

    // The first frame starts Run at once and every 0.01 s, at most once per frame.
    Step(1, 0.01f);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(tm->GetTimerInfor("gone"), nullptr);
    Step(1, 0.01f);
    // Both timers need two passes of 0.01 s. The later one fires first because the list is walked
    // backwards, which permits removal on the way.
    EXPECT_EQ(fired, (std::vector<std::string>{"b", "a"}));
    Step(10, 0.01f);
    // Ten more frames add nothing: a timer fires once.
    EXPECT_EQ(fired.size(), 2u);
    ASSERT_NE(tm->GetTimerInfor("paused"), nullptr);
    // The stopped timer stays in the list with its time untouched.
    EXPECT_FLOAT_EQ(tm->GetTimerInfor("paused")->time, 0.01f);
    TimeManager::timerInfoList.clear();
}

// The address of `key` identifies the object. A second callback for it is dropped, and using it
// after removal does nothing, so the first runs exactly once.
TEST(GameSendMessage, KeepsTheFirstCallbackPerObject) {
    int first = 0, second = 0;
    int key = 0;
    GameSendMessage::AddCallBack(&key, [&] { ++first; });
    GameSendMessage::AddCallBack(&key, [&] { ++second; });
    GameSendMessage::UseCallBack(&key);
    GameSendMessage::RemoveCallBack(&key);
    GameSendMessage::UseCallBack(&key);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

}  // namespace
