#include "server/Tool.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/PlayerData.h"
#include "platform/crypto/base64.h"
#include "platform/files/files.h"
#include "server/ABManager.h"
#include "server/ActionLog.h"
#include "server/Besizer.h"
#include "server/CloudSave.h"
#include "server/Network.h"
#include "tests/support/loopback_fixture.h"

namespace BrenloFW {
namespace {

// Allows 1e-4 on each axis, since curve and rotation results carry float rounding; the label tells
// which case failed.
void ExpectNear(eng::Vec3 a, eng::Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(Besizer, CurvesAndPointsBetween) {
    Besizer b;
    const eng::Vec3 s{0, 0, 0}, c{1, 2, 0}, e{2, 0, 0};
    ExpectNear(b.Bezier2(s, c, e, 0), s, "t 0");
    ExpectNear(b.Bezier2(s, c, e, 1), e, "t 1");
    // At 0.5 the weights are 0.25, 0.5 and 0.25, so x is 0.5 * 1 + 0.25 * 2 = 1 and y is 0.5 * 2 =
    // 1. The cubic below uses c twice with 0.375 each, which gives y = 0.75 * 2 = 1.5.
    ExpectNear(b.Bezier2(s, c, e, 0.5f), {1, 1, 0}, "t 0.5");
    ExpectNear(b.Bezier3(s, c, c, e, 0.5f), {1, 1.5f, 0}, "cubic");
    std::vector<eng::Vec3> path = b.Bezier2Path(s, c, e);
    ASSERT_EQ(path.size(), 5u);
    EXPECT_EQ(path.back(), e);
    // Equal points give no direction to move along, so the result has to be the point itself.
    ExpectNear(b.GetBetweenPoint({3, 3, 0}, {3, 3, 0}), {3, 3, 0}, "equal points");
    ExpectNear(b.GetBetweenPointByDis({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0}, "by distance");
    // The axis has length 5 and the result still has length 1, so the axis counts for its
    // direction alone.
    ExpectNear(b.Rotate({1, 0, 0}, {0, 0, 5}, 90), {0, 1, 0}, "quarter turn about z");
}

struct Pair {
    std::string name;
    int count = 0;
    std::string only;
    friend void to_json(eng::Json& j, const Pair& p) { j = {{"name", p.name}, {"count", p.count}, {"only", p.only}}; }
    friend void from_json(const eng::Json& j, Pair& p) {
        // at() throws when a name is missing, so a Pair can be read only from JSON that holds all
        // three fields.
        p.name = j.at("name").get<std::string>();
        p.count = j.at("count").get<int>();
        p.only = j.at("only").get<std::string>();
    }
};

TEST(Tool, ListsFieldCopiesAndEncryptedFiles) {
    EXPECT_EQ(Tool::ListToJson(std::vector<ActionLog>{}), R"({"target":[]})");
    std::vector<ActionLog> two = {{"a", 1, "x", "d1"}, {"b", 2, "y", "d2"}};
    EXPECT_EQ(Tool::ListFromJson<ActionLog>(Tool::ListToJson(two)), two);
    EXPECT_TRUE(Tool::ListFromJson<ActionLog>("[1,2]").empty());

    Network::UserData source;
    source.nickname = "Ann";
    source.icon = 4;
    Pair target{"keep", 9, "mine"};
    Tool::Clone(source, target);  // no shared field names: nothing changes
    EXPECT_EQ(target.name, "keep");
    Network::UserData copy;
    copy.uid = "s4-1";
    Tool::Clone(source, copy);
    EXPECT_EQ(copy.nickname, "Ann");
    EXPECT_EQ(copy.uid, "") << "every shared field is copied";

    const std::string file = (std::filesystem::path(PD_BINARY_DIR) / "tool_object.bin").string();
    PlayerData record;
    record.PkScore = 77;
    record.UnLock.Insert("k", "v");
    ASSERT_TRUE(Tool::SerializeObjectToFile(file, record, "wz}{)-+@=?~!*+53"));
    std::optional<PlayerData> back = Tool::DeserializeObjectFromFile<PlayerData>(file, "wz}{)-+@=?~!*+53");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
    testsupport::LogCapture quiet;
    EXPECT_FALSE(Tool::DeserializeObjectFromFile<PlayerData>(file, "another-16-chars")) << "a wrong key reads nothing";
    EXPECT_FALSE(Tool::SerializeObjectToFile(file, record, "short")) << "the key must be 16 characters";
}

TEST(Tool, WatchReportsTheTimeSinceTheLastCall) {
    testsupport::LogCapture log;
    Tool::Watch();
    EXPECT_GE(Tool::Watch("load", 1000000), 0);
    EXPECT_FALSE(log.Has("total:")) << "below its cost a watch logs nothing";
    Tool::Watch("step {0}");
    EXPECT_TRUE(log.Has("step ")) << log.All();
    EXPECT_FALSE(log.Has("{0}")) << "the message is itself a pattern";
}

TEST(CloudSave, BlobsThatAreNotSavesAreRefused) {
    testsupport::LogCapture quiet;
    eng::Json entry = {{"a", 1}};
    EXPECT_EQ(CloudSave::Unpack(CloudSave::Pack(entry)), entry);
    for (const std::string& bad : {std::string("not base64!"), eng::Base64Encode(std::string_view("plain text")),
                                   CloudSave::Pack(entry).substr(0, 12) + "===="})
        EXPECT_FALSE(CloudSave::Unpack(bad)) << bad;
}

class ABManagerTest : public testsupport::LoopbackFixture {};

TEST_F(ABManagerTest, AssetsComeFromLoadedBundlesByLowerCasePath) {
    ABManager::UnLoadAll();
    // A bundle is a JSON file that maps asset paths to entries, with content given as "text" or as
    // "base64". The mixed case in the first path is there to show that listAssets keys are
    // lowered.
    eng::Json bundle = {{"assets",
                         {{"Assets/Resources/UI/Title.json", {{"text", "{\"t\":1}"}}},
                          {"assets/sounds/click.mp3", {{"base64", eng::Base64Encode(std::string_view("ID3"))}}}}}};
    ASSERT_TRUE(eng::Files::Write(DataPath("ui.bundle"), std::string_view(bundle.dump())));
    ASSERT_TRUE(ABManager::LoadAssetBundle("ui.bundle"));
    EXPECT_FALSE(ABManager::LoadAssetBundle("../ui.bundle"));
    EXPECT_FALSE(ABManager::LoadAssetBundle("missing.bundle"));
    EXPECT_EQ(ABManager::listAssets.at("assets/resources/ui/title.json"), "ui.bundle");

    // The short name is lowered and completed with a folder and an extension: "UI/Title" finds
    // assets/resources/ui/title.json, while "Sounds/Click" below finds assets/sounds/click.mp3,
    // outside the resources folder.
    std::shared_ptr<eng::Json> title = ABManager::LoadResource<eng::Json>("UI/Title");
    ASSERT_TRUE(title);
    EXPECT_EQ((*title)["t"], 1);
    std::shared_ptr<eng::AudioClip> click = ABManager::LoadResource<eng::AudioClip>("Sounds/Click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->bytes.size(), 3u);
    EXPECT_FALSE(ABManager::LoadResource<eng::Json>("Assets/Elsewhere"));

    // Unloading removes the bundle's entries from listAssets, but click is a shared_ptr and keeps
    // its clip alive by itself.
    ABManager::UnLoadResource("ui.bundle");
    EXPECT_TRUE(ABManager::listAssets.empty());
    EXPECT_EQ(click->bytes.size(), 3u) << "assets already taken stay alive";
}

}  // namespace
}  // namespace BrenloFW
