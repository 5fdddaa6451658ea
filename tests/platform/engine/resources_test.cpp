/*
 * Runs the resource loader on real files: pictures, atlases, JSON, text and sounds, some intact,
 * some broken and some changed between loading and use. SetUp() writes a 64x32 Pattern as
 * Atlas/Body.png under the first of two scratch roots; tests add files beside it, load by path and
 * compare pixels, shared pointers and captured warnings. Roots, cache and pixel cap are state
 * shared between tests, so TearDown() empties the roots, and tests clear the cache when an atlas
 * has to be read again.
 */
#include "platform/engine/resources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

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
            // The casts wrap at 256, so 40 * 7 = 280 becomes 24. As 7 and 11 are odd, red still
            // tells the columns apart and green the rows, up to 256 each way.
            p[0] = std::uint8_t(x * 7), p[1] = std::uint8_t(y * 11), p[2] = std::uint8_t(x + y);
            // Alpha runs through 0, 128 and 255 along x + y. Clear pixels keep their colour bytes,
            // so a round trip that dropped the colour under zero alpha would fail the comparison.
            p[3] = std::uint8_t((x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 128 : 255);
        }
    return t;
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order counts: a path found under dir wins over the same path under second.
        Resources::SetRoots({dir.path(), second.path()});
        dir.Write("Atlas/Body.png", Bytes(Resources::EncodePng(*Pattern(64, 32))));
    }
    void TearDown() override { Resources::SetRoots({}); }
    // An atlas whose image breaks past a sound header.
    void WriteBrokenEyeAtlas() {
        std::string broken = Bytes(Resources::EncodePng(*Pattern(64, 32)));
        // A PNG starts with 33 bytes of signature and header chunk, so 60 bytes still tell the
        // size but break off before the pixel data is complete.
        broken.resize(60);
        dir.Write("Atlas/Eye.png", broken);
        dir.Write("Atlas/Eye.json", R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}}, "meta": {"image": "Eye.png"}})");
    }
    TempDir dir, second;
    LogCapture log{eng::LogKind::Warning};
};

TEST_F(ResourcesTest, PngRoundTripKeepsEveryPixelTopDown) {
    auto original = Pattern(5, 3);
    auto decoded = Resources::DecodePng(Resources::EncodePng(*original));
    ASSERT_TRUE(decoded && decoded->Valid());
    EXPECT_EQ(decoded->width, 5);
    EXPECT_EQ(decoded->height, 3);
    EXPECT_EQ(decoded->pixels, original->pixels);
    // Pattern gives x = 1, y = 0 the bytes 7, 0, 1 and 128. The check after this one reads column
    // 5 of a picture 5 wide, one past the edge, and gets a clear colour instead of a fault.
    EXPECT_EQ(decoded->GetPixel(1, 0), (Color{7 / 255.0f, 0, 1 / 255.0f, 128 / 255.0f})) << "row 0 is the top";
    EXPECT_EQ(decoded->GetPixel(5, 0), Color::Clear());

    std::string file = dir.path() + "/zarnPhone/1.png";
    std::filesystem::create_directories(dir.path() + "/zarnPhone");
    ASSERT_TRUE(Resources::SavePngFile(*original, file));
    auto loaded = Resources::LoadPngFile(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->pixels, original->pixels);
    // Saving goes through a neighbouring ".tmp" name, which must be gone after success.
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    EXPECT_TRUE(log.Lines().empty()) << log.All();
}

// A picture being replaced stays whole when the write cannot finish, and the write never waits.
TEST_F(ResourcesTest, SavedPngReplacesTheOldOneWholeOrNotAtAll) {
    ::alarm(60);  // a hang ends the run instead of blocking the suite
    const std::string file = dir.path() + "/shot.png";
    ASSERT_TRUE(Resources::SavePngFile(*Pattern(4, 4), file));
    // Opening a FIFO for writing normally waits for a reader, and none comes here. With one in the
    // place of the temporary file, the save has to fail at once and leave the 4x4 picture as it
    // was.
    ASSERT_EQ(::mkfifo((file + ".tmp").c_str(), 0644), 0);
    EXPECT_FALSE(Resources::SavePngFile(*Pattern(8, 8), file));
    EXPECT_EQ(log.Lines().size(), 1u) << log.All();
    EXPECT_TRUE(log.Has("cannot write PNG file")) << log.All();
    auto kept = Resources::LoadPngFile(file);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 4);
    ::alarm(0);
}

TEST_F(ResourcesTest, BadPngDataIsNullWithOneWarning) {
    std::string png = Bytes(Resources::EncodePng(*Pattern(4, 4)));
    struct Case {
        const char* what;
        std::string bytes;
        const char* fault;
    };
    // The 40 bytes of the last case hold the 33 bytes of signature and header and cut into the
    // next chunk, so it passes the signature check and fails in decoding.
    const Case cases[] = {
        {"empty", "", "empty file"},
        {"not a PNG", "GIF89a-----------", "not a PNG file"},
        {"truncated", png.substr(0, 40), "corrupt PNG"},
    };
    for (const Case& c : cases) {
        log.Clear();
        // The pointer difference is the case's index, giving files photo_0.png to photo_2.png, so
        // no case can meet an earlier one's result.
        std::string file = dir.Write(std::string("photo_") + std::to_string(&c - cases) + ".png", c.bytes);
        EXPECT_EQ(Resources::LoadPngFile(file), nullptr) << c.what;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what << "\n" << log.All();
        EXPECT_NE(log.Lines()[0].find(file), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.fault), std::string::npos) << log.Lines()[0];
    }
    EXPECT_EQ(Resources::LoadPngFile(dir.path() + "/nothing.png"), nullptr);
    EXPECT_TRUE(log.Has("no PNG file"));
    EXPECT_FALSE(Resources::SavePngFile(Texture(), dir.path() + "/empty.png"));
}

TEST_F(ResourcesTest, AtlasReadsTrimmedSpritesBordersAndPivot) {
    // The first sprite is trimmed: 10x12 pixels are stored out of a 100x200 picture, at offset
    // (30, 40). The second has no source size, so it falls back to the size of its frame.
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
    // 4 + 5 + 6 + 7 = 22 shows that all four borders arrive, and the check for 5 pins the second
    // number down as the bottom one.
    EXPECT_EQ(b->borderL + b->borderB + b->borderR + b->borderT, 22);
    EXPECT_EQ(b->borderB, 5);
    EXPECT_EQ(b->pivot, (eng::Vec2{0.25f, 1.0f})) << "a top pivot in the file is y = 1 in engine space";
    EXPECT_EQ(atlas->GetSprite("none"), nullptr);
    EXPECT_EQ(Resources::LoadAtlas("Atlas/Body"), atlas) << "cached";
    EXPECT_TRUE(log.Lines().empty()) << log.All();
}

TEST_F(ResourcesTest, BrokenAtlasFilesAreNullWithOneWarningNamingTheFault) {
    const std::string meta = R"("meta": {"image": "Body.png"})";
    // An intact frame and meta block that the cases combine with a single fault, so that the
    // warning can have only one cause.
    const std::string ok = R"("a": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}})";
    struct Case {
        std::string json;
        const char* fault;
    };
    // The order matters: a case is written as "Broken" plus its index, and the one whose image is
    // "Broken0.json" relies on the first case having put a file there that is not a PNG. In the
    // "outside" case the frame ends at 60 + 8 = 68, past the width of 64.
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
        // The image name may not leave the atlas's folder, though a PNG waits there.
        {"{\"frames\": {" + ok + "}, \"meta\": {\"image\": \"../Body.png\"}}", "is refused: leaves the base"},
        {"{\"frames\": {" + ok + "}, \"meta\": {\"image\": \"x/../../Body.png\"}}", "is refused: leaves the base"},
        {"{\"frames\": {" + ok + "}, \"meta\": {\"image\": \"" + dir.path() + "/Body.png\"}}", "is refused: absolute"},
    };
    // From the folder Atlas, "../Body.png" leads to this intact picture, so the last cases would
    // load if the name were not refused.
    dir.Write("Body.png", Bytes(Resources::EncodePng(*Pattern(64, 32))));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::string name = "Atlas/Broken" + std::to_string(i);
        dir.Write(name + ".json", c.json);
        log.Clear();
        EXPECT_EQ(Resources::LoadAtlas(name), nullptr) << c.json;
        ASSERT_EQ(log.Lines().size(), 1u) << c.json << "\n" << log.All();
        EXPECT_NE(log.Lines()[0].find(name + ".json"), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.fault), std::string::npos) << log.Lines()[0];
    }
    log.Clear();
    EXPECT_EQ(Resources::LoadAtlas("Atlas/Missing"), nullptr);
    EXPECT_TRUE(log.Has("no atlas \"Atlas/Missing\"")) << log.All();
}

// A FIFO named like a resource or a photo would stall any read that opens it.
TEST_F(ResourcesTest, FifosInPlaceOfFilesAreRefusedOnceWithoutWaiting) {
    ::alarm(60);  // a hang ends the run instead of blocking the suite
    // Makes a FIFO along with its folders and returns its full path. Nothing writes to it, so a
    // plain blocking open for reading would hang until the alarm.
    auto fifo = [&](const std::string& relative) {
        const std::string file = dir.path() + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        EXPECT_EQ(::mkfifo(file.c_str(), 0644), 0) << file;
        return file;
    };
    fifo("Data/pipe.json");
    fifo("Atlas/Pipe.png");
    fifo("Atlas/Fed.png");
    // The atlas description is a regular file and only its image is a FIFO, so the refusal also
    // has to hold for a file reached through another one.
    dir.Write("Atlas/Fed.json", R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}}, "meta": {"image": "Fed.png"}})");
    const std::string photo = fifo("zarnPhone/1.png");
    struct Case {
        const char* what;
        std::function<bool()> load;  // true when it answered nothing
        const char* says;
    };
    const Case cases[] = {
        {"JSON", [] { return !Resources::LoadJson("Data/pipe"); }, "Data/pipe"},
        {"texture", [] { return !Resources::LoadTexture("Atlas/Pipe"); }, "Atlas/Pipe"},
        {"atlas image", [] { return !Resources::LoadAtlas("Atlas/Fed"); }, "Fed.png"},
        {"photo", [&] { return !Resources::LoadPngFile(photo); }, "zarnPhone/1.png"},
        {"photo shown small", [&] { return !Resources::LoadPngFileScaled(photo, 8, 8, true); }, "zarnPhone/1.png"},
    };
    for (const Case& c : cases) {
        log.Clear();
        // Loaded twice on purpose: a failed resource is remembered and warns on the first call
        // only, while a photo is tried again and warns both times.
        EXPECT_TRUE(c.load()) << c.what;
        EXPECT_TRUE(c.load()) << c.what;
        const std::size_t once = std::string_view(c.what).starts_with("photo") ? 2u : 1u;  // photos are not kept
        EXPECT_EQ(log.Lines().size(), once) << c.what << "\n" << log.All();
        EXPECT_TRUE(log.Has(c.says)) << c.what << "\n" << log.All();
    }
    ::alarm(0);
}

TEST_F(ResourcesTest, TextJsonAndSoundsLoadByPathUnderTheRootsInOrder) {
    dir.Write("Data/da.txt", "first root");
    second.Write("Data/da.txt", "second root");
    second.Write("Data/only.json", R"({"timeout": 8})");
    dir.Write("Data/broken.json", R"({"timeout": })");
    // The explicit length of 16 keeps the zero bytes, at which a plain literal would end: 4 bytes
    // for RIFF, 4 for the size field and 8 for the rest.
    dir.Write("Music/btn.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    dir.Write("Music/bad.ogg", "not ogg");

    EXPECT_EQ(Resources::LoadText("Data/da"), "first root");
    EXPECT_EQ(Resources::LoadText("Data/only"), R"({"timeout": 8})") << ".json is a text resource too";
    auto json = Resources::LoadJson("Data/only");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["timeout"], 8);
    // Equal pointers mean that both calls hand out the same parsed tree.
    EXPECT_EQ(Resources::LoadJsonShared("Data/only"), Resources::LoadJsonShared("Data/only"));
    auto clip = Resources::LoadSound("Music/btn");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "btn");
    EXPECT_EQ(clip->bytes.size(), 16u);
    EXPECT_TRUE(log.Lines().empty()) << log.All();

    struct Case {
        std::function<bool()> load;
        const char* line;
    };
    // "Data/none" is asked for as text and again as JSON, and warns both times, so a remembered
    // failure belongs to the kind of resource as well as to the path.
    const Case cases[] = {
        {[] { return !Resources::LoadText("Data/none"); }, "no text resource \"Data/none\""},
        {[] { return !Resources::LoadJson("Data/broken"); }, "Data/broken.json is not valid JSON: [json.exception.parse_error"},
        {[] { return !Resources::LoadJson("Data/none"); }, "no JSON resource \"Data/none\""},
        {[] { return !Resources::LoadTexture("Atlas/None"); }, "no texture \"Atlas/None\""},
        {[] { return !Resources::LoadSound("Music/none"); }, "no sound \"Music/none\""},
        {[] { return !Resources::LoadSound("Music/bad"); }, "bad.ogg (Music/bad): not an Ogg file"},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_TRUE(c.load()) << c.line;
        ASSERT_EQ(log.Lines().size(), 1u) << log.All();
        EXPECT_NE(log.Lines()[0].find(c.line), std::string::npos) << log.Lines()[0] << "\nwanted: " << c.line;
    }
    // Locate takes the name with its extension, unlike the loaders above, and answers with the
    // path under the root that has the file.
    EXPECT_EQ(Resources::Locate("Data/only.json"), second.path() + "/Data/only.json");
    auto tex = Resources::LoadTexture("Atlas/Body");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 64);
    EXPECT_EQ(Resources::LoadTexture("Atlas/Body"), tex);
}

TEST_F(ResourcesTest, PicturesOverThePixelCapAreRefusedWithOneWarning) {
    // A header claiming 16000 x 16000: refused from the header, before any pixel exists.
    std::string huge = Bytes(Resources::EncodePng(*Pattern(4, 4)));
    // Width and height as four bytes each, highest byte first: 0x3E80 is 16000. In a PNG they
    // start at byte 16, after 8 bytes of signature, 4 of chunk length and 4 of chunk type.
    const unsigned char size[8] = {0, 0, 0x3E, 0x80, 0, 0, 0x3E, 0x80};
    huge.replace(16, 8, reinterpret_cast<const char*>(size), 8);
    const std::string file = dir.Write("zarnPhone/9.png", huge);
    EXPECT_EQ(Resources::LoadPngFile(file), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u) << log.All();
    // 16000 * 16000 = 256000000 pixels, against a limit of 8192 * 8192 = 67108864.
    EXPECT_NE(log.Lines()[0].find("16000x16000 is over the limit of 67108864 pixels"), std::string::npos)
        << log.Lines()[0];

    // The cap is a setting; atlases obey it too.
    Resources::SetMaxImagePixels(64 * 32 - 1);
    dir.Write("Atlas/Body.json", R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}}, "meta": {"image": "Body.png"}})");
    log.Clear();
    EXPECT_EQ(Resources::LoadAtlas("Atlas/Body"), nullptr);
    EXPECT_TRUE(log.Has("64x32 is over the limit of 2047 pixels")) << log.All();
    // A picture of exactly the limit passes: it has 2048 pixels, one more than the cap of 2047
    // allowed. The cache has to be cleared as well, since the refused atlas is remembered as
    // failed.
    Resources::SetMaxImagePixels(64 * 32);
    Resources::ClearCache();
    EXPECT_NE(Resources::LoadAtlas("Atlas/Body"), nullptr);
    // The cap outlives the test, so it has to be put back. Since it was lowered, only EXPECT
    // checks are used, so a failed one does not leave the test before this line.
    Resources::SetMaxImagePixels(8192ull * 8192ull);
}

TEST_F(ResourcesTest, AFailedResourceIsRememberedAndWarnedOnce) {
    dir.Write("Atlas/Broken.json", R"({"frames": 3, "meta": {"image": "Body.png"}})");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Resources::LoadAtlas("Atlas/Broken"), nullptr);
        EXPECT_EQ(Resources::LoadAtlas("Atlas/Missing"), nullptr);
        EXPECT_EQ(Resources::LoadTexture("Atlas/None"), nullptr);
        EXPECT_EQ(Resources::LoadJson("Data/none"), std::nullopt);
        EXPECT_EQ(Resources::LoadSound("Music/none"), nullptr);
    }
    // Five resources asked for five times each give 5 lines rather than 25.
    EXPECT_EQ(log.Lines().size(), 5u) << log.All();
    // A fresh cache looks again: a mended file loads.
    dir.Write("Atlas/Broken.json", R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}}, "meta": {"image": "Body.png"}})");
    // Mending the file is not enough by itself, because the remembered failure lasts until the
    // cache is dropped.
    Resources::ClearCache();
    EXPECT_NE(Resources::LoadAtlas("Atlas/Broken"), nullptr) << log.All();
}

TEST_F(ResourcesTest, AtlasImagesDecodeOnFirstUseAndIdenticalOnesAreShared) {
    const std::string frames = R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}}, "meta": {"image": "Body.png"}})";
    dir.Write("Atlas/Body.json", frames);
    dir.Write("Atlas_Apparel/Body.json", frames);
    dir.Write("Atlas_Apparel/Body.png", Bytes(Resources::EncodePng(*Pattern(64, 32))));
    auto icons = Resources::LoadAtlas("Atlas/Body");
    auto worn = Resources::LoadAtlas("Atlas_Apparel/Body");
    ASSERT_TRUE(icons && worn) << log.All();
    EXPECT_NE(icons, worn);
    const std::shared_ptr<Texture>& texture = icons->sprites[0]->texture;
    EXPECT_EQ(worn->sprites[0]->texture, texture) << "byte-identical images share one texture";
    EXPECT_TRUE(texture->Pending());
    // The width is known while the picture is still pending. The GetPixel() call below is the
    // first use and makes the pixels appear.
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->GetPixel(1, 0), (Color{7 / 255.0f, 0, 1 / 255.0f, 128 / 255.0f}));
    EXPECT_FALSE(texture->Pending());
    EXPECT_EQ(texture->pixels, Pattern(64, 32)->pixels);

    // A body that breaks past a sound header: the atlas loads, its texture has no pixels,
    // and the fault is told once, when the image is first used.
    WriteBrokenEyeAtlas();
    auto eye = Resources::LoadAtlas("Atlas/Eye");
    ASSERT_TRUE(eye);
    EXPECT_TRUE(log.Lines().empty()) << log.All();
    // The first call tries to decode, fails and warns; the second finds the failure remembered and
    // stays quiet.
    EXPECT_FALSE(eye->sprites[0]->texture->Valid());
    EXPECT_FALSE(eye->sprites[0]->texture->Valid());
    ASSERT_EQ(log.Lines().size(), 1u) << log.All();
    EXPECT_NE(log.Lines()[0].find("Eye.png\": corrupt PNG"), std::string::npos) << log.Lines()[0];
}

// Pictures are decoded from their files when first used, read a piece at a time.
TEST_F(ResourcesTest, PicturesDecodeFromTheirFilesAtFirstUse) {
    auto noise = std::make_unique<Texture>(256, 256);  // incompressible: a file of many pieces
    std::uint32_t seed = 1;
    // The top byte is taken because the low bits of such a generator repeat in short cycles. The
    // 256 * 256 * 4 = 262144 bytes of noise hardly shrink, hence the size check below.
    for (std::uint8_t& b : noise->pixels) b = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    const std::string big = Bytes(Resources::EncodePng(*noise));
    ASSERT_GT(big.size(), 200000u);
    dir.Write("UI/Noise.png", big);
    auto small = Resources::LoadTexture("Atlas/Body");
    auto large = Resources::LoadTexture("UI/Noise");
    ASSERT_TRUE(small && large) << log.All();
    // No pixels are held until Valid() asks for them.
    EXPECT_EQ(small->pixels.size(), 0u);
    ASSERT_TRUE(small->Valid());
    EXPECT_EQ(small->pixels, Pattern(64, 32)->pixels);
    ASSERT_TRUE(large->Valid());
    EXPECT_EQ(large->pixels, noise->pixels);

    // Gone, or cut short, between loading and first use: told once, drawn as nothing.
    dir.Write("UI/Gone.png", big);
    // Half the file still has its header, so loading succeeds and the fault shows only at
    // decoding.
    dir.Write("UI/Short.png", big.substr(0, big.size() / 2));
    auto gone = Resources::LoadTexture("UI/Gone");
    auto cut = Resources::LoadTexture("UI/Short");
    ASSERT_TRUE(gone && cut);
    // The picture is loaded but not yet decoded, so its first use has to read a file that is gone.
    std::filesystem::remove(dir.path() + "/UI/Gone.png");
    EXPECT_FALSE(gone->Valid());
    EXPECT_FALSE(cut->Valid());
    EXPECT_FALSE(gone->Valid());
    EXPECT_EQ(log.Count("UI/Gone\": cannot be read"), 1) << log.All();
    EXPECT_EQ(log.Count("UI/Short\": corrupt PNG: file ends early"), 1) << log.All();
    EXPECT_EQ(log.Lines().size(), 2u) << log.All();
}

// Pictures about to come on screen decode on workers; the frame that draws one first may
// come before the worker is done, or after.
TEST_F(ResourcesTest, PicturesDecodedAheadAreTheSamePicturesWhenTheFrameComesFirstOrLast) {
    const std::string frames = R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}}, "meta": {"image": "Body.png"}})";
    dir.Write("Atlas/Body.json", frames);
    auto waitForWorker = [](const Texture& t) {
        // Polls for about 10 s at most (10000 waits of 1 ms). It asks Pending(), because Valid()
        // would decode the picture itself and hide a worker that never ran.
        for (int i = 0; i < 10000 && t.Pending(); ++i) usleep(1000);
        return !t.Pending();
    };
    for (bool frameFirst : {false, true}) {
        SCOPED_TRACE(frameFirst ? "drawn before the worker is done" : "drawn after");
        // Without this, the second round could get the texture that the first one had already
        // decoded, and nothing would be left to decode ahead.
        Resources::ClearCache();
        auto atlas = Resources::LoadAtlas("Atlas/Body");
        ASSERT_TRUE(atlas) << log.All();
        const std::shared_ptr<Texture> texture = atlas->sprites[0]->texture;
        texture->dirty = false;  // as a renderer leaves a picture it was handed
        Resources::DecodeAhead(texture);
        if (frameFirst) {
            ASSERT_TRUE(texture->Valid());  // waits for the worker if it has begun
        } else {
            ASSERT_TRUE(waitForWorker(*texture));
            EXPECT_FALSE(texture->dirty) << "the dirty flag is the main thread's";
            ASSERT_TRUE(texture->Valid());
        }
        EXPECT_EQ(texture->pixels, Pattern(64, 32)->pixels);
    }

    // A picture dropped while queued is let go on this thread; a broken one is told once.
    WriteBrokenEyeAtlas();
    Resources::ClearCache();
    auto body = Resources::LoadAtlas("Atlas/Body");
    auto eye = Resources::LoadAtlas("Atlas/Eye");
    ASSERT_TRUE(body && eye);
    Resources::DecodeAhead(body->sprites[0]->texture);
    Resources::DecodeAhead(eye->sprites[0]->texture);
    // With this handle and the cache's both dropped, the queue may be the last holder of the
    // picture.
    body.reset();
    Resources::ClearCache();  // waits for the workers
    const std::shared_ptr<Texture> eyeTexture = eye->sprites[0]->texture;
    // The worker may have met the fault already and Valid() asks twice more, yet the log may hold
    // only one line for it.
    EXPECT_FALSE(eyeTexture->Valid());
    EXPECT_FALSE(eyeTexture->Valid());
    EXPECT_EQ(log.Count("Eye.png\": corrupt PNG"), 1) << log.All();
}

TEST_F(ResourcesTest, PhotosShownSmallAreAveragedWithoutFringesAndDecodedOnce) {
    // Columns 0-1 alternate opaque red and clear black, columns 2-3 are opaque green.
    Texture photo(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            photo.SetPixel(x, y, x >= 2 ? Color{0, 1, 0, 1} : (x + y) % 2 ? Color::Clear() : Color{1, 0, 0, 1});
    const std::string file = dir.Write("zarnPhone/1.png", Bytes(Resources::EncodePng(photo)));

    // The 4x2 photo has to fit into 2x100, so it is halved to 2x1 and each result pixel averages a
    // block of 2x2.
    auto small = Resources::LoadPngFileScaled(file, 2, 100, true);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 2);
    EXPECT_EQ(small->height, 1);
    ASSERT_TRUE(small->Valid());
    EXPECT_FALSE(small->Decoding());
    // The left block has two opaque red and two clear pixels, so alpha is 2 * 255 / 4 = 127.5,
    // rounded to 128. Colour is weighted by alpha, so red stays 255; a plain average would darken
    // it to about 128 and show as a fringe.
    const std::vector<std::uint8_t> expected = {255, 0, 0, 128, 0, 255, 0, 255};
    EXPECT_EQ(small->pixels, expected);
    EXPECT_EQ(Resources::LoadPngFileScaled(file, 2, 100, true), small) << "an unchanged file is decoded once";

    // Never enlarged; without the worker it waits for its first use.
    auto same = Resources::LoadPngFileScaled(file, 400, 400, false);
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->Pending());
    EXPECT_FALSE(same->Decoding());
    EXPECT_EQ(same->GetPixel(3, 1), (Color{0, 1, 0, 1}));
    EXPECT_EQ(same->pixels, photo.pixels);

    // A rewritten file is read anew; a file that is no PNG is refused at once.
    dir.Write("zarnPhone/1.png", Bytes(Resources::EncodePng(*Pattern(8, 8))));
    // The rewrite can fall into the same timestamp as the first write, so the time is pushed a
    // second ahead to make the change visible.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    auto again = Resources::LoadPngFileScaled(file, 2, 100, true);
    ASSERT_TRUE(again && again->Valid());
    // 8x8 into 2x100: the width sets the scale to a quarter, so the height becomes 2 as well.
    EXPECT_EQ(again->width, 2);
    EXPECT_EQ(again->height, 2);
    EXPECT_TRUE(log.Lines().empty()) << log.All();
    EXPECT_EQ(Resources::LoadPngFileScaled(dir.Write("zarnPhone/2.png", "text"), 2, 2, true), nullptr);
    EXPECT_TRUE(log.Has("2.png\": not a PNG file")) << log.All();
}

}  // namespace
}  // namespace enginetest
