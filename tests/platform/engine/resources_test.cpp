#include "platform/engine/resources.h"

#include "platform/json/json.h"
#include "tests/platform/engine/engine_fixture.h"

namespace enginetest {
namespace {

using eng::Color;
using eng::Resources;
using eng::Texture;

std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A texture whose every pixel differs, with transparent and half-transparent ones.
std::unique_ptr<Texture> Pattern(int w, int h) {
    auto t = std::make_unique<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = t->pixels.data() + (std::size_t(y) * w + x) * 4;
            p[0] = std::uint8_t(x * 7), p[1] = std::uint8_t(y * 11), p[2] = std::uint8_t(x + y);
            p[3] = std::uint8_t((x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 128 : 255);
        }
    return t;
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoots({dir.path(), second.path()});
        dir.Write("Atlas/Body.png", Bytes(Resources::EncodePng(*Pattern(64, 32))));
    }
    void TearDown() override { Resources::SetRoots({}); }
    TempDir dir, second;
    LogCapture log;
};

TEST_F(ResourcesTest, PngRoundTripKeepsEveryPixelTopDown) {
    auto original = Pattern(5, 3);
    auto decoded = Resources::DecodePng(Resources::EncodePng(*original));
    ASSERT_TRUE(decoded && decoded->Valid());
    EXPECT_EQ(decoded->width, 5);
    EXPECT_EQ(decoded->height, 3);
    EXPECT_EQ(decoded->pixels, original->pixels);
    EXPECT_EQ(decoded->GetPixel(1, 0), (Color{7 / 255.0f, 0, 1 / 255.0f, 128 / 255.0f})) << "row 0 is the top";
    EXPECT_EQ(decoded->GetPixel(5, 0), Color::Clear());

    std::string file = dir.path() + "/zarnPhone/1.png";
    std::filesystem::create_directories(dir.path() + "/zarnPhone");
    ASSERT_TRUE(Resources::SavePngFile(*original, file));
    auto loaded = Resources::LoadPngFile(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->pixels, original->pixels);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(ResourcesTest, BadPngDataIsNullWithOneWarning) {
    std::string png = Bytes(Resources::EncodePng(*Pattern(4, 4)));
    struct Case {
        const char* what;
        std::string bytes;
        const char* fault;
    };
    const Case cases[] = {
        {"empty", "", "empty file"},
        {"not a PNG", "GIF89a-----------", "not a PNG file"},
        {"truncated", png.substr(0, 40), "corrupt PNG"},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        std::string file = dir.Write(std::string("photo_") + std::to_string(&c - cases) + ".png", c.bytes);
        EXPECT_EQ(Resources::LoadPngFile(file), nullptr) << c.what;
        ASSERT_EQ(log.lines.size(), 1u) << c.what << "\n" << log.All();
        EXPECT_NE(log.lines[0].find(file), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.fault), std::string::npos) << log.lines[0];
    }
    EXPECT_EQ(Resources::LoadPngFile(dir.path() + "/nothing.png"), nullptr);
    EXPECT_TRUE(log.Has("no PNG file"));
    EXPECT_FALSE(Resources::SavePngFile(Texture(), dir.path() + "/empty.png"));
}

TEST_F(ResourcesTest, AtlasReadsTrimmedSpritesBordersAndPivot) {
    dir.Write("Atlas/Body.json", R"({
      "frames": {
        "16.1": {"frame": {"x": 2, "y": 4, "w": 10, "h": 12}, "rotated": false, "trimmed": true,
                 "spriteSourceSize": {"x": 30, "y": 40, "w": 10, "h": 12}, "sourceSize": {"w": 100, "h": 200}},
        "btn": {"frame": {"x": 20, "y": 0, "w": 30, "h": 20}, "borders": [4, 5, 6, 7], "pivot": {"x": 0.25, "y": 0}}
      },
      "meta": {"image": "Body.png", "size": {"w": 64, "h": 32}}
    })");
    auto atlas = Resources::LoadAtlas("Atlas/Body");
    ASSERT_TRUE(atlas) << log.All();
    ASSERT_EQ(atlas->spriteCount(), 2);
    EXPECT_EQ(atlas->sprites[0]->name, "16.1") << "file order";
    auto s = atlas->GetSprite("16.1");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->x, 2);
    EXPECT_EQ(s->y, 4);
    EXPECT_EQ(s->w, 10);
    EXPECT_EQ(s->h, 12);
    EXPECT_EQ(s->sourceSize, (eng::Vec2{100, 200}));
    EXPECT_EQ(s->trimOffset, (eng::Vec2{30, 40}));
    EXPECT_EQ(s->texture->width, 64);
    auto b = atlas->GetSprite("btn");
    EXPECT_EQ(b->sourceSize, (eng::Vec2{30, 20})) << "untrimmed: its own size";
    EXPECT_EQ(b->borderL + b->borderB + b->borderR + b->borderT, 22);
    EXPECT_EQ(b->borderB, 5);
    EXPECT_EQ(b->pivot, (eng::Vec2{0.25f, 1.0f})) << "a top pivot in the file is y = 1 in engine space";
    EXPECT_EQ(atlas->GetSprite("none"), nullptr);
    EXPECT_EQ(Resources::LoadAtlas("Atlas/Body"), atlas) << "cached";
    EXPECT_TRUE(log.lines.empty()) << log.All();
}

TEST_F(ResourcesTest, BrokenAtlasFilesAreNullWithOneWarningNamingTheFault) {
    const std::string meta = R"("meta": {"image": "Body.png"})";
    const std::string ok = R"("a": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}})";
    struct Case {
        std::string json;
        const char* fault;
    };
    const Case cases[] = {
        {"{\"frames\": {" + ok + "}, " + meta, "not valid JSON"},
        {"[1, 2]", "not an object"},
        {"{" + meta + "}", "\"frames\" is missing"},
        {"{\"frames\": 3, " + meta + "}", "\"frames\" is missing or neither"},
        {"{\"frames\": {" + ok + "}}", "\"meta.image\""},
        {"{\"frames\": {" + ok + "}, \"meta\": {\"image\": \"Gone.png\"}}", "image \"Gone.png\" is missing"},
        {"{\"frames\": {" + ok + "}, \"meta\": {\"image\": \"Broken0.json\"}}", "not a PNG file"},
        {"{\"frames\": {\"a\": {\"frame\": {\"x\": 60, \"y\": 0, \"w\": 8, \"h\": 8}}}, " + meta + "}", "outside the 64x32 image"},
        {"{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 8}}}, " + meta + "}", "frame \"a\": \"frame\" needs numbers"},
        {"{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 0, \"h\": 8}}}, " + meta + "}", "no area"},
        {"{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 8, \"h\": 8}, \"rotated\": true}}, " + meta + "}", "rotated"},
        {"{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 8, \"h\": 8}, \"trimmed\": true}}, " + meta + "}", "\"sourceSize\" is missing"},
        {"{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 8, \"h\": 8}, \"borders\": [1, 2]}}, " + meta + "}", "\"borders\" must be four"},
        {"{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 8, \"h\": 8}, \"pivot\": \"mid\"}}, " + meta + "}", "\"pivot\""},
        {"{\"frames\": [{\"frame\": {\"x\": 0, \"y\": 0, \"w\": 8, \"h\": 8}}], " + meta + "}", "has no \"filename\""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::string name = "Atlas/Broken" + std::to_string(i);
        dir.Write(name + ".json", c.json);
        log.lines.clear();
        EXPECT_EQ(Resources::LoadAtlas(name), nullptr) << c.json;
        ASSERT_EQ(log.lines.size(), 1u) << c.json << "\n" << log.All();
        EXPECT_NE(log.lines[0].find(name + ".json"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.fault), std::string::npos) << log.lines[0];
    }
    log.lines.clear();
    EXPECT_EQ(Resources::LoadAtlas("Atlas/Missing"), nullptr);
    EXPECT_TRUE(log.Has("no atlas \"Atlas/Missing\"")) << log.All();
}

TEST_F(ResourcesTest, TextJsonAndSoundsLoadByPathUnderTheRootsInOrder) {
    dir.Write("Data/da.txt", "first root");
    second.Write("Data/da.txt", "second root");
    second.Write("Data/only.json", R"({"timeout": 8})");
    dir.Write("Data/broken.json", R"({"timeout": })");
    dir.Write("Music/btn.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    dir.Write("Music/bad.ogg", "not ogg");

    EXPECT_EQ(Resources::LoadText("Data/da"), "first root");
    EXPECT_EQ(Resources::LoadText("Data/only"), R"({"timeout": 8})") << ".json is a text resource too";
    auto json = Resources::LoadJson("Data/only");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["timeout"], 8);
    EXPECT_EQ(Resources::LoadJsonShared("Data/only"), Resources::LoadJsonShared("Data/only"));
    auto clip = Resources::LoadSound("Music/btn");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "btn");
    EXPECT_EQ(clip->bytes.size(), 16u);
    EXPECT_TRUE(log.lines.empty()) << log.All();

    struct Case {
        std::function<bool()> load;
        const char* line;
    };
    const Case cases[] = {
        {[] { return !Resources::LoadText("Data/none"); }, "no text resource \"Data/none\""},
        {[] { return !Resources::LoadJson("Data/broken"); }, "Data/broken.json is not valid JSON: [json.exception.parse_error"},
        {[] { return !Resources::LoadJson("Data/none"); }, "no JSON resource \"Data/none\""},
        {[] { return !Resources::LoadTexture("Atlas/None"); }, "no texture \"Atlas/None\""},
        {[] { return !Resources::LoadSound("Music/none"); }, "no sound \"Music/none\""},
        {[] { return !Resources::LoadSound("Music/bad"); }, "bad.ogg (Music/bad): not an Ogg file"},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        EXPECT_TRUE(c.load()) << c.line;
        ASSERT_EQ(log.lines.size(), 1u) << log.All();
        EXPECT_NE(log.lines[0].find(c.line), std::string::npos) << log.lines[0] << "\nwanted: " << c.line;
    }
    EXPECT_EQ(Resources::Locate("Data/only.json"), second.path() + "/Data/only.json");
    auto tex = Resources::LoadTexture("Atlas/Body");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 64);
    EXPECT_EQ(Resources::LoadTexture("Atlas/Body"), tex);
}

}  // namespace
}  // namespace enginetest
