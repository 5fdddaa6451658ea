/*
 * Checks the Utility helpers for translated text, atlas choice, time, file reading, JSON record
 * lists and random numbers. The fixture adds atlases to the engine, folders and log capture it
 * inherits, and stores them in GameManager's shared fields. Each atlas carries a distinct path, so
 * a test can tell which one a call returned. Those fields, the atlas choice and the device clock
 * are shared state, so they are set or cleared around each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/Utility.h"
#include "core_test_support.h"
#include "platform/device/device.h"
#include "tables/Language.h"

namespace {

using coretest::EngineTest;

class UtilityTest : public EngineTest {
protected:
    UtilityTest() {
        // Every slot gets its own pair of atlases, told apart by path.
        for (int slot : {2, 4, 10, 16, 18}) {
            Icons(slot) = Atlas("Atlas/" + Name(slot));
            Worn(slot) = Atlas("Atlas_Apparel/" + Name(slot));
        }
        // The prefix is reversed for pets compared with what one might expect: Pets holds the worn
        // atlas and a_Pets the icons.
        GameManager::Pets = Atlas("Atlas_Apparel/Pets");
        GameManager::a_Pets = Atlas("Atlas/Pets");
        // SetAtlas returns the stored choice for values it does not handle, so a leftover from
        // another test would change the results.
        Utility::atlas = nullptr;
        Utility::pkReadlyType = 0;
    }
    ~UtilityTest() override {
        for (int slot : {2, 4, 10, 16, 18}) Icons(slot) = Worn(slot) = nullptr;
        GameManager::Pets = GameManager::a_Pets = Utility::atlas = nullptr;
        // Undoes the clock and zone overrides that the time test sets.
        eng::Device::SetClock(nullptr);
        eng::Device::SetTimeZoneOffset(std::nullopt);
    }

    // Covers the five slots used by the fixture; any number other than 2, 4, 10 or 16 gives
    // "Wing". The spellings are the keys passed to AtlasByName.
    static std::string Name(int slot) {
        switch (slot) {
            case 2: return "BeforHair";
            case 4: return "Eyebrow";
            case 10: return "Dress";
            case 16: return "Body";
            default: return "Wing";
        }
    }
    // Returns a reference to GameManager's own pointer, so assigning to the result replaces the
    // shared atlas. The flag picks icons when true and worn pieces when false.
    static std::shared_ptr<eng::SpriteAtlas>& Icons(int slot) { return *GameManager::AtlasByName(Name(slot), true); }
    static std::shared_ptr<eng::SpriteAtlas>& Worn(int slot) { return *GameManager::AtlasByName(Name(slot), false); }
    static std::shared_ptr<eng::SpriteAtlas> Atlas(std::string path) {
        auto a = std::make_shared<eng::SpriteAtlas>();
        a->path = std::move(path);
        return a;
    }
    static std::string PathOf(const std::shared_ptr<eng::SpriteAtlas>& a) { return a ? a->path : "<none>"; }
};

TEST_F(UtilityTest, GetLanguageFallsBackToEnglishOutsideTheFifteenColumns) {
    const auto& row = *Language::list().Find(69);
    EXPECT_EQ(Utility::GetLanguage(69, 9), row.TH);
    EXPECT_EQ(Utility::GetLanguage(69, 0), row.CN);
    // The columns run from 0 to 14, so 15 is the first index past the end.
    for (int outside : {15, -1, 1000}) EXPECT_EQ(Utility::GetLanguage(69, outside), row.EN) << outside;
    EXPECT_EQ(log_.Count("no text"), 0);
}

TEST_F(UtilityTest, GetLanguageOfAnUnknownIdLogsItAndGivesEmptyText) {
    EXPECT_EQ(Utility::GetLanguage(37, 1), "");
    EXPECT_EQ(Utility::GetLanguage(5000, 1), "");
    EXPECT_EQ(log_.Count("no text 37"), 1);
    EXPECT_EQ(log_.Count("no text 5000"), 1);
}

// The calls build on each other and must stay in this order: SetAtlas and SetAtlas2 share one
// stored choice, so the last line gets the body atlas that SetAtlas2 left.
TEST_F(UtilityTest, SetAtlasKeepsItsChoiceAndIgnoresOtherValues) {
    EXPECT_EQ(Utility::SetAtlas(20), nullptr);  // nothing chosen yet
    EXPECT_EQ(PathOf(Utility::SetAtlas(19)), "Atlas_Apparel/Pets");  // the worn pet atlas, not a_Pets
    EXPECT_EQ(PathOf(Utility::SetAtlas(20)), "Atlas_Apparel/Pets");
    EXPECT_EQ(PathOf(Utility::SetAtlas(10)), "Atlas/Dress");
    EXPECT_EQ(PathOf(Utility::SetAtlas(0)), "Atlas/Dress");
    EXPECT_EQ(PathOf(Utility::SetAtlas2(16)), "Atlas_Apparel/Body");
    EXPECT_EQ(PathOf(Utility::SetAtlas2(19)), "Atlas_Apparel/Body");  // SetAtlas2 has no pet case
    EXPECT_EQ(PathOf(Utility::SetAtlas(20)), "Atlas_Apparel/Body");
}

TEST_F(UtilityTest, GetAtlasReadsTheSlotFieldOfAnItemId) {
    struct Case {
        const char* id;
        const char* atlas;
        int written;  // pkReadlyType afterwards; starts at -7
    };
    // With three fields the slot is the middle one, so "5.18.1" gives 18; with fewer it is the
    // first, so "10.3" gives 10. A number without an atlas, such as 19, is still written.
    const Case cases[] = {
        {"S.4.2", "Atlas_Apparel/Eyebrow", 4},
        {"10.3", "Atlas_Apparel/Dress", 10},
        {"5.18.1", "Atlas_Apparel/Wing", 18},
        {"19.2", "<none>", 19},
        {"0", "<none>", 0},
        {"S.x.2", "<none>", -7},  // not an integer: nothing written
        {"", "<none>", -7},
        {"2a.1", "<none>", -7},
    };
    for (const Case& c : cases) {
        // No case yields -7, so finding it afterwards proves that nothing was written.
        Utility::pkReadlyType = -7;
        EXPECT_EQ(PathOf(Utility::Interface.GetAtlas(c.id)), c.atlas) << c.id;
        EXPECT_EQ(Utility::pkReadlyType, c.written) << c.id;
    }
    EXPECT_EQ(Utility::atlas, nullptr);  // GetAtlas leaves the shared choice alone
}

TEST_F(UtilityTest, GetTimeIsUtcSecondsWhateverTheTimeZone) {
    // The clock counts milliseconds. The trailing 999 shows that the result is cut down to whole
    // seconds, not rounded up.
    eng::Device::SetClock([] { return std::int64_t(1'700'000'000'999); });
    for (int offset : {0, 9 * 3600, -5 * 3600}) {
        eng::Device::SetTimeZoneOffset(offset);
        EXPECT_EQ(Utility::Interface.GetTime(), 1'700'000'000) << offset;
    }
}

TEST_F(UtilityTest, GetImageByteReadsTheWholeFileAndGivesEmptyForAMissingOne) {
    const std::string file = (data() / "7.png").string();
    // The length is given because the data contains a zero byte; without it the string would end
    // after four bytes.
    const std::string bytes("\x89PNG\0\x01\x02", 7);
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the read.
    std::ofstream(file, std::ios::binary) << bytes;
    auto got = Utility::Interface.getImageByte(file);
    EXPECT_EQ(std::string(got.begin(), got.end()), bytes);

    EXPECT_TRUE(Utility::Interface.getImageByte((data() / "missing.png").string()).empty());
    EXPECT_EQ(log_.Count("missing.png"), 1);
    // A FIFO named like a design is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo((data() / "8.png").c_str(), 0644), 0);
    EXPECT_TRUE(Utility::Interface.getImageByte((data() / "8.png").string()).empty());
    EXPECT_EQ(log_.Count("8.png: not a regular file"), 1);
}

struct Pick {
    std::string ID;
    std::string time;
    bool operator==(const Pick&) const = default;
};
// The JSON conversion finds these two functions through Pick's namespace, so they must stay beside
// the type.
void to_json(eng::Json& j, const Pick& p) { j = eng::Json{{"ID", p.ID}, {"time", p.time}}; }
void from_json(const eng::Json& j, Pick& p) {
    p.ID = j.at("ID").get<std::string>();
    p.time = j.at("time").get<std::string>();
}

TEST_F(UtilityTest, RecordListsTravelAsTargetWrappedJson) {
    const std::vector<Pick> picks = {{"10.2", "1.25"}, {"", "0.50"}};
    const std::string text = Utility::Interface.ToJson(picks);
    EXPECT_EQ(text, R"({"target":[{"ID":"10.2","time":"1.25"},{"ID":"","time":"0.50"}]})");
    EXPECT_EQ(Utility::Interface.FromJson<Pick>(text), picks);

    EXPECT_EQ(Utility::Interface.ToJson(std::vector<Pick>{}), R"({"target":[]})");
    EXPECT_TRUE(Utility::Interface.FromJson<Pick>(R"({"target":[]})").empty());
}

TEST_F(UtilityTest, MalformedRecordListsGiveEmptyListsNotFaults) {
    // The inputs fail at different depths: the text, the outer object, the target list, a field
    // and a list element. One bad record empties the whole result.
    for (const char* bad : {"", "not json", "[]", R"({"target":{}})", R"({"target":[{"ID":5}]})", R"({"target":[1]})"})
        EXPECT_TRUE(Utility::Interface.FromJson<Pick>(bad).empty()) << bad;
}

// The integer form leaves out its upper bound, while the float form may return it. An empty
// integer range gives its lower bound.
TEST_F(UtilityTest, RandomStaysInItsRange) {
    for (int i = 0; i < 200; ++i) {
        int n = Utility::Random(3, 5);
        EXPECT_TRUE(n == 3 || n == 4) << n;
        float f = Utility::Random(0.5f, 0.75f);
        EXPECT_TRUE(f >= 0.5f && f <= 0.75f) << f;
    }
    EXPECT_EQ(Utility::Random(4, 4), 4);
}

}  // namespace
