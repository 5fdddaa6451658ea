/*
 * Runs the PK lobby: the board of ten ranks, the doll wearing an outfit from it, the honour
 * rewards and the limited attempts. Init finds the widgets and fills the rows from the cached or
 * packed board; InitActive then refreshes the attempts and requests the live board, whose answer
 * replaces the rows, the cache file and the doll's outfit. Attempts rest on three fields of the
 * player record, PKRemain, PKCountDownTime and EndTime, which SpendAttempt and CatchUpAttempts
 * must keep in agreement. The reward toggles, the thresholds in intList and the rows of VSAwards
 * are matched by position.
 */
#include "battle/UIPK.h"

#include <algorithm>
#include <cmath>

#include "battle/PKKit.h"
#include "battle/PKRewardHook.h"
#include "battle/UIPkItemInfo.h"
#include "battle/UISettingName.h"
#include "core/PanelKit.h"
#include "core/UIModel.h"
#include "core/Utility.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/files/files.h"
#include "platform/http/json_fields.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "server/Network.h"
#include "tables/SlotTables.h"
#include "tables/TextIds.h"
#include "tables/VSAwards.h"

namespace {

constexpr int kAttempts = 5;
// Each spent attempt adds this many seconds of waiting, so a full refill from zero takes 5 * 600 =
// 3000 s.
constexpr std::int64_t kAttemptSeconds = 600;
constexpr int kBoardKind = 18889;
constexpr int kBoardRequestRows = 100;
// Bounds both the rows on screen and the rows cached, however many the answer holds.
constexpr std::size_t kRows = 10;

std::string CacheFolder() { return eng::Device::PersistentDataPath() + "/Rank/Data"; }
std::string CacheFile() { return CacheFolder() + "/da.json"; }

}  // namespace

void UIPK::Deserialize(const eng::TemplateFields& fields) {
    headList = PanelKit::SpriteList(fields, "headList", gameObject());
    arrToggle.clear();
    // An entry without an object or a toggle stays in the list as null, because the position of a
    // toggle selects its threshold and its award.
    for (eng::SceneObject* o : fields.ObjectRefList("arrToggle"))
        arrToggle.emplace_back(o ? o->GetComponent<eng::Toggle>() : nullptr);
    afterGet = fields.SpriteRef("afterGet");
    rankItem = fields.ObjectRef("rankItem");
    ads = fields.ComponentRef<eng::Image>("ads");
}

void UIPK::Init() {
    eng::SceneObject& root = gameObject();
    close = PanelKit::FindWidget<eng::Button>(root, "bg/close", "UIPK");
    jindu = PanelKit::FindWidget<eng::Slider>(root, "bg/socreEmpty/Slider", "UIPK");
    go = PanelKit::FindWidget<eng::Button>(root, "bg/socreEmpty/go", "UIPK");
    title = PanelKit::FindWidget<eng::Text>(root, "bg/title/Text", "UIPK");
    tiaozhan = PanelKit::FindWidget<eng::Text>(root, "bg/socreEmpty/go/Text", "UIPK");
    rongyu = PanelKit::FindWidget<eng::Text>(root, "bg/socreEmpty/Tips/Text", "UIPK");
    content = root.FindChild("bg/rank/Scroll View/Viewport/Content");
    IntroduceBtn = PanelKit::FindWidget<eng::Button>(root, "bg/socreEmpty/IntroduceBtn", "UIPK");
    showUIModel = PanelKit::FindWidget<UIModel>(root, "bg/UIModel", "UIPK");
    selfImageHead = PanelKit::FindWidget<eng::Image>(root, "bg/info/kuang", "UIPK");
    myList = PanelKit::FindWidget<eng::Text>(root, "bg/info/thelist", "UIPK");
    _listRank = PanelKit::FindWidget<eng::Text>(root, "bg/info/paiming", "UIPK");
    rank = PanelKit::FindWidget<eng::Text>(root, "bg/info/rank", "UIPK");
    pkCountText = PanelKit::FindWidget<eng::Text>(root, "bg/socreEmpty/Time", "UIPK");
    // A wrong count is only logged; the loops over the toggles stop at the shorter of the two
    // lists.
    if (arrToggle.size() != intList.size())
        eng::LogWarning("UIPK: " + std::to_string(arrToggle.size()) + " reward toggles, expected 5");

    MarkRewards();
    // Must come before MakeRows, which fills the new rows from arrPlayerAiDate.
    ReadBoardCache();
    MakeRows();
}

void UIPK::InitStartAddEvent() {
    // The listeners hold a Ref instead of a bare this and test it on every call, so a click does
    // nothing once the Ref gives null.
    eng::Ref<UIPK> self(this);
    if (eng::Button* b = IntroduceBtn.Get()) b->onClick.AddListener([] { LoadPanel(UIPanelType::UIRankIntroduce); });
    if (eng::Button* b = close.Get())
        b->onClick.AddListener([self] {
            if (UIPK* lobby = self.Get()) lobby->CloseLobby();
        });
    if (eng::Button* b = go.Get())
        b->onClick.AddListener([self] {
            if (UIPK* lobby = self.Get()) lobby->Challenge();
        });
    if (eng::Image* head = selfImageHead.Get()) {
        if (auto* b = head->gameObject().GetComponent<eng::Button>())
            b->onClick.AddListener([] { LoadPanel(UIPanelType::UISettingName); });
        else
            eng::LogWarning("UIPK: the head icon has no button");
    }
    for (std::size_t i = 0; i < arrToggle.size() && i < intList.size(); ++i) {
        eng::Toggle* t = arrToggle[i].Get();
        if (!t) continue;
        eng::Ref<eng::Toggle> tog(t);
        // The index i is copied into the listener, which ties this toggle to its own threshold
        // after the loop has moved on.
        t->onValueChanged.AddListener([self, tog, i](bool) {
            PanelKit::PlayClick();
            if (UIPK* lobby = self.Get()) lobby->ToggleEvent(static_cast<int>(i), tog.Get());
        });
    }
}

void UIPK::RefrshUI() {
    PanelKit::SetText(title, kTextPK);
    PanelKit::SetText(tiaozhan, kTextChallenge);
}

void UIPK::InitActive() {
    gameObject().SetAsLastSibling();
    ApplyTexts();
    // Runs on every activation, because attempts may have come back by the clock since the record
    // was last updated.
    CatchUpAttempts();
    eng::Ref<UIPK> self(this);
    // The answer comes through a callback, and until then the rows show what Init gave them or an
    // earlier answer. The Ref is tested there because the panel may be gone by that time.
    BrenloFW::Network::instance.GetPM(
        kBoardKind, "", "",
        [self](bool ok, const eng::Json& reply) {
            if (UIPK* lobby = self.Get()) lobby->OnBoard(ok, reply);
        },
        false, kBoardRequestRows, 0);
    SetselfImageHeadsprite();
}

void UIPK::Update() {
    const PlayerData& data = playerData;
    const std::int64_t T = std::max<std::int64_t>(0, data.PKCountDownTime);
    miao = static_cast<float>(T % 60);
    // Minutes modulo 10 are enough because one attempt takes ten minutes. With T = 1300, miao is
    // 40 and f is 21 mod 10 = 1, so the bracket reads "(01:40)": 100 s to the next attempt, with
    // two more full waits behind it.
    f = std::fmod(std::floor(static_cast<float>(T) / 60.0f), 10.0f);
    const int seconds = static_cast<int>(miao);
    s = (seconds < 10 ? "0" : "") + std::to_string(seconds);
    // The bracket is the time until the next attempt returns, not until all are back.
    std::string text = PanelKit::Text(kTextRemain) + ":" + std::to_string(data.PKRemain);
    // Both parts are zero at T = 0 and at each exact multiple of 600, and the bracket is then left
    // out.
    if (f != 0 || miao != 0) text += "(0" + std::to_string(static_cast<int>(f)) + ":" + s + ")";
    PanelKit::SetText(pkCountText, text);
    if (eng::Image* badge = ads.Get()) badge->gameObject().SetActive(data.PKRemain <= 0);
}

void UIPK::ApplyTexts() {
    RefrshUI();
    const std::string honour = std::to_string(playerData.PkScore);
    PanelKit::SetText(rank, honour);
    PanelKit::SetText(rongyu, honour);
    if (eng::Slider* slider = jindu.Get()) slider->SetValue(static_cast<float>(playerData.PkScore));
}

void UIPK::CatchUpAttempts() {
    PlayerData& data = playerData;
    // With all five attempts in hand there is nothing to restore, and the time fields stay as they
    // are.
    if (data.PKRemain > kAttempts - 1) return;
    const std::int64_t now = Utility::Interface.GetTime();
    if (now < data.EndTime) {
        // A clock set back (or a bad record) could put the end far away: never more than a
        // full refill of waiting.
        if (data.EndTime - now > kAttempts * kAttemptSeconds) {
            eng::LogWarning("UIPK: attempts end " + std::to_string(data.EndTime - now) + " s away; capped");
            data.EndTime = now + kAttempts * kAttemptSeconds;
        }
        data.PKCountDownTime = data.EndTime - now;
        // Each wait that has begun but not ended still holds back one attempt, hence the ceil.
        // With 1300 s to go, 1300 / 600 rounds up to 3 and 5 - 3 leaves 2 attempts. The cap above
        // keeps the wait within 1 to 3000 s, so the result stays within 0 to 4.
        data.PKRemain =
            kAttempts -
            static_cast<int>(std::ceil(static_cast<float>(data.PKCountDownTime) / static_cast<float>(kAttemptSeconds)));
    } else {
        // The end has passed, so all attempts are back and the wait is cleared; SpendAttempt adds
        // to PKCountDownTime and would otherwise build on an old value.
        data.EndTime = 0;
        data.PKRemain = kAttempts;
        data.PKCountDownTime = 0;
    }
}

void UIPK::MarkRewards() {
    std::size_t i = 0;
    for (const auto& [id, row] : VSAwards::list()) {
        if (i >= arrToggle.size() || i >= intList.size()) break;
        eng::Toggle* tog = arrToggle[i].Get();
        const std::string* state = playerData.UnLock.Find(VSAwardItemId(row.award));
        if (tog && state) {
            // "false" in the lock map means the reward is already owned: its toggle is ticked and
            // can't be used again. A reward still locked but within the player's honour only gets
            // the afterGet background and stays clickable.
            if (*state == "false") {
                tog->SetIsOn(true);
                tog->interactable = false;
                PanelKit::SetChildActive(&tog->gameObject(), "Image", true);
            } else if (playerData.PkScore >= intList[i]) {
                eng::SceneObject* bg = tog->gameObject().FindChild("Background");
                if (auto* image = bg ? bg->GetComponent<eng::Image>() : nullptr) image->sprite = afterGet;
            }
        }
        // Advances even when the toggle or the lock entry is missing, so later awards keep their
        // own toggle and threshold.
        ++i;
    }
}

void UIPK::ReadBoardCache() {
    // Clearing the live rows makes SetShowImage(int) read the cached board until a new answer
    // arrives.
    rankDatas.reset();
    arrPlayerAiDate.reset();
    if (eng::Files::Exists(CacheFile())) {
        if (std::optional<std::string> text = eng::Files::ReadText(CacheFile()))
            arrPlayerAiDate = ReadPlayerAiDateList(*text);
        if (!arrPlayerAiDate)
            eng::LogWarning("UIPK: unreadable board cache " + CacheFile() + "; using the packed board");
    }
    // Reached both when the file is absent and when it can't be read. A valid file with an empty
    // board does not fall back to the packed one.
    if (!arrPlayerAiDate)
        if (std::optional<std::string> packed = eng::Resources::LoadText("Data/da"))
            arrPlayerAiDate = ReadPlayerAiDateList(*packed);
}

void UIPK::MakeRows() {
    eng::SceneObject* list = content.Get();
    eng::SceneObject* prototype = rankItem.Get();
    if (!list || !prototype) {
        eng::LogWarning("UIPK: no board list or row template; the board stays empty");
        return;
    }
    for (std::size_t index = 0; index < kRows; ++index) {
        eng::SceneObject* row = eng::Templates::Clone(*prototype, list);
        auto* info = row ? row->GetComponent<UIPkItemInfo>() : nullptr;
        if (!info) {
            eng::LogWarning("UIPK: the row template cannot be copied or has no UIPkItemInfo");
            // The half-made copy is destroyed before giving up, so no unfilled row stays in the
            // list; rows made earlier remain.
            if (row) eng::engine().Destroy(row);
            return;
        }
        row->SetName(std::to_string(index + 1));
        row->SetActive(true);
        itemList.emplace_back(info);
        const PlayerAiDate* cached =
            arrPlayerAiDate && index < arrPlayerAiDate->size() ? &(*arrPlayerAiDate)[index] : nullptr;
        // A rank nobody holds yet still shows its number and medal.
        info->SetInfo(static_cast<int>(index), cached);
    }
}

void UIPK::SetselfImageHeadsprite() {
    eng::Image* head = selfImageHead.Get();
    if (!head) return;
    const int id = playerData.playerHeadid;
    // An empty entry in headList is treated like an id out of range. If the first icon is empty
    // too, the picture stays unchanged.
    if (id >= 0 && static_cast<std::size_t>(id) < headList.size() && headList[static_cast<std::size_t>(id)]) {
        head->sprite = headList[static_cast<std::size_t>(id)];
        return;
    }
    eng::LogWarning("UIPK: no head icon " + std::to_string(id) + "; showing the first");
    if (!headList.empty() && headList.front()) head->sprite = headList.front();
}

void UIPK::ToggleEvent(int i, eng::Toggle* tog) {
    if (!tog || i < 0 || static_cast<std::size_t>(i) >= intList.size()) return;
    if (playerData.PkScore < intList[static_cast<std::size_t>(i)]) {
        // The click has already changed the toggle, so it is set back when the honour is too low.
        tog->SetIsOn(false);
        return;
    }
    tog->SetIsOn(true);
    tog->interactable = false;
    PanelKit::SetChildActive(&tog->gameObject(), "Image", true);
    // Award ids start at 1 while toggles count from 0: the third toggle has i = 2 and takes award
    // 3.
    const Class_VSAwards* row = VSAwards::list().Find(i + 1);
    if (!row) {
        eng::LogWarning("UIPK: no honour award " + std::to_string(i + 1));
        return;
    }
    const std::string key = VSAwardItemId(row->award);
    // Only an existing lock entry is changed; an absent one already counts as owned.
    if (std::string* state = playerData.UnLock.Find(key)) *state = "false";
    PKRewardHook::Show(key);
    PanelKit::SaveRecord();
}

bool UIPK::SpendAttempt() {
    PlayerData& data = playerData;
    if (data.PKRemain <= 0) {
        eng::Log("UIPK: no attempt left");
        return false;
    }
    data.PKRemain -= 1;
    // The new wait is queued behind those still running. Two attempts spent at once from a full
    // set give 1200 s and 3 left, which is also what CatchUpAttempts computes: 5 - 1200 / 600.
    data.PKCountDownTime += kAttemptSeconds;
    data.EndTime = Utility::Interface.GetTime() + data.PKCountDownTime;
    return true;
}

void UIPK::Challenge() {
    // The attempt is spent before any panel opens, and without one the click has no sound and no
    // effect.
    if (!SpendAttempt()) return;
    PanelKit::PlayClick();
    eng::Prefs& prefs = eng::Prefs::Shared();
    if (prefs.GetString("FirstOpenPk").empty()) {
        prefs.SetString("FirstOpenPk", "1");
        LoadPanel(UIPanelType::UISettingName);
        // The panel must be loaded before it can be fetched. This path is taken only until
        // "FirstOpenPk" is stored; later challenges go straight to matching.
        if (auto* profile = GetPanel<UISettingName>(UIPanelType::UISettingName)) profile->AddCallBack("true");
    } else {
        LoadPanel(UIPanelType::UIMatchopponent);
    }
    // Saved on both paths, so the spent attempt and its end time are in the record.
    PanelKit::SaveRecord();
}

void UIPK::CloseLobby() {
    PanelKit::PlayClick();
    RemovePanel(UIPanelType::UIPK);
    // The wardrobe is shown again only if its panel object exists; it is not loaded here.
    if (GetPanelObject(UIPanelType::UIWardrobe)) ActivePanel(UIPanelType::UIWardrobe, true);
}

void UIPK::OnBoard(bool ok, const eng::Json& reply) {
    if (!ok) {
        // A failed request leaves the rows, the doll and the cache as they were.
        eng::Log("UIPK: board request failed: " + reply.dump());
        return;
    }
    auto list = reply.is_object() ? reply.find("list") : reply.end();
    if (!reply.is_object() || list == reply.end() || !list->is_array()) {
        eng::Log("UIPK: board answer without a list");
        if (UIModel* doll = showUIModel.Get()) doll->gameObject().SetActive(false);
        return;
    }
    // Entries that are no objects are left out and the later ones move up: if the second of three
    // is bad, the third is shown at index 1.
    std::vector<eng::Json> rows;
    for (const eng::Json& row : *list) {
        if (row.is_object())
            rows.push_back(row);
        else
            eng::LogWarning("UIPK: board row is not an object: " + row.dump().substr(0, 80));
    }
    eng::Log("UIPK: board of " + std::to_string(rows.size()) + " rows");
    // Every valid row is kept, including those past the ten shown, so SetShowImage(int) can reach
    // them.
    rankDatas = rows;
    WriteBoardCache(rows);

    for (std::size_t index = 0; index < itemList.size() && index < kRows; ++index) {
        UIPkItemInfo* item = itemList[index].Get();
        if (!item) continue;
        if (index < rows.size())
            item->SetInfo(rows[index], static_cast<int>(index));
        else
            item->SetInfo(static_cast<int>(index));
    }
    if (!rows.empty()) {
        // The doll wears the outfit of the first row; without a usable one it keeps its present
        // look.
        const std::string outfit = eng::JsonText(rows.front(), "pm_ext2");
        if (!outfit.empty() && outfit != "ext2") SetShowImage(outfit);
    }
    auto data = reply.find("data");
    if (data != reply.end() && data->is_object()) {
        const std::string place = eng::JsonText(*data, "pm_paiming");
        if (!place.empty()) {
            // The text in myList is cleared only when a place is known; otherwise both labels stay
            // as they are.
            if (eng::Text* t = myList.Get()) t->text.clear();
            PanelKit::SetText(_listRank, place);
        }
    }
}

void UIPK::WriteBoardCache(const std::vector<eng::Json>& rows) {
    // This list is static, so it is emptied first and holds only the latest answer, even if the
    // write below fails.
    std::vector<PlayerAiDate>& cache = NetWorkPlayerAiDate::NetWorkDate;
    cache.clear();
    // The order follows the PlayerAiDate constructor: the nickname goes into icon and the icon id
    // into name.
    for (std::size_t i = 0; i < rows.size() && i < kRows; ++i)
        cache.emplace_back(eng::JsonText(rows[i], "pm_nickname"), eng::JsonText(rows[i], "pm_icon"),
                           eng::JsonText(rows[i], "pm_ceng"), eng::JsonText(rows[i], "pm_ext2"));
    // The folder has to exist before the file is written; if making it fails, no write is tried.
    if (!eng::Files::MakeFolders(CacheFolder()) ||
        !eng::Files::WriteAtomic(CacheFile(), Utility::Interface.ToJson(cache)))
        eng::LogWarning("UIPK: cannot write the board cache " + CacheFile());
}

void UIPK::SetShowImage(int callBackInt) {
    if (callBackInt < 0) return;
    const std::size_t at = static_cast<std::size_t>(callBackInt);
    // Live rows take precedence, even when the index lies past their end; the cached board is read
    // only while no answer has been stored.
    if (rankDatas) {
        if (at < rankDatas->size()) SetShowImage(eng::JsonText((*rankDatas)[at], "pm_ext2"));
    } else if (arrPlayerAiDate) {
        if (at < arrPlayerAiDate->size()) SetShowImage((*arrPlayerAiDate)[at].ext2);
    }
}

void UIPK::SetShowImage(const std::string& first) {
    // Rows uploaded without an outfit carry "" or the placeholder "ext2".
    if (first.empty() || first == "ext2") return;
    std::optional<ItemData> outfit = PKKit::OutfitFromText(first, "UIPK");
    // Text that can't be read leaves the doll untouched, since no layer has been changed yet.
    if (!outfit) return;
    const ItemData& o = *outfit;
    SetImage(o.afterHair, ModelType::AfterHair);
    SetImage(o.body, ModelType::Body);
    SetImage(o.hair, ModelType::BeforHair);
    SetImage(o.face, ModelType::Face);
    SetImage(o.eyebrow, ModelType::Eyebrow);
    SetImage(o.eye, ModelType::Eye);
    SetImage(o.mouth, ModelType::Mouth);
    SetImage(o.bib, ModelType::Bib);
    SetImage(o.knapsack, ModelType::Knapsack);
    SetImage(o.loosecoat, ModelType::Loosecoat);
    SetImage(o.Dress, ModelType::Dress);
    SetImage(o.shirt, ModelType::Shirt);
    SetImage(o.shortSkirt, ModelType::ShortSkirt);
    SetImage(o.shoes, ModelType::Shoes);
    SetImage(o.trousers, ModelType::Trousers);
    SetImage(o.Socks, ModelType::Socks);
    SetImage(o.headdress, ModelType::Headdress);
    SetImage(o.Wing, ModelType::Wing);
}

void UIPK::SetImage(const std::string& infoStr, ModelType type) {
    UIModel* doll = showUIModel.Get();
    if (!doll) return;
    auto hide = [doll, type] {
        if (eng::Image* layer = doll->Layer(type)) layer->gameObject().SetActive(false);
    };
    // An empty field means nothing is worn there, so the layer is hidden without a log line.
    if (infoStr.empty()) return hide();
    const std::string id = PKKit::BareId(infoStr);
    const std::optional<int> slot = SlotOfItemId(id);
    std::shared_ptr<eng::SpriteAtlas> atlas = slot ? GetAtlas(*slot) : nullptr;
    std::shared_ptr<eng::Sprite> sprite = atlas ? atlas->GetSprite(id) : nullptr;
    // Outfits come from other players: an id of another slot or without a picture is dropped.
    if (!sprite || *slot != static_cast<int>(type)) {
        eng::LogWarning("UIPK: outfit piece \"" + infoStr + "\" has no picture on layer " +
                        std::to_string(static_cast<int>(type)));
        // An unusable body id keeps the layer already shown, because hiding it would leave clothes
        // without a body.
        if (type != ModelType::Body) hide();
        return;
    }
    doll->SetModel(type, sprite, true);
}

// SetImage relies on the null for slots outside 1 to 18 to treat such an id as having no picture.
std::shared_ptr<eng::SpriteAtlas> UIPK::GetAtlas(int stty) { return PKKit::WornAtlas(stty); }
