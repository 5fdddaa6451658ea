/*
 * Checks BrenloSettings, a process-wide settings object that is loaded from a JSON asset on first
 * use and falls back to built-in defaults. The fixture swaps in an asset reader that serves text
 * chosen by the test, and resets the instance so that the next access loads again. The tests cover
 * change callbacks, values derived from the selected app index, unreadable assets and fields of
 * the wrong type. The last one compares the asset in the source tree with the defaults in code.
 */
#include "sdk/BrenloSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "tests/sdk/sdk_test_support.h"

namespace BrenloSDK {
namespace {

class BrenloSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { BrenloSettings::ResetInstance(); }
    void TearDown() override {
        // The reader is taken away before the reset, so no later load can get this test's text.
        BrenloSettings::SetAssetReader({});
        BrenloSettings::ResetInstance();
    }
    // Serves `text` as the packed asset (nullopt: no asset).
    static void Serve(std::optional<std::string> text) {
        // The text is captured by value because the reader is called long after Serve has
        // returned.
        BrenloSettings::SetAssetReader([text](const std::string& name) -> std::optional<std::string> {
            if (name != "BrenloSettings") return std::nullopt;
            return text;
        });
    }
    sdktest::LogCapture log_;
};

TEST_F(BrenloSettingsTest, ChangeCallbacksFireOnlyForAChangedMarkedValue) {
    int calls = 0;
    int id = BrenloSettings::RegisterChangeEventCallback([&] { ++calls; });
    struct Case {
        const char* what;
        std::function<void()> set;
        int announced;
    };
    // The rows run in order on one instance and build on each other: "same AndAdjustToken" is
    // silent only because the row before stored key-1. The second AppIds row passes a new vector
    // with equal content, so the comparison is by value.
    const std::vector<Case> cases = {
        {"AndBanner is not marked", [] { BrenloSettings::AndBanner("b-1"); }, 0},
        {"new AndAdjustToken", [] { BrenloSettings::AndAdjustToken("key-1"); }, 1},
        {"same AndAdjustToken", [] { BrenloSettings::AndAdjustToken("key-1"); }, 0},
        {"new AppIds", [] { BrenloSettings::AppIds({"123"}); }, 1},
        {"equal AppIds", [] { BrenloSettings::AppIds({"123"}); }, 0},
        {"new Cookie", [] { BrenloSettings::Cookie(false); }, 1},
        {"new SelectedAndroidAppIndex", [] { BrenloSettings::SelectedAndroidAppIndex(1); }, 1},
    };
    for (const Case& c : cases) {
        calls = 0;
        c.set();
        EXPECT_EQ(calls, c.announced) << c.what;
    }
    EXPECT_EQ(BrenloSettings::AndBanner(), "b-1") << "an unmarked setter still stores";

    BrenloSettings::UnregisterChangeEventCallback(id);
    calls = 0;
    BrenloSettings::AndAdjustToken("key-2");
    EXPECT_EQ(calls, 0);
}

// The selected index is applied to each list separately, and an index outside a list gives "" for
// that value. Surrounding spaces are cut, so " 1234 " reads as "1234".
TEST_F(BrenloSettingsTest, DerivedAppValuesNeedAnIndexInsideTheLists) {
    EXPECT_FALSE(BrenloSettings::IsValidAppId()) << "the default app id is \"0\"";
    BrenloSettings::AppIds({" 1234 ", "5678"});
    BrenloSettings::ClientTokens({"tok-a "});
    EXPECT_EQ(BrenloSettings::AppId(), "1234");
    EXPECT_EQ(BrenloSettings::ClientToken(), "tok-a");
    EXPECT_TRUE(BrenloSettings::IsValidAppId());

    // Index 1 exists in the two app ids but not in the single client token, so one value is found
    // and the other is empty.
    BrenloSettings::SelectedAndroidAppIndex(1);
    EXPECT_EQ(BrenloSettings::AppId(), "5678");
    EXPECT_EQ(BrenloSettings::ClientToken(), "") << "index 1 lies outside clientTokens";
    // 2 is the first index past the end of the two ids, and -1 lies before the start.
    for (int index : {2, -1}) {
        BrenloSettings::SelectedAndroidAppIndex(index);
        EXPECT_EQ(BrenloSettings::AppId(), "");
        EXPECT_FALSE(BrenloSettings::IsValidAppId());
    }
    EXPECT_EQ(BrenloSettings::ChannelUrl(), "/channel.html");
}

TEST_F(BrenloSettingsTest, AMissingOrMalformedAssetGivesTheDefaultsOnce) {
    struct Case {
        const char* what;
        std::optional<std::string> asset;
    };
    const Case cases[] = {{"no asset", std::nullopt}, {"not JSON", "{ nope"}, {"not an object", "[1,2]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lookup happens once per instance, so without this reset the second and third rows
        // would only see the result of the first.
        BrenloSettings::ResetInstance();
        Serve(c.asset);
        log_.Clear();
        // NullableInstance reports that no asset could be used, while Instance always gives an
        // object by building the defaults.
        EXPECT_EQ(BrenloSettings::NullableInstance(), nullptr);
        BrenloSettings& s = BrenloSettings::Instance();
        EXPECT_EQ(&BrenloSettings::Instance(), &s) << "looked up once";
        EXPECT_EQ(s.andAdjustToken, "");
        EXPECT_EQ(s.timeoutSeconds, 15);
        EXPECT_EQ(s.serverAddress.back(), '/');
        EXPECT_EQ(s.appIds, std::vector<std::string>{"0"});
        ASSERT_EQ(s.appLinkSchemes.size(), 1u);
        EXPECT_TRUE(s.appLinkSchemes[0].Schemes().empty());
        // Three accesses were made above, yet the fallback may be announced only once.
        int defaultsLines = 0;
        for (auto& line : log_.Lines()) defaultsLines += line.find("using the built-in defaults") != std::string::npos;
        EXPECT_EQ(defaultsLines, 1);
    }
}

// timeoutSeconds is a string here, so it stays at 15 and is logged, while the fields around it
// still load. The unknown key is skipped without a word, which is why exactly one line is
// expected.
TEST_F(BrenloSettingsTest, AssetValuesLoadAndAMistypedFieldKeepsItsDefault) {
    Serve(R"({"andAdjustToken":"sign-key","timeoutSeconds":"20","serverAddress":"http://127.0.0.1:9/",
              "appIds":["42"],"appLinkSchemes":[{"list":["brenlo"]}],"andAdmobIsAutoOpenAd":false,"unknown":1})");
    ASSERT_NE(BrenloSettings::NullableInstance(), nullptr);
    EXPECT_EQ(BrenloSettings::AndAdjustToken(), "sign-key");
    EXPECT_EQ(BrenloSettings::Instance().serverAddress, "http://127.0.0.1:9/");
    EXPECT_EQ(BrenloSettings::Instance().timeoutSeconds, 15);
    EXPECT_EQ(BrenloSettings::AppId(), "42");
    EXPECT_EQ(BrenloSettings::AppLinkSchemes()[0].Schemes(), std::vector<std::string>{"brenlo"});
    EXPECT_FALSE(BrenloSettings::AndAdmobIsAutoOpenAd());
    auto lines = log_.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "BrenloSettings: field timeoutSeconds has the wrong type, keeping its default");
}

TEST_F(BrenloSettingsTest, TheShippedAssetHoldsTheDefaults) {
    std::ifstream in(std::string(PD_SOURCE_DIR) + "/assets/BrenloSettings.json");
    ASSERT_TRUE(in) << "assets/BrenloSettings.json";
    std::stringstream text;
    text << in.rdbuf();
    auto shipped = BrenloSettings::FromAssetText(text.str());
    ASSERT_NE(shipped, nullptr);
    // This has to be checked beside the equality below: a field of the wrong type would keep its
    // default and so still compare equal, and only the log would show it.
    EXPECT_TRUE(log_.Lines().empty()) << "every field has its type";
    EXPECT_TRUE(*shipped == BrenloSettings());
}

}  // namespace
}  // namespace BrenloSDK
