#include "dressing/UIMainSaveItem.h"

#include <cmath>

#include "core/InformationManager.h"
#include "core/PanelKit.h"
#include "core/SaveFile.h"
#include "dressing/UIAttire.h"
#include "dressing/UIPet.h"
#include "dressing/UISetName.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/files/files.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

constexpr float kPhotoW = 1080, kPhotoH = 1920;
constexpr float kCellZoom = 1.2f;
// Same proportions as kPhotoW by kPhotoH: 1400 * 1080 / 1920 = 787.5, so the photo is not
// distorted on the stage.
constexpr eng::Vec2 kStagePhoto{787.5f, 1400};
constexpr float kStageDrop = 150;
constexpr float kStep = 30;
constexpr std::size_t kSpots = 8;

// Counts only direct children whose UIPet carries the photo flag set by PlaceOnStage, so ordinary
// stickers don't use up the limit. A sticker already being destroyed is still among the children
// and has to be skipped.
int PhotosOnStage(const eng::SceneObject& stage) {
    int n = 0;
    for (const auto& child : stage.children())
        if (auto* pet = child->GetComponent<UIPet>(); pet && pet->photo && !child->IsDestroying()) ++n;
    return n;
}

}  // namespace

void UIMainSaveItem::Init() {
    eng::SceneObject& root = gameObject();
    // A missing button is logged and returned as null; the cell's other actions keep working,
    // since the wiring skips empty handles.
    auto button = [&root](const char* path) -> eng::Button* {
        eng::SceneObject* o = root.FindChild(path);
        eng::Button* b = o ? o->GetComponent<eng::Button>() : nullptr;
        if (!b) eng::LogWarning(std::string("UIMainSaveItem: no button at ") + path);
        return b;
    };
    delItem = button("save/close");
    editItem = button("save/change");
    changeName = button("changeName");
    selectItem = button("save");
    eng::SceneObject* label = root.FindChild("changeName/Text");
    nameText = label ? label->GetComponent<eng::Text>() : nullptr;
}

void UIMainSaveItem::InitStartAddEvent() {
    eng::Ref<UIMainSaveItem> self(this);
    // One helper wires all four actions. The listener holds a handle instead of a bare this, so a
    // click arriving after the cell is gone does nothing.
    auto on = [self](const eng::Ref<eng::Button>& button, void (UIMainSaveItem::*action)()) {
        if (eng::Button* b = button.Get())
            b->onClick.AddListener([self, action] {
                if (UIMainSaveItem* cell = self.Get()) (cell->*action)();
            });
    };
    on(delItem, &UIMainSaveItem::DeleteDoll);
    on(editItem, &UIMainSaveItem::EditDoll);
    on(selectItem, &UIMainSaveItem::PlaceOnStage);
    on(changeName, &UIMainSaveItem::Rename);
}

void UIMainSaveItem::SetInfo(const std::string& path) {
    befoPathString = path;
    itemString = path;
    for (char& c : itemString)
        if (c == '\\') c = '/';
    // Must follow the slash conversion, because RecordKey compares itemString with record.path
    // character by character. The key has just been found in ListData, so Find can be dereferenced
    // here.
    if (std::optional<std::string> key = RecordKey())
        if (eng::Text* label = nameText.Get()) label->text = playerData.ListData.Find(*key)->name;
}

void UIMainSaveItem::SetPhoto(std::shared_ptr<eng::Sprite> sprite) {
    photo = std::move(sprite);
    eng::SceneObject* o = gameObject().FindChild("save/SaveItem");
    eng::Image* image = o ? o->GetComponent<eng::Image>() : nullptr;
    if (!image) return;
    image->sprite = photo;
    image->color = eng::Color::White();
    // The "no photo" mark is for a cell without one.
    if (eng::SceneObject* none = gameObject().FindChild("save/none")) none->SetActive(photo == nullptr);
    const float h = image->transform().RectSize().y;
    image->transform().SetSizeWithCurrentAnchors({h / kPhotoH * kPhotoW * kCellZoom, h * kCellZoom});
}

std::optional<std::string> UIMainSaveItem::RecordKey() const {
    // By file name: a record saved under another data folder's path is still this photo's.
    const std::optional<std::string> file = InformationManager::PhotoFile(itemString);
    if (!file) return std::nullopt;
    for (const auto& [key, record] : playerData.ListData)
        if (InformationManager::PhotoFile(record.path) == file) return key;
    return std::nullopt;
}

void UIMainSaveItem::DeleteDoll() {
    bool changed = false;
    if (std::optional<std::string> key = RecordKey()) {
        playerData.ListData.Erase(*key);
        changed = true;
    } else if (SaveFileKept(InformationManager::SavePath())) {
        // The save this run could not read may hold this doll: its photo stays.
        eng::LogWarning("UIMainSaveItem: " + itemString + " may belong to the save file left unread; kept");
        return;
    }
    // Only ever a file of the photo folder itself, whatever a record claims.
    const std::optional<std::string> file = InformationManager::PhotoFile(befoPathString);
    if (file && eng::Files::IsFile(*file)) {
        if (eng::Files::Delete(*file))
            changed = true;
        else
            eng::LogWarning("UIMainSaveItem: cannot delete " + *file);
    }
    // A doll whose photo had already gone is still deleted for good.
    if (changed) PanelKit::SaveRecord();
    if (UIMain* screen = Screen()) screen->ToRefrsh();
}

void UIMainSaveItem::EditDoll() {
    // The panel is loaded first so that GetPanel can find it and hand it the doll's path.
    LoadPanel(UIPanelType::UIAttire, UICanvas());
    if (auto* screen = GetPanel<UIAttire>(UIPanelType::UIAttire)) screen->EditorUImodel(itemString);
}

void UIMainSaveItem::PlaceOnStage() {
    eng::Image* stageImage = Photobg.Get();
    if (!stageImage) return;
    if (!photo) {
        eng::LogWarning("UIMainSaveItem: " + itemString + " has no photo to place");
        return;
    }
    eng::SceneObject& stage = stageImage->gameObject();
    countNumber = PhotosOnStage(stage);
    if (countNumber >= kMaxPhotos) {
        eng::Log("UIMainSaveItem: the stage holds " + std::to_string(countNumber) + " photos already");
        return;
    }
    eng::SceneObject* sticker = eng::Templates::Instantiate("UIPrefab/UICommonToggle", &stage);
    if (!sticker) return;
    eng::SceneObject* picture = sticker->FindChild("image");
    if (picture) {
        if (auto* image = picture->GetComponent<eng::Image>()) image->sprite = StagePhoto();
        picture->transform().SetSizeWithCurrentAnchors(kStagePhoto);
        eng::Vec3 p = picture->transform().localPosition();
        p.y -= kStageDrop;
        picture->transform().SetLocalPosition(p);
    }
    if (eng::SceneObject* frame = sticker->FindChild("Select")) {
        frame->transform().SetSizeWithCurrentAnchors({kStagePhoto.x + 20, kStagePhoto.y + 20});
        // The frame sits around the photo, not around the sticker's pivot above it.
        if (picture) {
            eng::Vec3 f = frame->transform().localPosition();
            f.y = picture->transform().localPosition().y;
            frame->transform().SetLocalPosition(f);
        }
    }
    if (auto* pet = sticker->GetComponent<UIPet>()) {
        pet->SetMess(MainToggle::pets);
        pet->photo = true;
    }
    ++countNumber;
    // Each photo sits 30 further along both axes than the one before; after eight the
    // placement starts again at the origin. Every sticker of the stage counts.
    const float k = static_cast<float>((stage.ChildCount() - 1) % kSpots);
    sticker->transform().SetLocalPosition({k * kStep, k * kStep, 0});
}

std::shared_ptr<eng::Sprite> UIMainSaveItem::StagePhoto() {
    if (std::shared_ptr<eng::Sprite> shared = stagePhoto_.lock()) return shared;
    // The cell's small copy would blur on the stage; the stage gets one made at its own size.
    std::shared_ptr<eng::Texture> texture = eng::Resources::LoadPngFileScaled(
        itemString, static_cast<int>(std::ceil(kStagePhoto.x)), static_cast<int>(kStagePhoto.y), false);
    if (!texture) return photo;
    auto sprite = std::make_shared<eng::Sprite>(*photo);
    sprite->texture = texture;
    sprite->w = texture->width;
    sprite->h = texture->height;
    sprite->sourceSize = {static_cast<float>(texture->width), static_cast<float>(texture->height)};
    stagePhoto_ = sprite;
    return sprite;
}

void UIMainSaveItem::Rename() {
    const std::optional<std::string> key = RecordKey();
    if (!key) {
        PanelKit::SaveRecord();
        return;
    }
    eng::SceneObject* dialog = LoadPanel(UIPanelType::UISetName, UICanvas());
    if (auto* rename = dialog ? dialog->GetComponent<UISetName>() : nullptr) rename->SetName(*key);
}
