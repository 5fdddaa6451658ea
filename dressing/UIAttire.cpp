#include "dressing/UIAttire.h"

#include <charconv>
#include <string_view>

#include "core/GameManager.h"
#include "core/Utility.h"
#include "dressing/UIAttireShowItem.h"
#include "dressing/UIModel.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "sdk/BrenloApp.h"
#include "tables/SlotTables.h"
#include "tables/spin.h"
#include "tables/suit.h"
#include "tables/wish.h"

namespace {

constexpr float kListDelay = 0.2f;

constexpr int kTextSave = 44;
constexpr int kTextEmpty = 42;
constexpr int kTextMusic = 43;
constexpr int kTextCloset = 39;
constexpr int kTextDiy = 92;
constexpr int kTextLeave = 53;
constexpr int kTextClear = 1;
constexpr int kTextSaveDoll = 3;

// The ModelType of a member name, "Null" and "Pet" included.
std::optional<ModelType> ModelTypeFromName(std::string_view name) {
    if (name == "Null") return ModelType::Null;
    if (name == "Pet") return ModelType::Pet;
    for (int v = 1; v <= 18; ++v)
        if (name == SlotName(v)) return static_cast<ModelType>(v);
    return std::nullopt;
}

bool AnyLocked(const std::string& id) {
    const std::string* state = UIBase::playerData.UnLock.Find(id);
    return state && *state != "false";
}

bool AnySpinPrizeLocked() {
    for (const auto& [id, row] : spin::list())
        if (AnyLocked(row.resourceid)) return true;
    return false;
}

bool AnyWishPartLocked() {
    for (const auto& [id, row] : wish::list())
        if (AnyLocked(row.part)) return true;
    return false;
}

template <class T>
T* FindWidget(eng::SceneObject& root, const char* path) {
    eng::SceneObject* o = root.FindChild(path);
    T* widget = o ? o->GetComponent<T>() : nullptr;
    if (!widget) eng::LogWarning(std::string("UIAttire: no widget at ") + path);
    return widget;
}

void SetText(const eng::Ref<eng::Text>& text, int id) {
    if (eng::Text* t = text.Get()) t->text = Utility::GetLanguage(id, UIBase::playerData.currLanague);
}

// The slot of a suit piece: the first field of a two-field id, the second otherwise.
std::optional<int> SlotOfId(const std::string& id) {
    std::vector<std::string_view> fields;
    std::string_view rest = id;
    for (;;) {
        const std::size_t dot = rest.find('.');
        fields.push_back(rest.substr(0, dot));
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    const std::string_view slot = fields.size() < 3 ? fields[0] : fields[1];
    int value = 0;
    auto [end, ec] = std::from_chars(slot.data(), slot.data() + slot.size(), value);
    if (slot.empty() || ec != std::errc() || end != slot.data() + slot.size()) return std::nullopt;
    return value;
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
    uimodel = FindWidget<UIModel>(root, "BG/UIModel");
    colorbg = root.FindChild("BG/colorbg");
    if (!content || !btnItem || !colorbg) eng::LogWarning("UIAttire: " + root.Path() + " lacks the list or colour bar");

    toBack = FindWidget<eng::Button>(root, "BG/topLeft/toBack");
    toSave = FindWidget<eng::Button>(root, "BG/topRight/Button");
    toResh = FindWidget<eng::Button>(root, "BG/topRight/Button (1)");
    toMusic = FindWidget<eng::Button>(root, "BG/topRight/Button (2)");
    toWardrobe = FindWidget<eng::Button>(root, "BG/topRight/Button (3)");
    diy = FindWidget<eng::Button>(root, "BG/topRight/diy");
    baocun = FindWidget<eng::Text>(root, "BG/topRight/Button/Image/Text");
    chongzhi = FindWidget<eng::Text>(root, "BG/topRight/Button (1)/Image/Text");
    shengyin = FindWidget<eng::Text>(root, "BG/topRight/Button (2)/Image/Text");
    yigui = FindWidget<eng::Text>(root, "BG/topRight/Button (3)/Image/Text");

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
            if (UIAttire* screen = self.Get()) screen->OpenSaveTip(kTextLeave, 4);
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
    SetText(baocun, kTextSave);
    SetText(chongzhi, kTextEmpty);
    SetText(shengyin, kTextMusic);
    SetText(yigui, kTextCloset);
    SetText(diyText, kTextDiy);
}

void UIAttire::SetMusicIcon(bool musicOn) {
    eng::Button* button = toMusic.Get();
    eng::SceneObject* iconObject = button ? button->gameObject().FindChild("Image") : nullptr;
    eng::Image* icon = iconObject ? iconObject->GetComponent<eng::Image>() : nullptr;
    if (!icon) return;
    const auto& sprite = musicOn ? audioOpen : audioCLose;
    if (sprite) icon->sprite = sprite;
}

void UIAttire::OpenSaveTip(int textId, int kind) {
    // The confirm dialog takes the message and kind once its panel is packed.
    eng::Log("UIAttire: confirm " + std::to_string(kind) + ": " +
             Utility::GetLanguage(textId, playerData.currLanague));
    LoadPanel(UIPanelType::UISaveTip, UICanvas());
}

void UIAttire::PlayClick() {
    if (GameManager* gm = GameManager::instance.Get()) gm->addBtnMusic(gm->Trf, gm->btn);
}

void UIAttire::PlayChange() {
    if (GameManager* gm = GameManager::instance.Get()) gm->addBtnMusic(gm->Trf, gm->huanzhuang);
}

void UIAttire::ReceiveToChildren(const std::string& name) { StartCoroutine(BornItem(name)); }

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
    // Hidden at once so this frame's layout and draw see only the new list.
    std::vector<eng::SceneObject*> old;
    for (const auto& child : list->children()) old.push_back(child.get());
    for (eng::SceneObject* child : old) {
        child->SetActive(false);
        eng::engine().Destroy(child);
    }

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
        const std::optional<int> slot = SlotOfId(id);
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
