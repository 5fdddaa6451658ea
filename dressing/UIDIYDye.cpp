/*
 * Lets the player paint a dress template, add stickers and save the result as a design picture.
 * Picking a material lays a fully transparent layer over the paper, and the brush only turns on
 * the alpha of its dress pixels, so painting uncovers a colour or pattern instead of drawing it.
 * Only the newest layer takes paint; earlier ones stay beneath with what was uncovered. The next
 * step replaces the materials with stickers, and the last one captures paper and outline into a
 * file and hands it to UIDIY::DressDesign. The template must be chosen before the first layer is
 * laid, because the layer paths contain SuitIndex.
 */
#include "dressing/UIDIYDye.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>

#include "core/AdGate.h"
#include "core/GameManager.h"
#include "core/InformationManager.h"
#include "core/PanelKit.h"
#include "core/TweenKit.h"
#include "dressing/UIDIY.h"
#include "dressing/UIDIYDyeItem.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/files/files.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_capture.h"
#include "platform/ui/event_data.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "sdk/BrenloApp.h"
#include "tables/TextIds.h"

namespace {

constexpr int kTemplates = 4;
constexpr float kHandIdleSeconds = 3;
constexpr float kStickerJumpHeight = 100;
constexpr float kStickerLeaveSeconds = 0.6f;
constexpr float kStickerGoneDelay = 0.2f;
constexpr int kDesignWidth = 1080, kDesignHeight = 1920;

// A design is the doll's whole 600x1400 frame stored at 1080x1920: the doll's Dress layer
// stretches it back over the frame. The templates are drawn at 1/0.93 of the doll's size, so
// the capture scales the paper by both factors.
constexpr float kTemplateToDoll = 0.93f;
constexpr eng::Vec3 kCaptureScale{kDesignWidth / 600.f * kTemplateToDoll, kDesignHeight / 1400.f * kTemplateToDoll, 1};

// Per template: where the paper sits in the editor, and how far the capture moves it down
// onto the doll's dress (the template's neckline onto the doll's). home - offset is the
// dress's centre in the design.
struct Placement {
    eng::Vec2 home;
    eng::Vec2 captureOffset;
};
// The x values cancel, so each dress is centred across the design. For template 1, home - offset
// is (0, 362.3 - 485) = (0, -122.7).
constexpr std::array<Placement, kTemplates> kPlacement = {{{{-10, 362.3f}, {-10, 485}},
                                                          {{15, 302.5f}, {15, 438}},
                                                          {{-16, 334.4f}, {-16, 424}},
                                                          {{-1, 270.3f}, {-1, 393}}}};


// Accepts exactly six hex digits after an optional '#'. The end test matters because from_chars
// stops quietly at the first bad character, so "12345g" would otherwise pass as 12345. For example
// "ee4c47" gives 238, 76 and 71, each divided by 255.
std::optional<eng::Color> ColorFromHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    if (hex.size() != 6 || ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
    return eng::Color{((value >> 16) & 0xFF) / 255.f, ((value >> 8) & 0xFF) / 255.f, (value & 0xFF) / 255.f, 1};
}

std::shared_ptr<eng::Texture> WritableCopy(const eng::Texture& source) {
    auto copy = std::make_shared<eng::Texture>(source.width, source.height);
    copy->pixels = source.pixels;
    copy->path = source.path;
    return copy;
}

}  // namespace

// The order is tied to the purity atlas: the swatch showing sprite "1" uses the first entry. A
// swatch past the end of this list lays no layer.
const std::vector<std::string> UIDIYDye::arrColorStr = {"ee4c47", "fd4c90", "ac39ec", "1a419e", "54a6fc",
                                                        "51cbbc", "7ac333", "fcf75d", "fa9279", "f9772c",
                                                        "945b18", "f7a32f", "010101", "8b8b8b", "ffffff"};

void UIDIYDye::Deserialize(const eng::TemplateFields& fields) {
    uiTex = fields.ComponentRef<eng::RawImage>("uiTex");
    Item = fields.ObjectRef("Item");
    content = fields.ObjectRef("content");
    itemSelect = fields.SpriteRef("itemSelect");
    itemNomal = fields.SpriteRef("itemNomal");
    petItem = fields.ObjectRef("petItem");
    // Null entries hold their place, since InitStartAddEvent pairs the tabs with the atlases by
    // position: colours first, patterns second.
    for (eng::SceneObject* o : fields.ObjectRefList("listBtn")) listBtn.emplace_back(o ? o->GetComponent<eng::Toggle>() : nullptr);
    nextBtn = fields.ComponentRef<eng::Button>("nextBtn");
    putOn = fields.ComponentRef<eng::Button>("putOn");
    backBtn = fields.ComponentRef<eng::Button>("backBtn");
    clean = fields.ComponentRef<eng::Button>("clean");
    putOnText = fields.ComponentRef<eng::Text>("putOnText");
    NextText = fields.ComponentRef<eng::Text>("NextText");
    brushSizeSlider = fields.ComponentRef<eng::Slider>("brushSizeSlider");
    hand = fields.ObjectRef("hand");
}

void UIDIYDye::Init() {
    eng::SceneObject& root = gameObject();
    MainCamera = eng::Camera::FindByName("Main Camera");
    AttCamera = eng::Camera::FindByName("Camera4");
    // Missing cameras do not stop the editor. Without the main one, screen points are used as
    // world points; without the other, CaptureDesign refuses to save.
    if (!MainCamera || !AttCamera) eng::LogWarning("UIDIYDye: the scene lacks \"Main Camera\" or \"Camera4\"");
    rawImage = PanelKit::FindWidget<eng::RawImage>(root, "RawImage", "UIDIYDye");
    line = PanelKit::FindWidget<eng::RawImage>(root, "Line", "UIDIYDye");
    modelRawimage = PanelKit::FindWidget<eng::RawImage>(root, "modelRawImage", "UIDIYDye");
    paperEvent = root.GetComponent<eng::EventTrigger>();
    if (!paperEvent) eng::LogWarning("UIDIYDye: " + root.Path() + " has no EventTrigger for the paper");

    PanelKit::SetShown(putOn, false);
    // Fills trfList, whose first button InitStartAddEvent selects as the starting colour.
    CreatItem(GameManager::purityAtlas, DIYType::purity);
    PanelKit::SetShown(hand.Get(), false);
    if (eng::RawImage* paper = uiTex.Get()) {
        if (paper->texture && paper->texture->Valid()) paper->texture = WritableCopy(*paper->texture);
        // A starting size only. LayLayer replaces it with the size of the layer being painted.
        mWidth = paper->texture ? paper->texture->width : 0;
        mHeight = paper->texture ? paper->texture->height : 0;
    }
}

void UIDIYDye::InitSetSprite(int index) {
    // A bad index opens template 1, so SuitIndex ends up within 1 to 4 and the texture paths and
    // the capture stay valid.
    if (index < 0 || index >= kTemplates) {
        eng::LogError("UIDIYDye: no DIY template " + std::to_string(index + 1) + "; opening template 1");
        index = 0;
    }
    SuitIndex = index + 1;
    std::shared_ptr<eng::Texture> base = eng::Resources::LoadTexture("Atlas_Brush/" + std::to_string(SuitIndex) + "/0");
    if (!base) eng::LogWarning("UIDIYDye: template " + std::to_string(SuitIndex) + " has no base picture");
    // The line over the paint: the template's outline alone when the art pack has one,
    // else the base picture itself.
    std::shared_ptr<eng::Texture> outline;
    const std::string linePath = "Atlas_Brush/" + std::to_string(SuitIndex) + "/line";
    // Locate is given the file name with its extension, LoadTexture the path without it.
    if (eng::Resources::Locate(linePath + ".png")) outline = eng::Resources::LoadTexture(linePath);
    if (!outline) outline = base;
    const Placement& place = kPlacement[std::size_t(index)];
    // Paper and outline take the same position, so the outline lies exactly over the paint.
    // CaptureDesign later moves both by one offset and relies on this.
    for (eng::RawImage* image : {rawImage.Get(), line.Get()}) {
        if (!image) continue;
        image->texture = image == line.Get() ? outline : base;
        image->SetNativeSize();
        image->transform().SetLocalPosition({place.home.x, place.home.y, 0});
    }
}

void UIDIYDye::InitStartAddEvent() {
    ApplyLabels();
    // Needed when nobody chose a template yet: the first layer is laid at the end of this method,
    // and its path would otherwise point to folder 0.
    if (SuitIndex == 0) InitSetSprite(0);

    eng::Ref<UIDIYDye> self(this);
    if (eng::EventTrigger* trigger = paperEvent.Get()) {
        AddDownEvent(*trigger, [self](eng::PointerEventData* d) {
            if (UIDIYDye* editor = self.Get(); editor && d) editor->OnPointerDown(d->position);
        });
        AddDragEvent(*trigger, [self](eng::PointerEventData* d) {
            if (UIDIYDye* editor = self.Get(); editor && d) editor->OnDrag(d->position);
        });
        AddPointerUpEvent(*trigger, [self](eng::PointerEventData*) {
            if (UIDIYDye* editor = self.Get()) editor->OnPointerUp();
        });
    }
    if (eng::Button* b = backBtn.Get()) b->onClick.AddListener([] { LoadPanel(UIPanelType::UIDiyTips, UICanvas()); });
    if (eng::Button* b = nextBtn.Get())
        b->onClick.AddListener([self] {
            if (UIDIYDye* editor = self.Get()) editor->OnNext();
        });
    if (eng::Button* b = putOn.Get())
        b->onClick.AddListener([self] {
            if (UIDIYDye* editor = self.Get()) editor->OnPutOn();
        });
    if (eng::Button* b = clean.Get())
        b->onClick.AddListener([self] {
            if (UIDIYDye* editor = self.Get()) editor->OnClean();
        });
    // Holds the addresses of the atlas pointers, not the atlases, so a tab uses whatever atlas is
    // loaded when it is tapped.
    const std::array<std::pair<std::shared_ptr<eng::SpriteAtlas>*, DIYType>, 2> tabs = {
        {{&GameManager::purityAtlas, DIYType::purity}, {&GameManager::veinAtlas, DIYType::vein}}};
    for (std::size_t i = 0; i < tabs.size() && i < listBtn.size(); ++i)
        if (eng::Toggle* tab = listBtn[i].Get())
            tab->onValueChanged.AddListener([self, atlas = tabs[i].first, type = tabs[i].second](bool ison) {
                UIDIYDye* editor = self.Get();
                if (ison && editor) editor->CreatItem(*atlas, type);
            });

    // Selecting the first swatch sets indexss to 1, and the message then lays that colour's layer,
    // so the player can paint without picking anything.
    ChangeItem(trfList.empty() ? nullptr : trfList.front().Get());
    ReceivedMsg(DIYType::purity);
}

void UIDIYDye::RefrshUI() { ApplyLabels(); }

void UIDIYDye::ApplyLabels() {
    PanelKit::SetText(putOnText, kTextPutOn);
    PanelKit::SetText(NextText, kTextNext);
}

void UIDIYDye::UIDestroy() {}

void UIDIYDye::Update() {
    // The flag is true while the hint hand is up and keeps it from being shown again; a touch
    // clears both flag and timer. The test runs before this frame's time is added, so the hand
    // appears one frame after the idle time reaches 3 seconds.
    if (HandTimeCD >= kHandIdleSeconds && !isChronography) {
        isChronography = true;
        HandTimeCD = 0;
        PanelKit::SetShown(hand.Get(), true);
    }
    if (eng::Input::touchCount() > 0 || eng::Input::GetMouseButton(0)) {
        HandTimeCD = 0;
        PanelKit::SetShown(hand.Get(), false);
        isChronography = false;
    } else {
        HandTimeCD += eng::Time().deltaTime;
    }
}

// ---- materials ----

void UIDIYDye::CreatItem(const std::shared_ptr<eng::SpriteAtlas>& atlas, DIYType type) {
    for (const eng::Ref<eng::SceneObject>& ref : trfList)
        if (eng::SceneObject* o = ref.Get(); o && !o->IsDestroying()) {
            // Hidden first, because destruction may take effect later and the old buttons would
            // share the list with the new ones until then.
            o->SetActive(false);
            eng::engine().Destroy(o);
        }
    trfList.clear();
    eng::SceneObject* prototype = Item.Get();
    eng::SceneObject* list = content.Get();
    if (!atlas || !prototype || !list) {
        eng::LogWarning("UIDIYDye: no material atlas or item list for DIYType " + std::to_string(int(type)));
        return;
    }
    // Sprites are named from "1", so the button for sprite i sits at trfList[i - 1]. ChangeItem
    // turns that position back into the sprite number.
    for (int i = 1; i <= atlas->spriteCount(); ++i) {
        eng::SceneObject* button = eng::Templates::Clone(*prototype, list);
        if (!button) return;
        button->SetName(std::to_string(i));
        button->SetActive(true);
        trfList.emplace_back(button);
        if (eng::SceneObject* picture = button->FindChild("burshImage"))
            if (auto* image = picture->GetComponent<eng::Image>()) image->sprite = atlas->GetSprite(std::to_string(i));
        if (auto* item = button->GetComponent<UIDIYDyeItem>()) item->SetUIItem(*this, type);
    }
}

// Marks one button and stores its position from 1: the third button gives indexss 3. With nullptr,
// or a button not in the list, the frames all go back to normal and indexss keeps its last value.
void UIDIYDye::ChangeItem(eng::SceneObject* btn) {
    for (std::size_t i = 0; i < trfList.size(); ++i) {
        eng::SceneObject* button = trfList[i].Get();
        if (!button) continue;
        if (eng::SceneObject* frame = button->GetChild(0))
            if (auto* image = frame->GetComponent<eng::Image>()) image->sprite = button == btn ? itemSelect : itemNomal;
        if (button == btn) indexss = static_cast<int>(i) + 1;
    }
}

void UIDIYDye::ReceivedMsg(DIYType type) {
    const std::string base = "Atlas_Brush/" + std::to_string(SuitIndex) + "/";
    switch (type) {
        case DIYType::purity: {
            // Zero means that no swatch was picked, and the colour lookup below subtracts 1, so it
            // falls back to the first colour.
            if (indexss == 0) indexss = 1;
            const std::optional<eng::Color> tint =
                indexss <= static_cast<int>(arrColorStr.size()) ? ColorFromHex(arrColorStr[std::size_t(indexss - 1)])
                                                                : std::nullopt;
            if (!tint) {
                eng::LogWarning("UIDIYDye: no colour " + std::to_string(indexss));
                return;
            }
            LayLayer(base + "1", tint);
            return;
        }
        // Picture 1 is the plain layer that the colours tint, so patterns start at 2: pattern 1
        // loads ".../2". An indexss of 0, as set by OnClean, loads picture 1 with no tint.
        case DIYType::vein: LayLayer(base + std::to_string(indexss + 1), std::nullopt); return;
        case DIYType::decorate: MakeSticker(); return;
        case DIYType::Null: return;
    }
}

// The new layer covers everything before it but shows nothing yet: every pixel is made
// transparent, and only those outside the dress also lose their colour, so a dab can tell
// the dress (transparent, coloured) from the rest (transparent, black).
void UIDIYDye::LayLayer(const std::string& texturePath, std::optional<eng::Color> tint) {
    std::shared_ptr<eng::Texture> source = eng::Resources::LoadTexture(texturePath);
    eng::SceneObject* prototype = modelRawimage ? &modelRawimage->gameObject() : nullptr;
    eng::SceneObject* paper = rawImage ? &rawImage->gameObject() : nullptr;
    // A failed load returns before any state changes, so the brush goes on working on the previous
    // layer.
    if (!source || !source->Valid() || !prototype || !paper) {
        eng::LogWarning("UIDIYDye: no layer " + texturePath + " to lay");
        return;
    }
    // Layers are children of the paper, which is how they follow it when the capture moves and
    // scales it.
    eng::SceneObject* layer = eng::Templates::Clone(*prototype, paper);
    auto* image = layer ? layer->GetComponent<eng::RawImage>() : nullptr;
    if (!image) return;

    // The alpha is cleared on a copy. Clearing it in the loaded picture would lose the dress shape
    // for the next layer made from it.
    auto hidden = std::make_shared<eng::Texture>(source->width, source->height);
    hidden->pixels = source->pixels;
    hidden->path = texturePath;
    for (std::size_t p = 0; p + 3 < hidden->pixels.size(); p += 4) {
        std::uint8_t* px = &hidden->pixels[p];
        // For example (200, 180, 170, 255) becomes (200, 180, 170, 0), which a dab can uncover,
        // while (255, 255, 255, 0) becomes all zeros and stays hidden.
        if (px[3] == 0) px[0] = px[1] = px[2] = 0;
        px[3] = 0;
    }
    hidden->MarkDirty();

    image->texture = hidden;
    image->color = tint.value_or(eng::Color::White());
    // Lets presses pass through the layer to the paper's trigger below.
    image->raycastTarget = false;
    image->SetNativeSize();
    image->SetEnabled(true);
    layer->SetName("layer");
    layer->transform().SetLocalPosition({0, 0, 0});
    layer->SetActive(true);
    // Image, pixels and size change together: CheckPoint computes byte positions in targetTexture
    // from mWidth and mHeight, and a size left from another layer would point to the wrong pixels.
    rw = image;
    targetTexture = hidden;
    mWidth = hidden->width;
    mHeight = hidden->height;
}

void UIDIYDye::MakeSticker() {
    std::shared_ptr<eng::SpriteAtlas> atlas = GameManager::DIY_pet;
    std::shared_ptr<eng::Sprite> sprite = atlas ? atlas->GetSprite(std::to_string(indexss)) : nullptr;
    eng::SceneObject* prototype = petItem.Get();
    eng::SceneObject* paper = rawImage ? &rawImage->gameObject() : nullptr;
    if (!sprite || !prototype || !paper) {
        eng::LogWarning("UIDIYDye: no sticker " + std::to_string(indexss));
        return;
    }
    // Doubles as a flag: while it is set the paper's press and drag handlers do nothing, and the
    // next release on the paper clears it.
    _petItemSprite = sprite;
    eng::SceneObject* sticker = eng::Templates::Clone(*prototype, paper);
    if (!sticker) return;
    _petItem = sticker;
    sticker->SetName("sticker");
    if (auto* image = sticker->GetComponent<eng::Image>()) {
        image->sprite = sprite;
        image->SetNativeSize();
        image->SetEnabled(true);
    }
    sticker->transform().SetPosition(paper->transform().position());
    sticker->SetActive(true);
    if (auto* trigger = sticker->GetComponent<eng::EventTrigger>()) {
        eng::Ref<UIDIYDye> self(this);
        // The handlers hold the sticker by reference, because ItemUp may destroy it while they are
        // still registered.
        eng::Ref<eng::SceneObject> ref(sticker);
        // An entry for the press makes the sticker the target of its own drag and release.
        AddDownEvent(*trigger, [](eng::PointerEventData*) {});
        AddDragEvent(*trigger, [self, ref](eng::PointerEventData* d) {
            UIDIYDye* editor = self.Get();
            if (editor && d && ref) editor->ItemMove(*ref.Get(), d->position);
        });
        AddPointerUpEvent(*trigger, [self, ref](eng::PointerEventData* d) {
            UIDIYDye* editor = self.Get();
            if (editor && d && ref) editor->ItemUp(*ref.Get(), d->position);
        });
    } else {
        eng::LogWarning("UIDIYDye: the sticker template has no EventTrigger");
    }
    SelectItrem = sticker;
}

// ---- painting ----

void UIDIYDye::OnPointerDown(eng::Vec2 screenPos) {
    if (_petItemSprite) return;
    // The stroke's first curve bends towards the press point. The dab that follows makes a plain
    // tap leave a mark.
    penultPos = screenPos;
    CheckPoint(screenPos);
}

void UIDIYDye::OnDrag(eng::Vec2 screenPos) {
    if (_petItemSprite) return;
    const float moved = (screenPos - lastPos).Length();
    // The first drag of a stroke only records its point, because lastPos still belongs to the
    // previous stroke and a curve from there would join the two. Short moves are recorded the same
    // way, without a dab.
    if (!twoPoints || moved <= distance) {
        twoPoints = true;
        lastPos = screenPos;
        return;
    }
    CheckPoint(screenPos);
    // One piece per brush radius travelled, rounded down: a move of 4.5 radii gives 4 pieces and 5
    // points. The lower bound keeps at least one piece, and the upper one limits the dabs a fast
    // swipe costs.
    const int segments = std::clamp(static_cast<int>(moved / radius), 1, 10);
    const std::vector<eng::Vec2> points = Beizier(penultPos, lastPos, screenPos, segments);
    for (eng::Vec2 p : points) CheckPoint(p);
    lastPos = screenPos;
    // Takes the last point before the end to shape the next curve. With a single piece there is
    // none between the ends, so the old value stays.
    if (points.size() >= 3) penultPos = points[points.size() - 2];
}

void UIDIYDye::OnPointerUp() {
    // A release in sticker mode ends that mode and clears the highlight; it is not the end of a
    // stroke.
    if (_petItemSprite) {
        _petItemSprite.reset();
        ChangeItem(nullptr);
        return;
    }
    twoPoints = false;
}

// A quadratic curve that runs from mid to end, with start as its control point, despite the
// parameter names. Both ends are included, giving segments + 1 points. With 2 segments the middle
// point is 0.25 mid + 0.5 start + 0.25 end.
std::vector<eng::Vec2> UIDIYDye::Beizier(eng::Vec2 start, eng::Vec2 mid, eng::Vec2 end, int segments) {
    std::vector<eng::Vec2> points{mid};
    for (int i = 1; i < segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        points.push_back(mid * ((1 - t) * (1 - t)) + start * (2 * t * (1 - t)) + end * (t * t));
    }
    points.push_back(end);
    return points;
}

// Gives the point in the paper's own units, with the origin in its middle, which CheckPoint takes
// as pixels. It is empty only when there is no paper.
std::optional<eng::Vec2> UIDIYDye::PaperPoint(eng::Vec2 screenPos) const {
    eng::RawImage* paper = uiTex.Get();
    if (!paper) return std::nullopt;
    const eng::Camera* camera = MainCamera.Get();
    const eng::Vec3 world = camera ? camera->ScreenToWorldPoint(eng::Vec3(screenPos)) : eng::Vec3(screenPos);
    return paper->transform().InverseTransformPoint(world.xy());
}

// The bounds are exclusive and come from the newest layer's size: at a width of 600, x must lie
// strictly between -300 and 300.
bool UIDIYDye::InsidePaper(eng::Vec2 local) const {
    const int halfW = mWidth / 2, halfH = mHeight / 2;
    return -halfW < local.x && local.x < halfW && -halfH < local.y && local.y < halfH;
}

void UIDIYDye::CheckPoint(eng::Vec2 screenPos) {
    eng::Texture* pixels = targetTexture.get();
    if (!rw || !pixels || !pixels->Valid()) return;
    // Read at each dab, so moving the slider takes effect at once.
    if (eng::Slider* slider = brushSizeSlider.Get()) brushSize = static_cast<int>(slider->value());
    const int r = brushSize;
    const std::optional<eng::Vec2> at = PaperPoint(screenPos);
    if (at && InsidePaper(*at)) {
        const float x = at->x, y = at->y;
        const int W = mWidth, H = mHeight, halfW = W / 2, halfH = H / 2;
        const int cx = static_cast<int>(x), cy = static_cast<int>(y);
        for (int i = cx - r; i < cx + r; ++i)
            for (int j = cy - r; j < cy + r; ++j) {
                const float dx = i - x, dy = j - y;
                // Measures from the exact point, not the truncated one, which cuts the square
                // scanned by the loops down to a round dab.
                if (dx * dx + dy * dy > float(r) * float(r)) continue;
                const int column = i + halfW, fromBottom = j + halfH;
                // The centre is inside the paper, but a dab near the edge reaches past it. Without
                // this test it would wrap into the neighbouring row or leave the buffer.
                if (column < 0 || column >= W || fromBottom < 0 || fromBottom >= H) continue;
                // Paper y runs up; texture rows run down.
                std::uint8_t* px = &pixels->pixels[(std::size_t(H - 1 - fromBottom) * W + column) * 4];
                // Opens only hidden pixels that still have a colour. Black ones lie outside the
                // dress, and those already open need nothing.
                if (px[3] == 0 && (px[0] | px[1] | px[2]) != 0) px[3] = 255;
            }
    }
    pixels->MarkDirty();
}

// ---- stickers ----

void UIDIYDye::ItemMove(eng::SceneObject& sticker, eng::Vec2 screenPos) {
    const eng::Camera* camera = MainCamera.Get();
    const eng::Vec3 world = camera ? camera->ScreenToWorldPoint(eng::Vec3(screenPos)) : eng::Vec3(screenPos);
    // Keeps the sticker's own z, so dragging changes only its place on the screen plane.
    sticker.transform().SetPosition({world.x, world.y, sticker.transform().position().z});
}

void UIDIYDye::ItemUp(eng::SceneObject& sticker, eng::Vec2 screenPos) {
    const std::optional<eng::Vec2> at = PaperPoint(screenPos);
    // Tests the layer's rectangle, not the shape of the dress, so a drop on an empty corner still
    // keeps the sticker.
    if (at && InsidePaper(*at)) {
        ItemMove(sticker, screenPos);
        return;
    }
    // Dropped off the dress: it hops, fades and is gone.
    eng::Transform& tf = sticker.transform();
    // The jump ends where it starts, so the sticker hops on the spot while the fade below runs for
    // the same 0.6 seconds.
    eng::Tweens::LocalJump(tf, tf.localPosition(), kStickerJumpHeight, 1, kStickerLeaveSeconds);
    auto* image = sticker.GetComponent<eng::Image>();
    // With no picture to fade there would be no completion to wait for, so the sticker goes at
    // once.
    if (!image) {
        eng::engine().Destroy(&sticker);
        return;
    }
    eng::Ref<eng::SceneObject> ref(&sticker);
    // The object is destroyed about 0.8 seconds after the drop: 0.6 of fading, then 0.2 of delay.
    // Each stage looks it up again, since it may have been destroyed meanwhile.
    eng::Tweens::Fade(*image, 0, kStickerLeaveSeconds).OnComplete([ref] {
        if (eng::SceneObject* o = ref.Get())
            TweenKit::DoDelay(o->transform(), kStickerGoneDelay).OnComplete([ref] {
                if (eng::SceneObject* gone = ref.Get(); gone && !gone->IsDestroying()) eng::engine().Destroy(gone);
            });
    });
}

// ---- steps ----

void UIDIYDye::OnNext() {
    PanelKit::SetShown(nextBtn, false);
    PanelKit::SetShown(putOn, true);
    for (const eng::Ref<eng::Toggle>& tab : listBtn) PanelKit::SetShown(tab, false);
    // The entries stay, so the paper still takes presses and releases but paints no more.
    if (eng::EventTrigger* trigger = paperEvent.Get())
        for (eng::EventTrigger::Entry& entry : trigger->triggers)
            if (entry.eventID == eng::EventTriggerType::Drag || entry.eventID == eng::EventTriggerType::PointerDown)
                entry.callback.RemoveAllListeners();
    PanelKit::SetShown(clean, false);
    // Reuses the material list for stickers, so trfList and indexss now refer to the sticker
    // atlas. No button is selected until the player picks one.
    CreatItem(GameManager::DIY_pet, DIYType::decorate);
}

void UIDIYDye::OnClean() {
    // Wipes nothing: it lays the untinted plain picture as a new hidden layer, and the brush then
    // uncovers the plain dress over the earlier paint.
    indexss = 0;
    ReceivedMsg(DIYType::vein);
}

void UIDIYDye::OnPutOn() {
    using BrenloSDK::BrenloApp;
    // A second tap while the first capture is on its way would write and dress twice.
    if (capturing_) return;
    capturing_ = true;
    eng::Ref<UIDIYDye> self(this);
    AdGate::Interstitial(
        this, "DIYputonInsert", "DIY_putonInsert_succeed",
        [self] {
            // The editor may have been closed before this runs, so it is looked up again before
            // the coroutine starts on it.
            if (UIDIYDye* editor = self.Get(); editor && !editor->IsDestroying())
                editor->StartCoroutine(editor->ScreenShot(editor->SuitIndex));
        },
        {.fallbackWhenNone = true, .whenNone = [] { BrenloApp::CustomEvent("DIY_putonInsert_fail", ""); }});
}

// Captures, waits for the file, then dresses the doll. The order matters, because the dress-up
// screen is told to use the design only once its write has succeeded. Here index is the template
// number, 1 to 4.
eng::Routine UIDIYDye::ScreenShot(int index) {
    // After this frame is drawn, so the capture sees the design as the player left it.
    co_await eng::WaitForEndOfFrame();
    const std::optional<std::shared_future<bool>> write = CaptureDesign(index);
    co_await eng::NextFrame();
    // The encode and the write run in the background; the screen keeps drawing meanwhile.
    if (write) {
        // A named awaiter: g++ 12 destroys a capturing lambda inside a co_await expression twice.
        eng::WaitUntil written([f = *write] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        co_await written;
    }
    const bool saved = write && write->get();
    // An empty result means that CaptureDesign refused and already logged why, so only a failed
    // write is reported here.
    if (write && !saved) eng::LogError("UIDIYDye: cannot write the design " + UIDIY::DesignPath(index));
    // Cleared before the early return, or a failed save would leave the button dead.
    capturing_ = false;
    if (!saved) co_return;  // the editor stays open with the work, so the player can try again
    UIDIY::DressDesign(index - 1);
    RemovePanel(UIPanelType::UIDIYDye);
}

// Draws the UI canvas through the capture camera into 1080x1920 pixels with only the paper,
// its layers and stickers and the outline showing, moved and scaled onto the doll's dress,
// and writes them as the template's design. Everything is put back before the next frame,
// so the screen never shows the capture's layout.
std::optional<std::shared_future<bool>> UIDIYDye::CaptureDesign(int n) {
    eng::SceneObject* canvasObject = UICanvas();
    eng::Canvas* canvas = canvasObject ? canvasObject->GetComponent<eng::Canvas>() : nullptr;
    eng::Camera* camera = AttCamera.Get();
    eng::SceneObject* paper = rawImage ? &rawImage->gameObject() : nullptr;
    eng::SceneObject* outline = line ? &line->gameObject() : nullptr;
    if (!canvas || !camera || !paper || !outline) {
        eng::LogError("UIDIYDye: no UI canvas, capture camera or paper; design " + std::to_string(n) + " not saved");
        return std::nullopt;
    }

    struct Saved {
        eng::Transform* tf;
        eng::Vec3 position, scale;
    };
    // A number outside the table moves the paper by nothing instead of reading past its end.
    const eng::Vec2 offset = n >= 1 && n <= kTemplates ? kPlacement[std::size_t(n - 1)].captureOffset : eng::Vec2{};
    std::vector<Saved> moved;
    const eng::CanvasShot shot{
        .canvas = canvasObject,
        .camera = camera,
        .width = kDesignWidth,
        .height = kDesignHeight,
        .keep = {paper, outline},
        .arrange =
            [&] {
                // Both objects get the same shift and scale, so outline and paint stay aligned.
                // Template 1 goes from (-10, 362.3) to (0, -122.7).
                for (eng::SceneObject* o : {paper, outline}) {
                    eng::Transform& tf = o->transform();
                    // Saved before the two changes below; restore writes these exact values back,
                    // so no rounding builds up over repeated captures.
                    moved.push_back({&tf, tf.localPosition(), tf.localScale});
                    tf.SetLocalPosition(tf.localPosition() - eng::Vec3(offset));
                    tf.localScale = kCaptureScale;
                }
            },
        .restore =
            [&moved] {
                for (const Saved& s : moved) {
                    s.tf->SetLocalPosition(s.position);
                    s.tf->localScale = s.scale;
                }
            },
    };
    // Written beside and renamed: a failed write keeps the earlier design whole.
    const std::string folder = InformationManager::DIYPatg();
    // The arrange and restore callbacks refer to locals of this function, so they must have run by
    // the time it returns; only the writing may go on afterwards.
    const eng::ShotResult result = eng::CaptureCanvasPng(shot, folder, UIDIY::DesignPath(n));
    if (result.fault == eng::ShotFault::NothingDrawn) {
        eng::LogError("UIDIYDye: the capture camera drew nothing; design " + std::to_string(n) + " not saved");
        return std::nullopt;
    }
    if (result.fault == eng::ShotFault::NoFolder) {
        eng::LogError("UIDIYDye: cannot make the design folder " + folder);
        return std::nullopt;
    }
    // The future tells whether the file was written, which ScreenShot waits for; a result here
    // does not yet mean that the design is saved.
    return result.written;
}
