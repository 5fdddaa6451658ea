/*
 * Checks the finished art pack on disk against what the game's tables and loaders expect. The
 * fixture refuses to run without a built pack; its tests then compare table names with atlas
 * sprites, frame rectangles with the PNG sizes, and loose textures and sounds with fixed formats.
 * The last test runs the generator again into a scratch folder and compares bytes. Small readers
 * for PNG headers, JSON and raw bytes serve these tests, so most checks don't depend on the
 * engine's own loaders.
 */
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/resources.h"
#include "platform/json/json.h"
#include "tables/AllTables.h"
#include "tables/SlotTables.h"

namespace {

namespace fs = std::filesystem;

// The pack the build draws (target art_pack), as the game loads it.
const fs::path kPack = fs::path(PD_BINARY_DIR) / "art";
const fs::path kScratch = fs::path(PD_BINARY_DIR) / "assetgen_test";

// A file that can't be opened gives an empty vector rather than an error, so callers judge by size
// or content.
std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool RunGenerator(const fs::path& out, const std::string& extra = "") {
    // Output of an earlier run is wiped first; otherwise a file the generator no longer writes
    // could still be found and compared.
    fs::remove_all(out);
    // The paths are quoted, but extra is not: the shell must split it into separate arguments.
    std::string cmd = std::string("\"") + PD_ASSETGEN + "\" \"" + out.string() + "\" " + extra + " 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

struct PngSize {
    int w = 0, h = 0;
};

std::optional<PngSize> ReadPngSize(const fs::path& file) {
    std::vector<std::uint8_t> b = ReadBytes(file);
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the 8-byte signature, the chunk length, the IHDR tag at 12 and both sizes at
    // 16 and 20. The length test must come first, since the other reads rely on it.
    if (b.size() < 24 || !std::equal(sig, sig + 8, b.begin()) || std::string(b.begin() + 12, b.begin() + 16) != "IHDR")
        return std::nullopt;
    // PNG integers are big-endian: bytes 0, 0, 2, 88 give 2 * 256 + 88 = 600.
    auto be32 = [&](std::size_t o) { return int(b[o]) << 24 | int(b[o + 1]) << 16 | int(b[o + 2]) << 8 | int(b[o + 3]); };
    return PngSize{be32(16), be32(20)};
}

// Gives nullopt just when the file can't be opened. Malformed JSON comes back as a discarded
// value, because exceptions are switched off in parse.
std::optional<eng::Json> ReadAtlas(const std::string& resource) {
    std::ifstream in(kPack / (resource + ".json"));
    if (!in) return std::nullopt;
    return eng::Json::parse(in, nullptr, false);
}

template <class Table>
std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const auto& [id, row] : Table::list()) {
        std::ostringstream s;
        s << row.resourceid;
        names.push_back(s.str());
    }
    return names;
}

template <class Table>
std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (const auto& [id, row] : Table::list()) names.push_back(std::to_string(int(id)));
    return names;
}

class ArtPack : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so a missing pack is reported once
    // per test with this hint.
    void SetUp() override { ASSERT_TRUE(fs::exists(kPack / "Atlas" / "Body.json")) << "build the art_pack target first"; }
};

TEST_F(ArtPack, EveryNameTheGameAsksForIsASprite) {
    struct Case {
        std::string atlas;
        std::vector<std::string> names;
    };
    std::vector<Case> cases;
    // The item ids of a slot must exist as sprites in two atlases, the one under Atlas_Apparel and
    // the one under Atlas.
    for (int slot = 1; slot <= 19; ++slot) {
        std::vector<std::string> ids;
        for (const SlotItem& item : SlotItems(slot)) ids.push_back(item.resourceid);
        cases.push_back({std::string("Atlas_Apparel/") + SlotName(slot), ids});
        cases.push_back({std::string("Atlas/") + SlotName(slot), ids});
    }
    for (const char* folder : {"Atlas_Apparel/", "Atlas/"}) {
        cases.push_back({std::string(folder) + "Textutebg", SceneNames<background>()});
        cases.push_back({std::string(folder) + "Effect", SceneNames<effect>()});
        cases.push_back({std::string(folder) + "Decorate", SceneNames<decorate>()});
        cases.push_back({std::string(folder) + "Chatbox", SceneNames<talk>()});
    }
    cases.push_back({"Atlas_Brush/Brush_purity", RowNames<purecolor>()});
    cases.push_back({"Atlas_Brush/Brush_vein", RowNames<brush>()});
    cases.push_back({"Atlas_Brush/Brush_pet", RowNames<picture>()});
    cases.push_back({"imghead/playerHeadAtls", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}});
    // Loaded the way the game loads them.
    eng::Resources::SetRoots({kPack.string()});
    for (const Case& c : cases) {
        std::shared_ptr<eng::SpriteAtlas> atlas = eng::Resources::LoadAtlas(c.atlas);
        // A missing atlas ends the test because the next line dereferences it; a missing sprite
        // only adds a failure, so one run lists all the gaps in an atlas.
        ASSERT_TRUE(atlas) << c.atlas;
        for (const std::string& name : c.names) EXPECT_TRUE(atlas->GetSprite(name)) << c.atlas << " lacks " << name;
    }
    // The DIY editor lists sprites 1..count: exactly one per table row.
    EXPECT_EQ(std::size_t(eng::Resources::LoadAtlas("Atlas_Brush/Brush_vein")->spriteCount()), brush::list().size());
    // The roots and the cache are shared static state, so they are reset for whatever runs next in
    // this process.
    eng::Resources::SetRoots({});
    eng::Resources::ClearCache();
}

TEST_F(ArtPack, EveryAtlasFrameLiesInsideItsImage) {
    int atlases = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kPack)) {
        if (entry.path().extension() != ".json") continue;
        ++atlases;
        std::ifstream in(entry.path());
        eng::Json doc = eng::Json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << entry.path();
        fs::path image = entry.path().parent_path() / doc["meta"]["image"].get<std::string>();
        std::optional<PngSize> size = ReadPngSize(image);
        ASSERT_TRUE(size) << image;
        EXPECT_EQ(size->w, doc["meta"]["size"]["w"].get<int>()) << image;
        EXPECT_EQ(size->h, doc["meta"]["size"]["h"].get<int>()) << image;
        // An empty frame list would let the loop below pass without checking anything.
        ASSERT_FALSE(doc["frames"].empty()) << entry.path();
        for (const auto& [name, f] : doc["frames"].items()) {
            int x = f["frame"]["x"], y = f["frame"]["y"], w = f["frame"]["w"], h = f["frame"]["h"];
            EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= size->w && y + h <= size->h)
                << entry.path() << " " << name;
            // The trimmed rectangle, put back at its offset, must still fit the untrimmed source
            // size.
            int ox = f["spriteSourceSize"]["x"], oy = f["spriteSourceSize"]["y"];
            EXPECT_TRUE(ox >= 0 && oy >= 0 && ox + w <= f["sourceSize"]["w"].get<int>() &&
                        oy + h <= f["sourceSize"]["h"].get<int>())
                << entry.path() << " " << name;
            // Opposite borders must leave at least one pixel between them: for a width of 40, 20 +
            // 19 passes and 20 + 20 fails.
            if (f.contains("borders")) {
                const auto& b = f["borders"];
                EXPECT_LT(b[0].get<int>() + b[2].get<int>(), w) << name;
                EXPECT_LT(b[1].get<int>() + b[3].get<int>(), h) << name;
            }
        }
    }
    // The floor is 51: 19 slots and 4 scene atlases in two folders, 3 brush atlases, the head
    // atlas and Atlas/Body. It also catches a walk that finds too little.
    EXPECT_GE(atlases, 23 * 2 + 3 + 1 + 1);
}

TEST_F(ArtPack, WornLayersShareOneDollFrame) {
    // Source sizes go into a set, so a single entry at the end proves that slots 1 to 18 agree.
    // Trimmed frame sizes would differ from item to item.
    std::set<std::pair<int, int>> frames;
    for (int slot = 1; slot <= 18; ++slot) {
        eng::Json atlas = *ReadAtlas(std::string("Atlas_Apparel/") + SlotName(slot));
        for (const auto& [name, f] : atlas["frames"].items())
            frames.insert({f["sourceSize"]["w"].get<int>(), f["sourceSize"]["h"].get<int>()});
    }
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_LT(frames.begin()->first, frames.begin()->second) << "the doll frame is portrait";
}

TEST_F(ArtPack, TexturesAndSoundsThePartsLoad) {
    std::set<std::pair<int, int>> templateSizes;
    // Each of the 4 templates needs two layers more than there are brush rows: 10 rows would mean
    // files 0.png to 11.png.
    for (int t = 1; t <= 4; ++t)
        for (std::size_t layer = 0; layer < 2 + brush::list().size(); ++layer) {
            auto size = ReadPngSize(kPack / "Atlas_Brush" / std::to_string(t) / (std::to_string(layer) + ".png"));
            ASSERT_TRUE(size) << t << "/" << layer;
            templateSizes.insert({size->w, size->h});
        }
    EXPECT_EQ(templateSizes.size(), 1u) << "all DIY layers are one size";
    for (const auto& [id, row] : suit::list())
        EXPECT_TRUE(ReadPngSize(kPack / "suit" / (std::to_string(int(id)) + ".png"))) << "suit " << id;
    EXPECT_TRUE(ReadPngSize(kPack / "UI" / "Background.png"));
    for (const char* sound : {"BGM(1)", "change", "btn"}) {
        std::vector<std::uint8_t> wav = ReadBytes(kPack / "Music" / (std::string(sound) + ".wav"));
        // 44 bytes is the length of a plain WAV header, so more than that means there are samples,
        // and the fixed offsets below can be read.
        ASSERT_GT(wav.size(), 44u) << sound;
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF") << sound;
        EXPECT_EQ(wav[22], 1) << sound << " is mono";
        // WAV fields are little-endian: 0x22 and 0x56 give 0x5622 = 22050. The two low bytes of
        // the rate are enough for this value.
        EXPECT_EQ(wav[24] | wav[25] << 8, 22050) << sound;
        EXPECT_EQ(wav[34], 16) << sound << " is 16-bit";
    }
}

TEST_F(ArtPack, SameBytesOnEveryRun) {
    // A partial run is compared with the full pack, so the bytes must not depend on what else was
    // drawn. The Atlas copy of Dress has to come along with the Atlas_Apparel filter.
    ASSERT_TRUE(RunGenerator(kScratch, "--only Atlas_Apparel/Dress --only Music/btn"));
    for (const char* file : {"Atlas_Apparel/Dress.png", "Atlas_Apparel/Dress.json", "Atlas/Dress.png", "Music/btn.wav"})
        EXPECT_EQ(ReadBytes(kPack / file), ReadBytes(kScratch / file)) << file;
}

}  // namespace
