#include "dressing/UIAttire.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "core/GameManager.h"
#include "core/InformationManager.h"
#include "core/ItemDataLayers.h"
#include "core/PanelKit.h"
#include "core/UIModel.h"
#include "core/Utility.h"
#include "dressing/UIAttireShowItem.h"
#include "dressing/UIMain.h"
#include "dressing/UISaveTip.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/files/files.h"
#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_capture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "sdk/BrenloApp.h"
#include "tables/SlotTables.h"
#include "tables/TextIds.h"
#include "tables/spin.h"
#include "tables/suit.h"
#include "tables/wish.h"

namespace {

constexpr float kListDelay = 0.2f;

// The size of a saved photo, and also the size a design is expected to have; ReadDesign logs a
// different size but still uses the picture.
constexpr int kPhotoWidth = 1080;
constexpr int kPhotoHeight = 1920;
// Start of the atlas half of a stored layer text. SetImage refuses texts whose atlas half begins
// otherwise, so a change here would leave layers of already saved dolls switched off.
constexpr std::string_view kWornAtlases = "Atlas_Apparel/";

std::string WornAtlasOf(ModelType type) {
    return std::string(kWornAtlases) + SlotName(static_cast<int>(type));
}

std::string PhotoPath(std::int32_t n) { return InformationManager::PhonePatg() + "/" + std::to_string(n) + ".png"; }

bool PhotoNumberTaken(std::int32_t n) {
    const PlayerData& data = UIBase::playerData;
    if (data.ListData.Contains(std::to_string(n + 1))) return true;
    const std::string path = PhotoPath(n);
    for (const auto& [key, record] : data.ListData)
        if (InformationManager::PhotoFile(record.path) == path) return true;
    return eng::Files::Exists(path);
}

// The photo number of a new doll: indexPhone, or past it when a stale counter (a record
// from elsewhere, a hand-made save) would reuse a saved doll's key or photo.
std::int32_t FreePhotoNumber() {
    // A negative counter starts the search at 0. The loop ends one short of the largest value so
    // that the n + 1 in PhotoNumberTaken cannot overflow.
    std::int32_t n = std::max<std::int32_t>(UIBase::playerData.indexPhone, 0);
    while (n < std::numeric_limits<std::int32_t>::max() - 1 && PhotoNumberTaken(n)) ++n;
    if (n != UIBase::playerData.indexPhone)
        eng::LogWarning("UIAttire: photo number " + std::to_string(UIBase::playerData.indexPhone) +
                        " is taken; the doll gets " + std::to_string(n));
    return n;
}

// A stored Dress text names a DIY design by its file path; item ids never hold a folder
// separator or a file extension.
bool IsDesignPath(std::string_view first) {
    // An item id such as "1.4.12" passes none of the three tests, its dots being no separator and
    // no ".png" ending.
    return first.find("QueltDIY") != std::string_view::npos || first.find_first_of("/\\") != std::string_view::npos ||
           (first.size() > 4 && first.substr(first.size() - 4) == ".png");
}

// The design file of a stored path, looked up in this data folder's DIY folder by its file
// name (the data folder may have moved since the doll was saved).
std::optional<std::string> DesignFile(std::string_view stored) {
    return eng::Files::EntryIn(InformationManager::DIYPatg(), stored);
}

// A whole design as a sprite with an empty name, which is how a saved doll recognises it.
std::shared_ptr<eng::Sprite> ReadDesign(const std::string& file) {
    const std::vector<std::uint8_t> bytes = Utility::Interface.getImageByte(file);
    std::shared_ptr<eng::Texture> texture = bytes.empty() ? nullptr : eng::Resources::DecodePng(bytes);
    if (!texture) return nullptr;
    if (texture->width != kPhotoWidth || texture->height != kPhotoHeight)
        eng::LogWarning("UIAttire: the design " + file + " is " + std::to_string(texture->width) + "x" +
                        std::to_string(texture->height));
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->texture = texture;
    sprite->w = texture->width;
    sprite->h = texture->height;
    sprite->sourceSize = {static_cast<float>(texture->width), static_cast<float>(texture->height)};
    return sprite;
}

void ShowLayer(eng::Image& layer, std::shared_ptr<eng::Sprite> sprite) {
    layer.gameObject().SetActive(true);
    // A layer switched off by an earlier pick would stay invisible yet be saved as worn.
    layer.SetEnabled(true);
    layer.sprite = std::move(sprite);
}

// The ModelType of a member name, "Null" and "Pet" included.
std::optional<ModelType> ModelTypeFromName(std::string_view name) {
    if (name == "Null") return ModelType::Null;
    if (name == "Pet") return ModelType::Pet;
    for (int v = 1; v <= 18; ++v)
        if (name == SlotName(v)) return static_cast<ModelType>(v);
    return std::nullopt;
}

bool AnySpinPrizeLocked() {
    for (const auto& [id, row] : spin::list())
        if (PanelKit::StillLocked(row.resourceid)) return true;
    return false;
}

bool AnyWishPartLocked() {
    for (const auto& [id, row] : wish::list())
        if (PanelKit::StillLocked(row.part)) return true;
    return false;
}

}  // namespace

void UIAttire::Deserialize(const eng::TemplateFields& fields) {
    audioCLose = fields.SpriteRef("audioCLose");
    audioOpen = fields.SpriteRef("audioOpen");
    diyText = fields.ComponentRef<eng::Text>("diyText");
}

void UIAttire::Init() {
    eng::SceneObject& root = gameObject();
    content = root.FindChild("BG/Scroll View/Viewport/Content");
    btnItem = root.FindChild("BG/Scroll View/Viewport/showItem");
    uimodel = PanelKit::FindWidget<UIModel>(root, "BG/UIModel", "UIAttire");
    colorbg = root.FindChild("BG/colorbg");
    if (!content || !btnItem || !colorbg) eng::LogWarning("UIAttire: " + root.Path() + " lacks the list or colour bar");

    toBack = PanelKit::FindWidget<eng::Button>(root, "BG/topLeft/toBack", "UIAttire");
    toSave = PanelKit::FindWidget<eng::Button>(root, "BG/topRight/Button", "UIAttire");
    toResh = PanelKit::FindWidget<eng::Button>(root, "BG/topRight/Button (1)", "UIAttire");
    toMusic = PanelKit::FindWidget<eng::Button>(root, "BG/topRight/Button (2)", "UIAttire");
    toWardrobe = PanelKit::FindWidget<eng::Button>(root, "BG/topRight/Button (3)", "UIAttire");
    diy = PanelKit::FindWidget<eng::Button>(root, "BG/topRight/diy", "UIAttire");
    baocun = PanelKit::FindWidget<eng::Text>(root, "BG/topRight/Button/Image/Text", "UIAttire");
    chongzhi = PanelKit::FindWidget<eng::Text>(root, "BG/topRight/Button (1)/Image/Text", "UIAttire");
    shengyin = PanelKit::FindWidget<eng::Text>(root, "BG/topRight/Button (2)/Image/Text", "UIAttire");
    yigui = PanelKit::FindWidget<eng::Text>(root, "BG/topRight/Button (3)/Image/Text", "UIAttire");

    // The photo cameras belong to the scene; the save flow needs them, the list does not.
    MainCamera = eng::Camera::FindByName("Main Camera");
    AttCamera = eng::Camera::FindByName("Camera2");
    LoadCamera = eng::Camera::FindByName("Camera3");

    if (eng::SceneObject* bar = colorbg.Get()) bar->SetActive(false);
    ApplyLabels();
}

void UIAttire::InitStartAddEvent() {
    if (!PanelList.Contains(UIPanelType::UIAttire)) PanelList.Insert(UIPanelType::UIAttire, &gameObject());
    SetMusicIcon(playerData.music);

    if (eng::Button* b = diy.Get())
        b->onClick.AddListener([] {
            PlayClick();
            LoadPanel(UIPanelType::UIDIY, UICanvas());
            BrenloSDK::BrenloApp::CustomEvent("DIY_enter", "");
        });

    ReceiveToChildren("Body");

    eng::Ref<UIAttire> self(this);
    if (eng::Button* b = toBack.Get())
        b->onClick.AddListener([self] {
            PlayClick();
            if (UIAttire* screen = self.Get()) screen->OpenSaveTip(kTextSaveFirst, 4);
        });
    if (eng::Button* b = toWardrobe.Get())
        b->onClick.AddListener([] {
            PlayClick();
            LoadPanel(UIPanelType::UIWardrobe, UICanvas());
        });
    if (eng::Button* b = toMusic.Get())
        b->onClick.AddListener([self] {
            UIAttire* screen = self.Get();
            if (!screen) return;
            // The icon of the state about to be entered; the click is heard only while music
            // is still on.
            screen->SetMusicIcon(!playerData.music);
            PlayClick();
            eng::Log("设置音效");
            if (GameManager* gm = GameManager::instance.Get()) {
                gm->StopAudio();
            } else {
                playerData.music = !playerData.music;
            }
        });
    if (eng::Button* b = toResh.Get())
        b->onClick.AddListener([self] {
            PlayClick();
            eng::Log("重置");
            if (UIAttire* screen = self.Get()) screen->OpenSaveTip(kTextClear, 3);
        });
    if (eng::Button* b = toSave.Get())
        b->onClick.AddListener([self] {
            PlayClick();
            if (UIAttire* screen = self.Get()) screen->OpenSaveTip(kTextSaveDoll, 2);
        });

    JumpUIOpen();
}

// Every label, the DIY one too: a language change reaches them all.
void UIAttire::RefrshUI() { ApplyLabels(); }

void UIAttire::InitActive() {}
void UIAttire::UIDestroy() {}

void UIAttire::ApplyLabels() {
    PanelKit::SetText(baocun, kTextSave);
    PanelKit::SetText(chongzhi, kTextEmpty);
    PanelKit::SetText(shengyin, kTextMusic);
    PanelKit::SetText(yigui, kTextCloset);
    PanelKit::SetText(diyText, kTextDiy);
}

void UIAttire::SetMusicIcon(bool musicOn) {
    eng::Button* button = toMusic.Get();
    eng::SceneObject* iconObject = button ? button->gameObject().FindChild("Image") : nullptr;
    eng::Image* icon = iconObject ? iconObject->GetComponent<eng::Image>() : nullptr;
    if (!icon) return;
    // A sprite the template did not supply leaves the current icon in place instead of blanking
    // the button.
    const auto& sprite = musicOn ? audioOpen : audioCLose;
    if (sprite) icon->sprite = sprite;
}

void UIAttire::OpenSaveTip(int textId, int kind) {
    eng::SceneObject* tip = LoadPanel(UIPanelType::UISaveTip, UICanvas());
    UISaveTip* dialog = tip ? tip->GetComponent<UISaveTip>() : nullptr;
    if (!dialog) {
        eng::LogWarning("UIAttire: no confirm dialog for kind " + std::to_string(kind));
        return;
    }
    dialog->SetInfo(PanelKit::Text(textId), kind);
}

void UIAttire::PlayClick() { PanelKit::PlayClick(); }
void UIAttire::PlayChange() { PanelKit::PlayChange(); }

void UIAttire::ReceiveToChildren(const std::string& name) { StartCoroutine(BornItem(name)); }

// The name is taken by value because the coroutine outlives the call that started it; a reference
// to the caller's string could dangle after the first wait.
eng::Routine UIAttire::BornItem(std::string name) {
    co_await eng::WaitSeconds(kListDelay);
    const std::optional<ModelType> type = ModelTypeFromName(name);
    if (!type) {
        eng::LogWarning("UIAttire: no category \"" + name + "\"");
        co_return;
    }
    const std::optional<DressUp> atlases = getAtlas(*type);
    if (!atlases) {
        eng::LogWarning("UIAttire: category \"" + name + "\" has no atlases");
        co_return;
    }
    GetSelfPosinfo(*type, atlases->Icons, atlases->texture);
    co_await eng::WaitSeconds(0);
}

// Gives nullopt only for a type outside the 18 slots. An atlas that is not found leaves its member
// unset, and GetSelfPosinfo then still builds the list, with cells that lack that picture.
std::optional<DressUp> UIAttire::getAtlas(ModelType type) {
    const int v = static_cast<int>(type);
    if (v < 1 || v > 18) return std::nullopt;
    DressUp up;
    if (auto* icons = GameManager::AtlasByName(SlotName(v), true)) up.Icons = *icons;
    if (auto* worn = GameManager::AtlasByName(SlotName(v), false)) up.texture = *worn;
    return up;
}

void UIAttire::GetSelfPosinfo(ModelType modelType, const std::shared_ptr<eng::SpriteAtlas>& icons,
                              const std::shared_ptr<eng::SpriteAtlas>& texture) {
    eng::SceneObject* list = content.Get();
    eng::SceneObject* prototype = btnItem.Get();
    if (!list || !prototype) {
        eng::LogWarning("UIAttire: no item list to fill");
        return;
    }
    PanelKit::ClearChildren(*list);

    const int slot = static_cast<int>(modelType);
    if (slot < 1 || slot > 18) return;
    if (!icons || !texture) eng::LogWarning(std::string("UIAttire: atlases of ") + SlotName(slot) + " are missing");
    SortSlotById(slot);
    for (const SlotItem& row : SlotItems(slot)) {
        eng::SceneObject* copy = eng::Templates::Clone(*prototype, list);
        if (!copy) {
            eng::LogWarning("UIAttire: the item button template cannot be copied");
            return;
        }
        std::shared_ptr<eng::Sprite> icon = icons ? icons->GetSprite(row.resourceid) : nullptr;
        if (copy->ChildCount() > 0)
            if (auto* image = copy->GetChild(0)->GetComponent<eng::Image>()) {
                image->sprite = icon;
                image->SetEnabled(true);
                image->SetNativeSize();
            }
        SendInfo info(modelType, icon ? icon->name : row.resourceid,
                      texture ? texture->GetSprite(row.resourceid) : nullptr);
        if (auto* item = copy->GetComponent<UIAttireShowItem>()) item->Setinit(info, row.unlock);
        // Named by item id, so scripts and tests can reach one cell by path.
        copy->SetName(row.resourceid);
        copy->SetActive(true);
    }
}

// The colour goes to the layer the doll holds as active; with no such layer the call does nothing.
// The text argument is ignored.
void UIAttire::SetUimodelColor(eng::Color color, const std::string& /*str*/) {
    UIModel* doll = uimodel.Get();
    eng::Image* layer = doll ? doll->active.Get() : nullptr;
    if (layer) layer->color = color;
}

void UIAttire::OntEvent(const Class_suit& suitClass) {
    UIModel* doll = uimodel.Get();
    if (!doll) return;
    for (const std::string* piece :
         {&suitClass.sort, &suitClass.hairfront, &suitClass.makeup, &suitClass.brow, &suitClass.eye,
          &suitClass.mouth, &suitClass.neck, &suitClass.bag, &suitClass.coat, &suitClass.dress, &suitClass.shirt,
          &suitClass.kilt, &suitClass.shoe, &suitClass.trousers, &suitClass.socks, &suitClass.hairbehind,
          &suitClass.wing})
        NameList.push_back(*piece);
    for (const std::string& id : NameList) {
        if (id == "0.0.0" || id == "0" || id.empty()) continue;
        const std::optional<int> slot = SlotOfItemId(id);
        if (!slot || *slot < 1 || *slot > 18) {
            eng::LogWarning("UIAttire: suit piece \"" + id + "\" names no slot");
            continue;
        }
        std::shared_ptr<eng::SpriteAtlas> atlas = Utility::SetAtlas2(*slot);
        std::shared_ptr<eng::Sprite> sprite = atlas ? atlas->GetSprite(id) : nullptr;
        if (!sprite) {
            eng::LogWarning("UIAttire: no worn picture for suit piece \"" + id + "\"");
            continue;
        }
        doll->SetModel(static_cast<ModelType>(*slot), sprite, true);
    }
    NameList.clear();
}

// Opens at most one promotion panel and moves the shared index on for the next call. The values 0,
// 1 and 2 are positions in jumpTipList, so they depend on its order. At a UILuckdraw entry with a
// locked prize, that panel opens and the index becomes 1. With no locked prize the same call tries
// UIDesire instead, which sets the index to 2 if it opens and leaves it at 1 if not. An index
// outside the list opens nothing.
void UIAttire::JumpUIOpen() {
    const std::vector<UIPanelType>& list = GameManager::jumpTipList;
    std::int32_t& index = GameManager::JumpTipUI;
    if (index < 0 || index >= static_cast<std::int32_t>(list.size())) return;
    UIPanelType entry = list[static_cast<std::size_t>(index)];
    if (entry == UIPanelType::UIWardrobe) {
        LoadPanel(UIPanelType::UIWardrobe, UICanvas());
        index = 0;
        return;
    }
    if (entry == UIPanelType::UILuckdraw) {
        index = 1;
        if (AnySpinPrizeLocked()) {
            LoadPanel(UIPanelType::UILuckdraw, UICanvas());
            return;
        }
        entry = UIPanelType::UIDesire;
    }
    // Once every wish part is owned the rotation rests here until the next start.
    if (entry == UIPanelType::UIDesire && AnyWishPartLocked()) {
        LoadPanel(UIPanelType::UIDesire, UICanvas());
        index = 2;
    }
}

// The result tells whether the capture was started, not whether photo and record were written:
// both happen later, in OnScreenCapture. itemdata has to be filled before that coroutine starts,
// as it takes the photo path from there.
bool UIAttire::SavePhone() {
    JumpUIOpen();
    UIModel* doll = uimodel.Get();
    if (!doll || !SetDataMessage(doll->gameObject())) {
        eng::LogError("UIAttire: no doll to save");
        return false;
    }
    return static_cast<bool>(StartCoroutine(OnScreenCapture()));
}

bool UIAttire::SetDataMessage(eng::SceneObject& obj) {
    UIModel* doll = obj.GetComponent<UIModel>();
    if (!doll) {
        eng::LogError("UIAttire: " + obj.Path() + " carries no doll");
        return false;
    }
    for (const ItemDataLayer& stored : kItemDataLayers) {
        std::string& text = itemdata.*stored.text;
        text.clear();
        const eng::Image* layer = doll->Layer(stored.type);
        // A shown layer without a picture draws a blank box: it is not worth keeping.
        if (!layer || !layer->gameObject().activeSelf() || !layer->sprite) continue;
        const std::string& name = layer->sprite->name;
        if (stored.type == ModelType::Dress && name.empty()) {
            if (diyPath.empty())
                eng::LogWarning("UIAttire: the dress has no name and no design path; it is not saved");
            else
                text = diyPath + "&" + WornAtlasOf(ModelType::Dress);
            continue;
        }
        text = name.substr(0, name.find('(')) + "&" + WornAtlasOf(stored.type);
    }
    auto tint = [doll](ModelType type) {
        const eng::Image* layer = doll->Layer(type);
        return layer ? eng::Vec3(layer->color.r, layer->color.g, layer->color.b) : eng::Vec3();
    };
    itemdata.afterHaircolor = tint(ModelType::AfterHair);
    itemdata.haircolor = tint(ModelType::BeforHair);

    if (!thiData.empty()) {
        const ItemData& edited = thiData.begin()->second;
        itemdata.path = edited.path;
        itemdata.name = edited.name;
        if (!InformationManager::PhotoFile(itemdata.path)) {
            // Its photo could not be rewritten in place: the doll keeps its key and name and
            // takes a new photo of its own.
            eng::LogWarning("UIAttire: saved doll " + thiData.begin()->first + " has a photo path that names no file");
            playerData.indexPhone = FreePhotoNumber();
            itemdata.path = PhotoPath(playerData.indexPhone);
        }
    } else {
        playerData.indexPhone = FreePhotoNumber();
        itemdata.path = PhotoPath(playerData.indexPhone);
        itemdata.name = std::to_string(playerData.indexPhone);
    }
    return true;
}

eng::Routine UIAttire::OnScreenCapture() {
    if (eng::Camera* load = LoadCamera.Get()) load->SetEnabled(true);
    // The photo is drawn after this frame has been drawn, so the screen never shows the
    // canvas on the photo camera.
    co_await eng::WaitForEndOfFrame();

    // The record keeps its path as saved; the photo is the file of that name here.
    if (const std::optional<std::string> file = InformationManager::PhotoFile(itemdata.path)) TakePhoto(*file);
    StoreRecord();

    if (eng::Camera* load = LoadCamera.Get()) load->SetEnabled(false);
    RemovePanel(UIPanelType::UIAttire);
    if (UIMain* main = GetPanel<UIMain>(UIPanelType::UIMain)) main->ToRefrsh();
}

// Draws the UI canvas through the photo camera into a transparent 1080x1920 target with only
// the doll showing, centred, and has it written as PNG in the background. Everything is put
// back at once.
bool UIAttire::TakePhoto(const std::string& file) {
    eng::SceneObject* canvasObject = UICanvas();
    eng::Canvas* canvas = canvasObject ? canvasObject->GetComponent<eng::Canvas>() : nullptr;
    eng::Camera* camera = AttCamera.Get();
    UIModel* doll = uimodel.Get();
    if (!canvas || !camera || !doll) {
        eng::LogError("UIAttire: no UI canvas, photo camera or doll; no photo at " + file);
        return false;
    }

    // This screen, the dialog and any promotion just opened share the canvas with the doll.
    eng::SceneObject& dollObject = doll->gameObject();
    eng::Transform& tf = dollObject.transform();
    const eng::Vec2 anchorMin = tf.anchorMin, anchorMax = tf.anchorMax, anchored = tf.anchoredPosition;
    const eng::CanvasShot shot{
        .canvas = canvasObject,
        .camera = camera,
        .width = kPhotoWidth,
        .height = kPhotoHeight,
        .keep = {&dollObject},
        .arrange =
            [&tf] {
                if (tf.anchorMin == tf.anchorMax) {
                    tf.anchorMin = tf.anchorMax = {0.5f, 0.5f};
                    tf.anchoredPosition = {0, 0};
                }
            },
        .restore =
            [&] {
                tf.anchorMin = anchorMin;
                tf.anchorMax = anchorMax;
                tf.anchoredPosition = anchored;
            },
    };
    // Encoded and written on a background thread, in one piece or not at all: an edited doll
    // keeps its old photo when the write fails, and the list shows the new one once it is whole.
    const std::string folder = InformationManager::PhonePatg();
    const eng::ShotResult result = eng::CaptureCanvasPng(shot, folder, file);
    if (result.fault == eng::ShotFault::NothingDrawn) {
        eng::LogError("UIAttire: the photo camera drew nothing; no photo at " + file);
        return false;
    }
    if (result.fault == eng::ShotFault::NoFolder) {
        eng::LogError("UIAttire: cannot make the photo folder " + folder + "; no photo at " + file);
        return false;
    }
    return true;
}

// The record goes in whether or not its photo was written: the doll is listed without one
// and can be edited back to a photo.
void UIAttire::StoreRecord() {
    PlayerData& data = playerData;
    // An edited doll goes back under the key it was loaded with, and the counter stays as it is. A
    // new doll raises the counter first: with indexPhone 4 its key is "5", its photo stays 4.png,
    // and the next doll starts its search at 5.
    if (!thiData.empty()) {
        data.ListData.Insert(thiData.begin()->first, itemdata);
    } else {
        data.indexPhone += 1;
        data.ListData.Insert(std::to_string(data.indexPhone), itemdata);
    }
    if (!UniversalSaveDataByBF(InformationManager::SavePath(), data))
        eng::LogError("UIAttire: the saved doll \"" + itemdata.name + "\" is kept only until the game closes");
}

void UIAttire::ClanePhoen() {
    JumpUIOpen();
    UIModel* doll = uimodel.Get();
    if (!doll) return;
    // The third child is the body: the doll stands in its underwear.
    const eng::SceneObject& dollObject = doll->gameObject();
    // The layers are switched off, not emptied. SetDataMessage skips inactive layers, so a save
    // after this stores no text for them.
    for (std::size_t i = 0; i < dollObject.ChildCount(); ++i) dollObject.GetChild(i)->SetActive(i == 2);
}

void UIAttire::EditorUImodel(const std::string& info) {
    // By file name, as the saved-doll list finds records: the data folder may have moved.
    const std::optional<std::string> photo = InformationManager::PhotoFile(info);
    const std::pair<std::string, ItemData>* found = nullptr;
    for (const auto& entry : playerData.ListData)
        if (photo && InformationManager::PhotoFile(entry.second.path) == photo) {
            found = &entry;
            break;
        }
    if (!found) {
        eng::Log("UIAttire: no saved doll has the photo " + info + "; a save makes a new doll");
        return;
    }
    UIModel* doll = uimodel.Get();
    if (!doll) {
        eng::LogError("UIAttire: no doll to load " + info + " onto");
        return;
    }
    thiData.Clear();
    thiData.Insert(found->first, found->second);
    const ItemData& record = thiData.begin()->second;
    for (const ItemDataLayer& stored : kItemDataLayers) {
        eng::Vec3 tint;
        if (stored.type == ModelType::AfterHair) tint = record.afterHaircolor;
        if (stored.type == ModelType::BeforHair) tint = record.haircolor;
        SetImage(doll->Layer(stored.type), record.*stored.text, tint);
    }
}

void UIAttire::SetImage(eng::Image* ima, const std::string& info, eng::Vec3 color) {
    if (!ima) return;
    if (info.empty()) {
        ima->gameObject().SetActive(false);
        return;
    }
    const std::size_t amp = info.find('&');
    const std::string first = info.substr(0, amp);
    const std::string second = amp == std::string::npos ? std::string() : info.substr(amp + 1);

    // A layer whose picture cannot be had stays worn but empty; its image draws nothing, where
    // a picture-less image would be a blank box over the doll.
    auto wornEmpty = [ima] {
        ima->gameObject().SetActive(true);
        ima->sprite = nullptr;
        ima->SetEnabled(false);
    };
    UIModel* doll = uimodel.Get();
    // A stored layer names its own slot's atlas and nothing else: the text comes from disk.
    std::optional<ModelType> slot;
    for (const ItemDataLayer& stored : kItemDataLayers)
        if (doll && doll->Layer(stored.type) == ima) slot = stored.type;
    if (!slot || second != WornAtlasOf(*slot)) {
        eng::LogWarning("UIAttire: the stored layer \"" + info + "\" is not of this layer's atlas; that layer stays empty");
        wornEmpty();
        return;
    }
    if (*slot == ModelType::Dress && IsDesignPath(first)) {
        const std::optional<std::string> file = DesignFile(first);
        std::shared_ptr<eng::Sprite> design = file ? ReadDesign(*file) : nullptr;
        if (!design) {
            eng::LogWarning("UIAttire: the DIY design " + first + " cannot be read; the dress stays off");
            ima->gameObject().SetActive(false);
            return;
        }
        ShowLayer(*ima, std::move(design));
        diyPath = *file;
        return;
    }

    std::shared_ptr<eng::Sprite> sprite;
    if (std::shared_ptr<eng::SpriteAtlas> atlas = eng::Resources::LoadAtlas(second)) sprite = atlas->GetSprite(first);
    if (!sprite) {
        eng::LogWarning("UIAttire: no picture \"" + first + "\" in \"" + second + "\"; that layer stays empty");
        wornEmpty();
        return;
    }
    ShowLayer(*ima, std::move(sprite));
    if (!(color == eng::Vec3())) ima->color = eng::Color{color.x, color.y, color.z, 1};
}

void UIAttire::DiySetImage(int index) {
    // The index counts from 0 and the files from 1, so index 0 reads 1.png. The path is kept in
    // diyPath because SetDataMessage needs it: the sprite's empty name says only that the dress is
    // a design, not which one.
    diyPath = InformationManager::DIYPatg() + "/" + std::to_string(index + 1) + ".png";
    std::shared_ptr<eng::Sprite> design = ReadDesign(diyPath);
    UIModel* doll = uimodel.Get();
    if (!design || !doll) {
        eng::LogWarning("UIAttire: the DIY design " + diyPath + " cannot be put on the doll");
        return;
    }
    doll->SetModel(ModelType::Dress, std::move(design), true);
}
