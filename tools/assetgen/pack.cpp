/*
 * Turns the item, scene, brush and suit tables into a list of jobs that draw the art pack.
 * PackJobs only pairs resource names with a function to run; drawing starts when the caller runs a
 * job, and the finished files come back in memory for the caller to write. Inside a job a canvas
 * is cleared, drawn on and copied out for one picture after another, then AddAtlas packs the
 * sprites or AddTexture encodes a single image. Jobs keep their canvases and results in locals, so
 * they can run on several threads at once. Thumb and DollPreview make pictures for looking at.
 */
#include "tools/assetgen/pack.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tables/AllTables.h"
#include "tables/SlotTables.h"
#include "tools/assetgen/atlas.h"
#include "tools/assetgen/audio.h"
#include "tools/assetgen/diy.h"
#include "tools/assetgen/doll.h"
#include "tools/assetgen/png.h"
#include "tools/assetgen/stage.h"
#include "tools/assetgen/ui.h"

namespace art {

namespace {

constexpr int kIconSize = 128;
constexpr int kThumb = 360;
// Pets lie outside the doll's eighteen layers: they have their own canvas size and are drawn by
// the stage code.
constexpr int kPetSlot = 19;

// Default stream formatting drops an empty fraction: 3.0 becomes "3" and 20.7 stays "20.7". These
// texts become sprite and file names.
std::string NumberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The digits after the point of a resource number ("20.7" -> 7).
int Fraction(const std::string& text) {
    // Text without a point gives 1, and so does a fraction of 0, so the drawers get a number of at
    // least 1.
    std::size_t dot = text.find('.');
    return dot == std::string::npos ? 1 : std::max(1, std::atoi(text.c_str() + dot + 1));
}

// Writes one atlas under each of `resources` (same file name in different folders).
void AddAtlas(JobResult& out, const std::vector<std::string>& resources, const std::vector<AtlasSprite>& sprites,
              bool thumbs) {
    // The list must not be empty, and its names must share their last part: the page is packed
    // once with that file name in its JSON, then copied to each resource. Atlas_Apparel/Dress and
    // Atlas/Dress both refer to Dress.png.
    const std::string& first = resources.front();
    std::string file = first.substr(first.find_last_of('/') + 1);
    PackedAtlas atlas = PackAtlas(file + ".png", sprites);
    std::vector<std::uint8_t> png = EncodePng(atlas.page);
    for (const std::string& resource : resources) {
        out.files.push_back({resource + ".json", std::vector<std::uint8_t>(atlas.json.begin(), atlas.json.end())});
        out.files.push_back({resource + ".png", png});
    }
    if (thumbs) out.thumbs.push_back({resources.back(), Thumb(atlas.page, kThumb, kThumb)});
}

void AddAtlas(JobResult& out, const std::string& resource, const std::vector<AtlasSprite>& sprites, bool thumbs) {
    AddAtlas(out, std::vector<std::string>{resource}, sprites, thumbs);
}

void AddTexture(JobResult& out, const std::string& resource, const Image& img) {
    out.files.push_back({resource + ".png", EncodePng(img)});
}

// Items of a slot in ascending row id, the order the listing screens show them in.
std::vector<SlotItem> SortedItems(int slot) {
    std::vector<SlotItem> items = SlotItems(slot);
    // A stable sort keeps rows with equal ids in table order, so the output does not change
    // between runs.
    std::stable_sort(items.begin(), items.end(), [](const SlotItem& a, const SlotItem& b) { return a.id < b.id; });
    return items;
}

void CardBackground(Canvas& c, Color tint) {
    Path card;
    card.RoundRect(4, 4, kIconSize - 8, kIconSize - 8, 24);
    doll::Outlined(c, card, VerticalGradient(Mix(tint, Rgb(0xFFFFFF), 0.78f), Rgb(0xFFFFFF), 0, kIconSize),
                   Mix(tint, Rgb(0xFFFFFF), 0.45f), 3.f);
}

// Erases everything but the card by using a box larger than the canvas with the card as a hole.
// The rounded rectangle must match the one in CardBackground, and the canvas transform must be
// back at identity.
void ClipToCard(Canvas& c) {
    Path outside = doll::Box(-8, -8, kIconSize + 8, kIconSize + 8);
    outside.Hole().RoundRect(4, 4, kIconSize - 8, kIconSize - 8, 24);
    c.Erase(outside);
}

// An item's list icon: its worn picture, scaled into a card. Face pieces, hair and
// headdresses sit on a bare head so they read at a glance.
void DrawIcon(Canvas& c, int slot, const std::string& id, Rect worn) {
    Look look = LookFor(slot, id);
    CardBackground(c, look.main);
    // The view is the part of the doll frame to show, starting from the bounds of the drawn piece.
    Rect view = worn;
    const Rect head{172, 80, 428, 402};
    bool withHead = slot <= 6 || slot == 17;
    if (slot >= 3 && slot <= 6) {
        // Small face pieces: zoom in on the piece itself, so make-up, brows, eyes and a
        // mouth each fill their card and tell apart at a glance.
        int cx = (view.x0 + view.x1) / 2, cy = (view.y0 + view.y1) / 2;
        // Makes the view square, with a 6 px margin and at least 52 px wide. A piece of 80 x 12
        // gives half = 46, so a 92 px view and a scale of 104 / 92, about 1.13.
        int half = std::max({view.W() / 2 + 6, view.H() / 2 + 6, 26});
        view = {cx - half, cy - half, cx + half, cy + half};
    } else if (withHead) {
        // Keeps the whole head in view, so small and large pieces of these slots are shown in
        // context.
        view = Union(view, head);
    }
    // Ending the view at y = 800 instead of showing the full height allows a larger scale.
    if (slot == 16) view.y1 = std::min(view.y1, 800);
    // Fits the view into 104 of the card's 128 px, leaving 12 px on each side along the tighter
    // direction. A 300 x 600 piece gets 104 / 600, about 0.17. The lower bound of 1 avoids
    // dividing by zero for an empty piece, and 2.5 limits enlargement.
    float s = std::min({104.f / std::max(view.W(), 1), 104.f / std::max(view.H(), 1), 2.5f});
    float cx = (view.x0 + view.x1) * 0.5f, cy = (view.y0 + view.y1) * 0.5f;
    // Applied left to right: the view's centre moves to the origin, is scaled there, then lands on
    // the card's centre at (64, 64).
    c.xf = Affine::Translate(-cx, -cy).Then(Affine::Scale(s, s)).Then(Affine::Translate(kIconSize * 0.5f, kIconSize * 0.5f));
    Color skin = SkinColor(0);
    auto bareHead = [&] {
        Color line = Mix(Shade(skin, -0.45f), Rgb(0x9A5A5A), 0.3f);
        doll::Outlined(c, doll::Ears(), Solid(skin), line, 3.f);
        doll::Outlined(c, doll::Head(), Solid(skin), line, 3.f);
    };
    // Slot 17 is the hair behind the head, so there the head is drawn after the item; for the
    // others it goes underneath.
    if (withHead && slot != 17) bareHead();
    doll::DrawItem(c, slot, id);
    if (slot == 17) bareHead();
    // The clip is given in card pixels, so the doll transform has to be removed first.
    c.xf = Affine{};
    ClipToCard(c);
}

JobResult SlotJob(int slot, bool thumbs) {
    JobResult out;
    std::vector<AtlasSprite> worn, icons;
    bool pets = slot == kPetSlot;
    Canvas frame(pets ? stage::kPetSize : doll::kFrameW, pets ? stage::kPetSize : doll::kFrameH);
    Canvas icon(kIconSize, kIconSize);
    for (const SlotItem& item : SortedItems(slot)) {
        frame.Clear();
        if (pets) {
            // Both pet atlases hold the plain picture: the palette puts the listed sprite
            // itself on the stage, and item lists take pet icons from the worn atlas.
            Look look = LookFor(slot, item.resourceid);
            stage::DrawPet(frame, look, look.variant);
            worn.push_back(WholeSprite(item.resourceid, frame.ToImage()));
            icons.push_back(worn.back());
            continue;
        }
        doll::DrawItem(frame, slot, item.resourceid);
        worn.push_back(TrimmedSprite(item.resourceid, frame));
        const AtlasSprite& w = worn.back();
        icon.Clear();
        // The trim offset and size give back the piece's place in the frame: offX 200 with a width
        // of 150 spans 200 to 350. The reference w holds until the next push into worn.
        DrawIcon(icon, slot, item.resourceid, {w.offX, w.offY, w.offX + w.img.w, w.offY + w.img.h});
        icons.push_back(WholeSprite(item.resourceid, icon.ToImage()));
    }
    std::string name = SlotName(slot);
    if (pets) {
        AddAtlas(out, {"Atlas_Apparel/" + name, "Atlas/" + name}, worn, thumbs);
        return out;
    }
    AddAtlas(out, "Atlas_Apparel/" + name, worn, thumbs);
    AddAtlas(out, "Atlas/" + name, icons, thumbs);
    return out;
}

// Names of a scene table's sprites: its resource numbers as text, each once, in row order.
template <class Table>
std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const auto& [id, row] : Table::list()) {
        std::string n = NumberText(row.resourceid);
        // Rows sharing a resource number need one sprite; a second would repeat its name in the
        // atlas.
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    return names;
}

// Stage atlases carry the same pictures in both folders: the palette lists the icon
// atlas and puts the listed sprite itself on the stage.
JobResult StageJob(const std::string& name, const std::vector<std::string>& sprites, int w, int h,
                   const std::function<std::optional<std::array<int, 4>>(Canvas&, int)>& draw, bool thumbs) {
    JobResult out;
    std::vector<AtlasSprite> list;
    Canvas c(w, h);
    for (const std::string& sprite : sprites) {
        c.Clear();
        // The drawer gets the digits after the point, so sprite "20.7" is drawn as number 7. Its
        // return value carries nine-slice borders, or nothing for pictures that are not stretched.
        auto borders = draw(c, Fraction(sprite));
        list.push_back(WholeSprite(sprite, c.ToImage()));
        list.back().borders = borders;
    }
    AddAtlas(out, {"Atlas_Apparel/" + name, "Atlas/" + name}, list, thumbs);
    return out;
}

template <class Table>
std::vector<std::string> RowNumbers() {
    std::vector<std::string> names;
    for (const auto& [id, row] : Table::list()) names.push_back(NumberText(id));
    return names;
}

JobResult BrushJob(const std::string& resource, const std::vector<std::string>& names, int size,
                   const std::function<void(Canvas&, int)>& draw, bool thumbs) {
    JobResult out;
    std::vector<AtlasSprite> list;
    Canvas c(size, size);
    for (const std::string& n : names) {
        c.Clear();
        // The row number is both the sprite's name and the number passed to the drawer, so the two
        // stay in step.
        draw(c, std::atoi(n.c_str()));
        list.push_back(WholeSprite(n, c.ToImage()));
    }
    AddAtlas(out, resource, list, thumbs);
    return out;
}

JobResult TemplateJob(int t, bool thumbs) {
    JobResult out;
    // Base and plain white layers, then one layer per brush row: 10 rows give layers 0 to 11. New
    // rows add layers without a change here.
    int layers = 2 + int(brush::list().size());
    Canvas c(diy::kTemplateW, diy::kTemplateH);
    for (int layer = 0; layer < layers; ++layer) {
        c.Clear();
        diy::DrawTemplateLayer(c, t, layer);
        AddTexture(out, "Atlas_Brush/" + std::to_string(t) + "/" + std::to_string(layer), c.ToImage());
    }
    c.Clear();
    diy::DrawTemplateLayer(c, t, diy::kLineLayer);
    AddTexture(out, "Atlas_Brush/" + std::to_string(t) + "/line", c.ToImage());
    if (thumbs) {
        // Pattern t under the outline, as a painted design would look.
        Canvas shown(diy::kTemplateW, diy::kTemplateH), outline(diy::kTemplateW, diy::kTemplateH);
        diy::DrawTemplateLayer(shown, t, 1 + t);
        diy::DrawTemplateLayer(outline, t, diy::kLineLayer);
        shown.DrawImage(outline.ToImage(), 0, 0);
        out.thumbs.push_back({"Atlas_Brush/" + std::to_string(t) + "/*", Thumb(shown.ToImage(), kThumb, kThumb)});
    }
    return out;
}

// The pieces a suit shows once put on in the game's order, with the garment exclusions:
// a dress hides shirt, trousers and skirt; a shirt hides the dress; skirt and trousers hide
// each other and the dress.
std::vector<std::pair<int, std::string>> SuitOutfit(const Class_suit& s) {
    // Pieces go on in this order and a later one takes off what it excludes. Shirt, skirt and
    // trousers all follow the dress, so any of them replaces it, and trousers replace a skirt.
    // Changing the order changes which garment wins.
    const std::pair<int, const std::string*> order[] = {
        {1, &s.sort},   {2, &s.hairfront}, {3, &s.makeup}, {4, &s.brow},      {5, &s.eye},   {6, &s.mouth},
        {7, &s.neck},   {8, &s.bag},       {9, &s.coat},   {10, &s.dress},    {11, &s.shirt}, {12, &s.kilt},
        {13, &s.shoe},  {14, &s.trousers}, {15, &s.socks}, {17, &s.hairbehind}, {18, &s.wing}};
    // Indexed by slot number 1 to 18; element 0 stays empty.
    std::string worn[19];
    // Slot 16 is not in the list above, so every outfit gets this same piece.
    worn[16] = "1.16.3";
    for (auto [slot, piece] : order) {
        // An empty text, "0" and "0.0.0" all mean that the suit has no piece for the slot.
        if (piece->empty() || *piece == "0" || *piece == "0.0.0") continue;
        if (slot == 10) worn[11] = worn[14] = worn[12] = "";
        if (slot == 11) worn[10] = "";
        if (slot == 12) worn[14] = worn[10] = "";
        if (slot == 14) worn[12] = worn[10] = "";
        worn[slot] = *piece;
    }
    std::vector<std::pair<int, std::string>> out;
    // The result follows the stacking order, bottom first, not the order of putting on, so
    // DrawOutfit can paint it straight through.
    for (int slot : doll::kLayerOrder)
        if (!worn[slot].empty()) out.push_back({slot, worn[slot]});
    return out;
}

void DrawOutfit(Canvas& c, const std::vector<std::pair<int, std::string>>& outfit) {
    for (const auto& [slot, id] : outfit) doll::DrawItem(c, slot, id);
}

JobResult SuitJob(bool thumbs) {
    JobResult out;
    const float scale = 0.5f;
    Canvas c(int(doll::kFrameW * scale), int(doll::kFrameH * scale));
    // Ten columns and two rows of 150 x 350 cells, enough for suit ids 1 to 20.
    Image strip(10 * 150, 2 * 350);
    for (const auto& [id, row] : suit::list()) {
        c.Clear();
        // A soft floor shadow so the doll stands on the card.
        Path shadow;
        // Drawn before the scale is set, so these are half-size pixels: (150, 662) is (300, 1324)
        // in the doll frame.
        shadow.Ellipse(150, 662, 70, 12);
        c.Fill(shadow, WithAlpha(Rgb(0x9A7090), 0.25f));
        c.xf = Affine::Scale(scale, scale);
        DrawOutfit(c, SuitOutfit(row));
        c.xf = Affine{};
        Image img = c.ToImage();
        AddTexture(out, "suit/" + NumberText(id), img);
        if (thumbs) {
            Canvas cell(150, 350);
            cell.DrawImage(img, 0, 0, 0.5f);
            Image small = cell.ToImage();
            // Places the suit by id rather than by row order: id 13 gives k = 12, so column 2 of
            // the second row, starting at (300, 350).
            int k = int(id) - 1;
            for (int y = 0; y < 350; ++y)
                for (int x = 0; x < 150; ++x)
                    std::copy_n(small.At(x, y), 4, strip.At((k % 10) * 150 + x, (k / 10) * 350 + y));
        }
    }
    if (thumbs) out.thumbs.push_back({"suit/1..20", Thumb(strip, kThumb * 2, kThumb)});
    return out;
}

JobResult HeadJob(bool thumbs) {
    std::vector<std::string> names;
    // Head sprites are named from 0, unlike the 1-based brush and template numbers.
    for (int i = 0; i < ui::kHeads; ++i) names.push_back(std::to_string(i));
    JobResult out;
    std::vector<AtlasSprite> list;
    Canvas c(ui::kHeadSize, ui::kHeadSize);
    for (int i = 0; i < ui::kHeads; ++i) {
        c.Clear();
        ui::DrawHead(c, i);
        list.push_back(WholeSprite(names[std::size_t(i)], c.ToImage()));
    }
    AddAtlas(out, "imghead/playerHeadAtls", list, thumbs);
    return out;
}

JobResult UiJob(bool thumbs) {
    JobResult out;
    AddAtlas(out, "UI/Common", ui::CommonSprites(), thumbs);
    Canvas bg(ui::kBackgroundW, ui::kBackgroundH);
    ui::DrawBackground(bg);
    Image img = bg.ToImage();
    // The background is written as a texture of its own and not packed with the common sprites.
    AddTexture(out, "UI/Background", img);
    if (thumbs) out.thumbs.push_back({"UI/Background", Thumb(img, kThumb, kThumb)});
    return out;
}

JobResult SoundJob(bool) {
    JobResult out;
    out.files.push_back({"Music/BGM(1).wav", audio::BackgroundMusic()});
    out.files.push_back({"Music/change.wav", audio::ChangePop()});
    out.files.push_back({"Music/btn.wav", audio::ButtonClick()});
    return out;
}

}  // namespace

Image Thumb(const Image& img, int w, int h) {
    // The factor 1 means images are shrunk but never enlarged. A 600 x 1000 template in a 360 px
    // box gets 0.36, about 216 x 360. Very thin images keep at least one pixel per side.
    float s = std::min({float(w) / std::max(img.w, 1), float(h) / std::max(img.h, 1), 1.f});
    return Resize(img, std::max(1, int(img.w * s)), std::max(1, int(img.h * s)));
}

// The names listed for a job must match what it writes, since the --only option picks jobs by
// them.
std::vector<Job> PackJobs() {
    std::vector<Job> jobs;
    // Roughly the slowest first, so the pool ends evenly.
    auto slotJob = [&](int slot) {
        std::string name = SlotName(slot);
        // The slot is captured by value because the job runs after this function has returned.
        jobs.push_back({{"Atlas_Apparel/" + name, "Atlas/" + name}, [slot](bool t) { return SlotJob(slot, t); }});
    };
    for (int slot : {10, 17}) slotJob(slot);
    for (int t = 1; t <= diy::kTemplates; ++t)
        jobs.push_back({{"Atlas_Brush/" + std::to_string(t) + "/*"}, [t](bool th) { return TemplateJob(t, th); }});
    auto stageJob = [&](const std::string& name, std::vector<std::string> sprites, int w, int h,
                        std::function<std::optional<std::array<int, 4>>(Canvas&, int)> draw) {
        // Copies the names, sizes and drawer into the job for the same reason.
        jobs.push_back({{"Atlas_Apparel/" + name, "Atlas/" + name},
                        [=](bool t) { return StageJob(name, sprites, w, h, draw, t); }});
    };
    stageJob("Textutebg", SceneNames<background>(), stage::kStageW, stage::kStageH, [](Canvas& c, int k) {
        stage::DrawBackground(c, k);
        return std::optional<std::array<int, 4>>{};
    });
    stageJob("Effect", SceneNames<effect>(), stage::kStageW, stage::kStageH, [](Canvas& c, int k) {
        stage::DrawEffect(c, k);
        return std::optional<std::array<int, 4>>{};
    });
    stageJob("Decorate", SceneNames<decorate>(), stage::kStickerSize, stage::kStickerSize, [](Canvas& c, int k) {
        stage::DrawSticker(c, k);
        return std::optional<std::array<int, 4>>{};
    });
    stageJob("Chatbox", SceneNames<talk>(), stage::kBubbleW, stage::kBubbleH,
             [](Canvas& c, int k) { return stage::DrawBubble(c, k); });
    // With 10 and 17 above, this covers slots 1 to 19 once each; a slot left out would get no
    // atlas.
    for (int slot : {16, 9, 2, 18, 14, 11, 15, 12, 1, 7, 8, 13, 19, 5, 4, 6, 3}) slotJob(slot);
    jobs.push_back({{"suit/*"}, [](bool t) { return SuitJob(t); }});
    jobs.push_back({{"Atlas_Brush/Brush_purity"}, [](bool t) {
                        return BrushJob("Atlas_Brush/Brush_purity", RowNumbers<purecolor>(), diy::kSwatch,
                                        diy::DrawColorSwatch, t);
                    }});
    jobs.push_back({{"Atlas_Brush/Brush_vein"}, [](bool t) {
                        return BrushJob("Atlas_Brush/Brush_vein", RowNumbers<brush>(), diy::kSwatch, diy::DrawPatternSwatch, t);
                    }});
    jobs.push_back({{"Atlas_Brush/Brush_pet"}, [](bool t) {
                        return BrushJob("Atlas_Brush/Brush_pet", RowNumbers<picture>(), diy::kStickerSize, diy::DrawSticker, t);
                    }});
    jobs.push_back({{"imghead/playerHeadAtls"}, [](bool t) { return HeadJob(t); }});
    jobs.push_back({{"UI/Common", "UI/Background"}, [](bool t) { return UiJob(t); }});
    jobs.push_back({{"Music/BGM(1)", "Music/change", "Music/btn"}, [](bool t) { return SoundJob(t); }});
    return jobs;
}

Image DollPreview() {
    // Left: the first item of every slot, all eighteen layers stacked. Right: a dressed doll.
    Canvas c(doll::kFrameW * 2, doll::kFrameH);
    Path floor;
    floor.Ellipse(300, 1326, 150, 22);
    // Mirroring about x = 600 puts the second shadow at x = 900, under the right-hand doll.
    c.Fill(floor.WithMirror(600), WithAlpha(Rgb(0x9A7090), 0.2f));
    for (int slot : doll::kLayerOrder) {
        std::vector<SlotItem> items = SortedItems(slot);
        if (!items.empty()) doll::DrawItem(c, slot, items.front().resourceid);
    }
    // Moves the second doll one frame to the right, so its pieces are still drawn in normal frame
    // coordinates.
    c.xf = Affine::Translate(doll::kFrameW, 0);
    const Class_suit* s = suit::list().Find(8);
    // Without suit 8 in the table the right half shows just the shadow.
    if (s) DrawOutfit(c, SuitOutfit(*s));
    c.xf = Affine{};
    return c.ToImage();
}

}  // namespace art
