/*
 * Runs the main screen: wires its buttons, fills the palette and decides which prize buttons and
 * reward mark show. Init finds the widgets, InitStartAddEvent wires them and InitActive lists the
 * saved dolls. A tab goes through OnTab and the ad gate to SetBornItem, which empties the one
 * shared content list and refills it from an atlas or, for dressup, from the photo folder and the
 * player record. Photos still being written queue a single routine that lists the dolls again once
 * the writes are done.
 */
#include "dressing/UIMain.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

#include "core/AdGate.h"
#include "core/GameManager.h"
#include "core/InformationManager.h"
#include "core/PanelKit.h"
#include "dressing/UIMainBtn.h"
#include "dressing/UIMainSaveItem.h"
#include "dressing/UISaveTip.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/files/files.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "tables/TextIds.h"
#include "tables/achieveReward.h"
#include "tables/spin.h"
#include "tables/wish.h"

namespace {

// A saved doll's cell shows its photo at a quarter of the photo's 1080x1920.
constexpr int kCellWidth = 270, kCellHeight = 480;
// A photo is a 1080x1920 PNG of a few megabytes; anything far larger is not one of ours.
constexpr std::uint64_t kMaxPhotoBytes = 48ull << 20;

// Chest thresholds of the achievement points, chest 0 to 4.
constexpr std::array<int, 5> kChestPoints{250, 500, 1000, 3000, 4500};

// Removes every mark, not just the last: "cat(Clone)(Clone)" becomes "cat". Each pass shortens the
// name, so the loop ends.
std::string StripClone(std::string name) {
    constexpr std::string_view kClone = "(Clone)";
    for (std::size_t at; (at = name.find(kClone)) != std::string::npos;) name.erase(at, kClone.size());
    return name;
}

// The number of a photo file "<n>.png"; none for any other name.
std::optional<long> PhotoNumber(std::string_view name) {
    constexpr std::string_view kPng = ".png";
    // The <= turns away a bare ".png", which has no digits, and keeps the unsigned subtraction
    // from wrapping on shorter names.
    if (name.size() <= kPng.size() || name.substr(name.size() - kPng.size()) != kPng) return std::nullopt;
    const std::string_view digits = name.substr(0, name.size() - kPng.size());
    // Nine digits reach 999999999 at most, which fits even a 32-bit long, so the sum below cannot
    // overflow.
    if (digits.size() > 9) return std::nullopt;
    long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        // For "12.png" n goes 0, 1, 12. Leading zeros are accepted, so "07.png" is 7.
        n = n * 10 + (c - '0');
    }
    return n;
}

void SetGrid(eng::SceneObject* list, eng::Vec2 cell, eng::Vec2 spacing, int columns) {
    // A null list and a list without a grid end the same way: a warning, and the layout stays as
    // it was.
    auto* grid = list ? list->GetComponent<eng::GridLayoutGroup>() : nullptr;
    if (!grid) {
        eng::LogWarning("UIMain: the palette has no grid");
        return;
    }
    grid->cellSize = cell;
    grid->spacing = spacing;
    grid->constraint = eng::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = columns;
}

}  // namespace

UIMain::UIMain() {
    // Makes ThisInit reachable by name, because the bg button broadcasts "ThisInit" and does not
    // call the method.
    RegisterMethod("ThisInit", [this] { ThisInit(); });
}

// Takes the widgets that the template names as fields; Init finds the others by path. Renaming a
// field breaks the lookup here, renaming a child object breaks the one there.
void UIMain::Deserialize(const eng::TemplateFields& f) {
    audioOpen = f.SpriteRef("audioOpen");
    audioclose = f.SpriteRef("audioclose");
    pets = f.ComponentRef<eng::Toggle>("pets");
    backgrounf = f.ComponentRef<eng::Toggle>("backgrounf");
    specialeffects = f.ComponentRef<eng::Toggle>("specialeffects");
    prop = f.ComponentRef<eng::Toggle>("prop");
    chatbox = f.ComponentRef<eng::Toggle>("chatbox");
    itemBtn2 = f.ObjectRef("itemBtn2");
    saveItem = f.ObjectRef("saveItem");
    Wish = f.ComponentRef<eng::Button>("Wish");
    Turntable = f.ComponentRef<eng::Button>("Turntable");
    PK = f.ComponentRef<eng::Button>("PK");
    ButtonClean = f.ComponentRef<eng::Button>("ButtonClean");
    setting = f.ComponentRef<eng::Button>("setting");
    noAds = f.ComponentRef<eng::Button>("noAds");
    bg = f.ComponentRef<eng::Button>("bg");
    LeftBtn = f.ObjectRef("LeftBtn");
    hd = f.ComponentRef<eng::Image>("hd");
    wishText = f.ComponentRef<eng::Text>("wishText");
    zhuanpan = f.ComponentRef<eng::Text>("zhuanpan");
    WardrobeBtntext = f.ComponentRef<eng::Text>("WardrobeBtntext");
    pk = f.ComponentRef<eng::Text>("pk");
    phoneText = f.ComponentRef<eng::Text>("phoneText");
    CleanText = f.ComponentRef<eng::Text>("CleanText");
    audioText = f.ComponentRef<eng::Text>("audioText");
    deleText = f.ComponentRef<eng::Text>("deleText");
    achieveText = f.ComponentRef<eng::Text>("achieveText");
    setText = f.ComponentRef<eng::Text>("setText");
    noAdsText = f.ComponentRef<eng::Text>("noAdsText");
}

void UIMain::Init() {
    eng::SceneObject& root = gameObject();
    diy = PanelKit::FindWidget<eng::Button>(root, "btnGroup/diy", "UIMain");
    clean = PanelKit::FindWidget<eng::Button>(root, "btnGroup/clean", "UIMain");
    itemBtn = root.FindChild("di_bg/Scroll View/dress");
    content = root.FindChild("di_bg/Scroll View/Viewport/Content");
    dressup = PanelKit::FindWidget<eng::Toggle>(root, "di_bg/tag/Dressup", "UIMain");
    WardrobeBtn = PanelKit::FindWidget<eng::Button>(root, "WardrobeBtn", "UIMain");
    DisplayBoardBtn = PanelKit::FindWidget<eng::Button>(root, "PutAway", "UIMain");
    ShowBoardBtn = PanelKit::FindWidget<eng::Button>(root, "open", "UIMain");
    Photograph = PanelKit::FindWidget<eng::Button>(root, "btnGroup/photograph", "UIMain");
    Audio = PanelKit::FindWidget<eng::Button>(root, "btnGroup/audio", "UIMain");
    Delete = PanelKit::FindWidget<eng::Image>(root, "delete", "UIMain");
    DressUpUI = root.FindChild("di_bg");
    btnGroup = root.FindChild("btnGroup");
    Photobg = PanelKit::FindWidget<eng::Image>(root, "bg", "UIMain");
    effBG = PanelKit::FindWidget<eng::Image>(root, "bg/eff", "UIMain");
    achieve = PanelKit::FindWidget<eng::Button>(root, "btnGroup/achieve", "UIMain");
    // A missing palette part is logged but does not stop the screen: SetBornItem and LoadPhone
    // check the list and the prototypes again before using them.
    if (!itemBtn || !content || !DressUpUI || !btnGroup) eng::LogWarning("UIMain: " + root.Path() + " lacks its palette");
    if (eng::Image* del = Delete.Get()) deleteRest = del->transform().localPosition();

    // The effect shows once one is chosen.
    if (eng::Image* eff = effBG.Get(); eff && !eff->sprite) eff->SetEnabled(false);
    // itemBtn, itemBtn2 and saveItem are prototypes: they stay hidden, and each copy is switched
    // on after cloning. ShowBoardBtn starts hidden because the board starts out open.
    PanelKit::SetShown(itemBtn, false);
    PanelKit::SetShown(ShowBoardBtn, false);
    if (eng::SceneObject* o = itemBtn2.Get()) o->SetActive(false);
    if (eng::SceneObject* o = saveItem.Get()) o->SetActive(false);
}

void UIMain::InitStartAddEvent() {
    HD();
    // At start the icon shows the current state, audioOpen while music is on; from then on the
    // Audio listener swaps it.
    if (eng::Button* b = Audio.Get())
        if (eng::SceneObject* icon = b->gameObject().FindChild("Image"))
            if (auto* image = icon->GetComponent<eng::Image>()) image->sprite = playerData.music ? audioOpen : audioclose;
    WireButtons();

    // The button is shown only while some spin row names a resource that is still locked, so an
    // empty table hides it. After the first hit the || skips the check for the remaining rows.
    bool luckLeft = false;
    for (const auto& [id, row] : spin::list()) luckLeft = luckLeft || PanelKit::StillLocked(row.resourceid);
    PanelKit::SetShown(Turntable, luckLeft);
    bool wishLeft = false;
    for (const auto& [id, row] : wish::list()) wishLeft = wishLeft || PanelKit::StillLocked(row.part);
    PanelKit::SetShown(Wish, wishLeft);
}

void UIMain::RefrshUI() { ApplyLabels(); }

void UIMain::InitActive() {
    // The toggle is set first and the list filled by a direct call below, so the dolls are listed
    // whether or not the toggle reports a change.
    if (eng::Toggle* t = dressup.Get()) t->SetIsOn(true);
    ApplyLabels();
    SetBornItem(true, MainToggle::dressup);
}

void UIMain::ApplyLabels() {
    PanelKit::SetText(wishText, 15);
    PanelKit::SetText(zhuanpan, 33);
    PanelKit::SetText(WardrobeBtntext, 39);
    PanelKit::SetText(pk, 40);
    PanelKit::SetText(phoneText, 41);
    PanelKit::SetText(CleanText, 42);
    PanelKit::SetText(audioText, 43);
    PanelKit::SetText(deleText, 47);
    PanelKit::SetText(achieveText, 63);
    PanelKit::SetText(setText, 72);
    PanelKit::SetText(noAdsText, 110);
}

void UIMain::WireButtons() {
    // The listeners hold this Ref and ask it again at click time, so a click that arrives after
    // the screen is gone does nothing.
    eng::Ref<UIMain> self(this);
    // Most buttons play the click first; the music button plays it itself, and the
    // achievements, settings and ad-removal buttons play none.
    auto on = [](const eng::Ref<eng::Button>& button, bool click, std::function<void()> action) {
        if (eng::Button* b = button.Get())
            b->onClick.AddListener([click, action = std::move(action)] {
                if (click) PlayClick();
                action();
            });
    };
    // Builds the action of a button that only opens a panel. The type is copied into the inner
    // lambda, which outlives this method.
    auto open = [](UIPanelType type) { return [type] { LoadPanel(type, UICanvas()); }; };

    on(diy, true, open(UIPanelType::UIDIY));
    on(WardrobeBtn, true, open(UIPanelType::UIWardrobe));
    on(DisplayBoardBtn, true, [self] {
        if (UIMain* s = self.Get()) s->BoardActive(false);
    });
    on(ShowBoardBtn, true, [self] {
        if (UIMain* s = self.Get()) s->BoardActive(true);
    });
    on(Photograph, true, [self] {
        if (UIMain* s = self.Get()) s->StartCoroutine(s->ScreenCapture());
    });
    on(Audio, false, [self] {
        UIMain* s = self.Get();
        if (!s) return;
        // The icon of the state about to be entered; the click is heard only while music is on.
        if (eng::Button* b = s->Audio.Get())
            if (eng::SceneObject* icon = b->gameObject().FindChild("Image"))
                if (auto* image = icon->GetComponent<eng::Image>())
                    image->sprite = playerData.music ? s->audioclose : s->audioOpen;
        // Has to come before the switch below: turning music off is then still heard, while
        // turning it on is silent.
        PlayClick();
        // With no GameManager to do the switch, the flag is flipped here so that it matches the
        // new icon.
        if (GameManager* gm = GameManager::instance.Get())
            gm->StopAudio();
        else
            playerData.music = !playerData.music;
    });
    on(clean, true, [] {
        // Nothing is cleared at this point: the dialog receives the text and the value 1 and takes
        // over from there. If the panel does not load, the press has no further effect.
        eng::SceneObject* tip = LoadPanel(UIPanelType::UISaveTip, UICanvas());
        if (auto* dialog = tip ? tip->GetComponent<UISaveTip>() : nullptr)
            dialog->SetInfo(PanelKit::Text(kTextClear), 1);
    });
    on(bg, true, [self] {
        UIMain* s = self.Get();
        eng::Image* stage = Photobg.Get();
        // The effect image (bg/eff) is itself a child of the stage, so a count of 1 means nothing
        // else has been placed and no message is sent.
        if (s && stage && stage->gameObject().ChildCount() > 1) s->gameObject().BroadcastMessage("ThisInit");
    });
    on(ButtonClean, true, open(UIPanelType::UISignIn));
    on(Wish, true, open(UIPanelType::UIDesire));
    on(Turntable, true, open(UIPanelType::UILuckdraw));
    on(PK, true, open(UIPanelType::UIPK));
    on(achieve, false, open(UIPanelType::UIAchieve));
    on(setting, false, open(UIPanelType::UISetting));
    on(noAds, false, open(UIPanelType::UICleanAds));

    WireTab(dressup, MainToggle::dressup);
    WireTab(pets, MainToggle::pets);
    WireTab(backgrounf, MainToggle::backgrounf);
    WireTab(specialeffects, MainToggle::specialeffects);
    WireTab(prop, MainToggle::prop);
    WireTab(chatbox, MainToggle::chatbox);
}

void UIMain::WireTab(const eng::Ref<eng::Toggle>& toggle, MainToggle kind) {
    eng::Toggle* t = toggle.Get();
    if (!t) return;
    eng::Ref<UIMain> self(this);
    t->onValueChanged.AddListener([self, kind](bool isOn) {
        // The tab being left reports false; acting only on true fills the list once per switch.
        if (UIMain* s = self.Get(); s && isOn) s->OnTab(kind);
    });
}

void UIMain::OnTab(MainToggle kind) {
    PlayClick();
    eng::Ref<UIMain> self(this);
    // The list is filled in the callback, which may run some time after the click. The screen can
    // be gone by then, so it is looked up again through the Ref.
    AdGate::TabInterstitial(*this, [self, kind] {
        if (UIMain* s = self.Get()) s->SetBornItem(true, kind);
    });
}

// ShowBoardBtn takes the opposite value of everything else, so with the board put away there is
// still a button that brings it back.
void UIMain::BoardActive(bool isBool) {
    PanelKit::SetShown(btnGroup, isBool);
    PanelKit::SetShown(WardrobeBtn, isBool);
    PanelKit::SetShown(DressUpUI, isBool);
    PanelKit::SetShown(DisplayBoardBtn, isBool);
    PanelKit::SetShown(LeftBtn, isBool);
    PanelKit::SetShown(ShowBoardBtn, !isBool);
}

// Five columns: 5 * 195 + 4 * 20 = 1055 units across.
void UIMain::SetConteneInit_0() { SetGrid(content.Get(), {195, 272}, {20, 0}, 5); }
// Six columns of square cells: 6 * 165 + 5 * 15 = 1065 units, close to the width of the other
// layout.
void UIMain::SetContentInit_1() { SetGrid(content.Get(), {165, 165}, {15, 0}, 6); }

void UIMain::SetBornItem(bool isOn, MainToggle toggleType) {
    // Returns before the list is cleared, so a call with false leaves the current cells alone.
    if (!isOn) return;
    eng::SceneObject* list = content.Get();
    if (!list) return;
    // Cleared before the case is chosen, so Null leaves an empty list.
    PanelKit::ClearChildren(*list);
    switch (toggleType) {
        // The new-doll cell is added first and LoadPhone appends the saved dolls behind it. A
        // failed copy of that cell is logged and the dolls are still listed.
        case MainToggle::dressup: {
            SetConteneInit_0();
            eng::SceneObject* prototype = itemBtn.Get();
            eng::SceneObject* cell = prototype ? eng::Templates::Clone(*prototype, list) : nullptr;
            if (cell) {
                cell->SetActive(true);
                if (auto* btn = cell->GetComponent<UIMainBtn>()) btn->SetType(SendInfo(MainToggle::dressup, "openUI"));
            } else {
                eng::LogWarning("UIMain: the new-doll cell cannot be copied");
            }
            LoadPhone();
            break;
        }
        case MainToggle::pets:
            SetContentInit_1();
            // Pets alone leave out what is still locked; the other atlas tabs pass false and list
            // every sprite.
            FillFromAtlas("Atlas/Pets", MainToggle::pets, true);
            break;
        case MainToggle::backgrounf:
            SetConteneInit_0();
            FillFromAtlas("Atlas/Textutebg", MainToggle::backgrounf, false);
            break;
        case MainToggle::specialeffects:
            SetConteneInit_0();
            FillFromAtlas("Atlas/Effect", MainToggle::specialeffects, false);
            break;
        case MainToggle::prop:
            SetContentInit_1();
            FillFromAtlas("Atlas/Decorate", MainToggle::prop, false);
            break;
        case MainToggle::chatbox:
            SetContentInit_1();
            FillFromAtlas("Atlas/Chatbox", MainToggle::chatbox, false);
            break;
        case MainToggle::Null:
            break;
    }
}

// Appends one cell per sprite in atlas order. It does not clear the list, so SetBornItem has to do
// that first or the cells would pile up.
void UIMain::FillFromAtlas(const char* atlasPath, MainToggle kind, bool skipLocked) {
    eng::SceneObject* list = content.Get();
    eng::SceneObject* prototype = itemBtn2.Get();
    std::shared_ptr<eng::SpriteAtlas> atlas = eng::Resources::LoadAtlas(atlasPath);
    if (!list || !prototype || !atlas) {
        eng::LogWarning(std::string("UIMain: nothing to list from ") + atlasPath);
        return;
    }
    for (const std::shared_ptr<eng::Sprite>& sprite : atlas->sprites) {
        // The stripped name serves three times: for the lock check, as the cell's name and in the
        // SendInfo the button receives.
        const std::string name = StripClone(sprite->name);
        if (skipLocked && PanelKit::StillLocked(name)) continue;
        eng::SceneObject* cell = eng::Templates::Clone(*prototype, list);
        // Stops at the first failed copy, so the log gets one warning and not one per sprite.
        if (!cell) {
            eng::LogWarning("UIMain: the palette cell cannot be copied");
            return;
        }
        if (cell->ChildCount() > 0)
            if (auto* image = cell->GetChild(0)->GetComponent<eng::Image>()) image->sprite = sprite;
        // Named by sprite, so scripts and tests can reach one cell by path.
        cell->SetName(name);
        cell->SetActive(true);
        if (auto* btn = cell->GetComponent<UIMainBtn>()) btn->SetType(SendInfo(kind, name));
    }
}

// Lists the dolls in two passes: a cell for each photo file in the folder, then a cell without a
// photo for each record whose file the first pass did not show. The paths in `listed` link the two
// and keep a doll from getting two cells.
void UIMain::LoadPhone() {
    const std::string folder = InformationManager::PhonePatg();
    eng::SceneObject* list = content.Get();
    eng::SceneObject* prototype = saveItem.Get();
    if (!list || !prototype) return;

    auto addCell = [&](const std::string& path, const std::string& name) -> UIMainSaveItem* {
        eng::SceneObject* cell = eng::Templates::Clone(*prototype, list);
        if (!cell) {
            eng::LogWarning("UIMain: the saved-doll cell cannot be copied");
            return nullptr;
        }
        cell->SetName(name);
        cell->SetActive(true);
        auto* item = cell->GetComponent<UIMainSaveItem>();
        if (item) item->SetInfo(path);
        return item;
    };

    std::vector<std::string> listed;
    // When the folder cannot be listed this pass is skipped and the records below still get their
    // cells.
    if (std::optional<std::vector<std::string>> names = eng::Files::List(folder)) {
        // Photos are numbered: 2.png comes before 10.png.
        std::stable_sort(names->begin(), names->end(), [](const std::string& a, const std::string& b) {
            // Numbered photos come first, by number. Two other names compare as equal, and the
            // stable sort keeps them in the order List gave: 10.png, a.png, 2.png becomes 2.png,
            // 10.png, a.png.
            const std::optional<long> na = PhotoNumber(a), nb = PhotoNumber(b);
            if (na && nb) return *na < *nb;
            return na.has_value() && !nb.has_value();
        });
        for (const std::string& name : *names) {
            const std::string path = folder + "/" + name;
            // A write cut short leaves its temporary file: no doll of its own.
            if (eng::Files::IsTemporary(name) || !eng::Files::IsFile(path)) continue;
            // An edited doll shows its old photo until the new one is in place.
            if (eng::Files::WritePending(path)) RelistWhenWritten();
            const std::optional<std::uint64_t> size = eng::Files::Size(path);
            // The limit is 48 * 1048576 = 50331648 bytes, and a file of exactly that size still
            // passes. An unknown size does not count as too big; the decoder then accepts or
            // refuses the file.
            const bool tooBig = size && *size > kMaxPhotoBytes;
            if (tooBig) eng::LogWarning("UIMain: " + path + " is too large for a photo");
            // Cells show a small copy, decoded off the main thread once per photo file: a
            // long list would otherwise stall every rebuild.
            std::shared_ptr<eng::Texture> texture =
                tooBig ? nullptr : eng::Resources::LoadPngFileScaled(path, kCellWidth, kCellHeight, true);
            if (!texture) eng::LogWarning("UIMain: " + path + " is no photo; its cell shows none");
            UIMainSaveItem* item = addCell(path, name);
            if (!item) return;
            // Remembered before the texture is checked: a doll whose photo cannot be decoded
            // already has its cell and must not get another from the record pass.
            listed.push_back(item->itemString);
            if (!texture) continue;
            // The whole picture, whatever size the file turned out to be.
            auto sprite = std::make_shared<eng::Sprite>();
            sprite->name = name;
            sprite->texture = texture;
            sprite->w = texture->width;
            sprite->h = texture->height;
            sprite->sourceSize = {static_cast<float>(texture->width), static_cast<float>(texture->height)};
            item->SetPhoto(sprite);
        }
    }

    // A doll whose photo has gone still gets a cell, so it can be edited back to a photo,
    // renamed or deleted instead of hiding in the record for ever.
    for (const auto& [key, record] : playerData.ListData) {
        const std::optional<std::string> file = InformationManager::PhotoFile(record.path);
        if (!file) {
            eng::LogWarning("UIMain: saved doll " + key + " has a photo path that names no file");
            continue;
        }
        // Skips the dolls shown by the first pass. As each new path is added below, two records
        // that share a file get a single cell.
        if (std::find(listed.begin(), listed.end(), *file) != listed.end()) continue;
        // The photo is on its way, so no empty cell is made; the relisting will find the file in
        // the folder.
        if (eng::Files::WritePending(*file)) {
            RelistWhenWritten();
            continue;
        }
        listed.push_back(*file);
        // Named by the record's key because there is no file to name it after. SetPhoto is not
        // called, so the cell keeps the prototype's picture.
        addCell(*file, "record " + key);
    }
}

// An unreadable file and an empty one both come back as an empty vector; only the first is logged.
std::vector<std::uint8_t> UIMain::getImageByte(const std::string& imagePath) {
    std::optional<std::vector<std::uint8_t>> bytes = eng::Files::ReadBytes(imagePath);
    if (!bytes) {
        eng::LogWarning("UIMain: cannot read " + imagePath);
        return {};
    }
    // A dereferenced optional is an lvalue, so without the move the whole buffer would be copied.
    return std::move(*bytes);
}

void UIMain::RelistWhenWritten() {
    // One waiting routine serves every pending photo: a pass that meets five of them starts it
    // once.
    if (relistQueued_) return;
    // The flag records whether the routine really started, so a refused start leaves the next call
    // free to try again.
    relistQueued_ = static_cast<bool>(StartCoroutine(RelistAfterWrites()));
}

eng::Routine UIMain::RelistAfterWrites() {
    // Waits until no write is pending at all, not just the one that queued this, so that one
    // rebuild covers them all.
    co_await eng::WaitUntil([] { return !eng::Files::WritesPending(); });
    // Cleared before the rebuild: SetBornItem leads back to LoadPhone, which may meet a new write
    // and must be able to queue again.
    relistQueued_ = false;
    // Another tab's cells must not be replaced by dolls; switching back to dressup lists them
    // afresh anyway.
    if (eng::Toggle* t = dressup.Get(); t && t->isOn()) SetBornItem(true, MainToggle::dressup);
}

eng::Routine UIMain::ScreenCapture() { co_await eng::WaitForEndOfFrame(); }

// Decides whether `hd` shows. The achievement points are held against the first unclaimed chest;
// only if that gives nothing is the current level of each achievement category checked.
void UIMain::HD() {
    PlayerData& data = playerData;
    bool show = false;
    // With chests 0 and 1 claimed and 1200 points, the loop stops at chest 2 and 1200 >= 1000
    // shows the mark. With all five claimed, show stays false.
    for (std::size_t i = 0; i < kChestPoints.size(); ++i) {
        if (data.achieveRewardList[i] != 0) continue;
        // Only the first unclaimed chest counts.
        show = data.achieveIndex >= kChestPoints[i];
        break;
    }

    // The id lists are members, filled on the first call that finds them all empty and reused
    // later. achieveList holds positions in them, so the order of the table's rows is the order of
    // the levels.
    std::array<std::vector<int>*, 5> lists{&idList, &idList1, &idList2, &idList3, &idList4};
    if (std::all_of(lists.begin(), lists.end(), [](const std::vector<int>* l) { return l->empty(); }))
        for (const auto& [id, row] : achieveReward::list()) {
            // The category is the id without its last four digits: 30002 / 10000 = 3 goes to
            // lists[2], which is idList2. Ids below 10000 or from 60000 up are left out.
            const int category = static_cast<int>(id / 10000);
            if (category >= 1 && category <= 5) lists[category - 1]->push_back(static_cast<int>(id));
        }

    if (!show) {
        int suitsDone = 0;
        // The comparison adds 1 for a suit in state 3 and 0 for any other.
        for (const auto& [suit, state] : data.suitList) suitsDone += state == 3;
        // The order has to match `lists`: counters[c] is the progress that the targets in lists[c]
        // are compared with.
        const std::array<int, 5> counters{suitsDone, data.luukDrawCount, data.pkWinCount, data.wishallCount,
                                          data.finishZB};
        for (std::size_t c = 0; c < lists.size() && !show; ++c) {
            const int level = data.achieveList[c];
            // A level at or past the end of its list has no row left to reach, so that category
            // adds nothing.
            if (level < 0 || level >= static_cast<int>(lists[c]->size())) continue;
            const Class_achieveReward* row = achieveReward::list().Find((*lists[c])[static_cast<std::size_t>(level)]);
            // At level 2 of the first category the row is the one for idList[2]; with a target of
            // 10 and 12 finished suits the mark shows, and !show ends the loop.
            show = row && row->target <= counters[c];
        }
    }
    PanelKit::SetShown(hd, show);
}

// Goes back to the doll list from whichever tab is on, and rebuilds it even when dressup was
// already selected.
void UIMain::ToRefrsh() {
    if (eng::Toggle* t = dressup.Get()) t->SetIsOn(true);
    SetBornItem(true, MainToggle::dressup);
}

// This and CloseLuck hide their button without asking the tables; the check for prizes that are
// left runs in InitStartAddEvent.
void UIMain::CloseWish() { PanelKit::SetShown(Wish, false); }
void UIMain::CloseLuck() { PanelKit::SetShown(Turntable, false); }

void UIMain::Clean() {
    if (eng::Image* stage = Photobg.Get()) PanelKit::ClearChildren(stage->gameObject(), 1);
    // Reset even when there is no stage to clear.
    countNumber = 0;
}

void UIMain::PlayClick() { PanelKit::PlayClick(); }
void UIMain::PlayChange() { PanelKit::PlayChange(); }

UIMain* UIMain::Screen() { return GetPanel<UIMain>(UIPanelType::UIMain); }
