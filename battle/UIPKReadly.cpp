/*
 * Runs the timed dressing round against an opponent and hands both dolls to the score panel. The
 * player's picks are logged with the time between them, in the same form that a recorded opponent
 * is replayed from. The opponent is driven either by that replay, where OpponentOperation and
 * RivalAi schedule each other, or by Ai working through a random outfit. The visible ready markers
 * double as the state of each side. The round ends in EventFinish when both are ready or the
 * countdown runs out.
 */
#include "battle/UIPKReadly.h"

#include <string_view>

#include "battle/PKKit.h"
#include "battle/UIPKReadlyShowItem.h"
#include "battle/UIPKScores.h"
#include "core/GameManager.h"
#include "core/PanelKit.h"
#include "core/UIModel.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "server/Network.h"
#include "tables/PK.h"
#include "tables/SlotTables.h"
#include "tables/TextIds.h"

namespace {

constexpr int kPrepSeconds = 90;
constexpr float kFirstStep = 1.0f;
constexpr float kReplayHurry = 0.05f;
constexpr float kHurry = 0.1f;
// Added to a theme id to get the text id of its question: theme 3 shows text 7.
constexpr int kThemeTextOffset = 4;
const eng::Vec3 kSelfAtScores{-285, -20, 0};
const eng::Vec3 kOtherAtScores{277, -20, 0};

// Reverses SlotName by trying the slots 1 to 18; an unknown name gives no value, and BornItem then
// leaves the list as it is.
std::optional<ModelType> ModelTypeFromName(std::string_view name) {
    for (int v = 1; v <= 18; ++v)
        if (name == SlotName(v)) return static_cast<ModelType>(v);
    return std::nullopt;
}

// A head sprite by name, or none (logged) so the template's head stays.
void SetHead(const eng::Ref<eng::Image>& image, const std::string& name) {
    eng::Image* target = image.Get();
    if (!target) return;
    if (std::shared_ptr<eng::Sprite> sprite = PKKit::HeadSprite(name, "UIPKReadly")) target->sprite = sprite;
}

}  // namespace

UIPKReadly::UIPKReadly() {
    // The timers are started and cancelled by these texts, so a renamed method must be changed in
    // every Invoke and CancelInvoke as well.
    RegisterMethod("TimeDown", [this] { TimeDown(); });
    RegisterMethod("Ai", [this] { Ai(); });
    RegisterMethod("RivalAi", [this] { RivalAi(); });
}

void UIPKReadly::Deserialize(const eng::TemplateFields& fields) {
    finish = fields.ComponentRef<eng::Button>("finish");
    title = fields.ComponentRef<eng::Text>("title");
    finishText = fields.ComponentRef<eng::Text>("finishText");
    time = fields.ComponentRef<eng::Text>("time");
    tips = fields.ComponentRef<eng::Text>("tips");
    selfName = fields.ComponentRef<eng::Text>("selfName");
    otherName = fields.ComponentRef<eng::Text>("otherName");
    ready = fields.ObjectRef("ready");
    otherReady = fields.ObjectRef("otherReady");
    objJiasu = fields.ObjectRef("objJiasu");
    spritSelf = fields.ComponentRef<eng::Image>("spritSelf");
    spriteOther = fields.ComponentRef<eng::Image>("spriteOther");
}

void UIPKReadly::Init() {
    eng::SceneObject& root = gameObject();
    // The markers must start hidden, because Shown takes a visible marker to mean that its side
    // has finished.
    for (eng::SceneObject* marker : {ready.Get(), otherReady.Get()})
        if (marker) marker->SetActive(false);
    content = root.FindChild("bg/Scroll View/Viewport/Content");
    btnItem = root.FindChild("bg/Scroll View/Viewport/showItem");
    eng::SceneObject* self = root.FindChild("bg/self");
    eng::SceneObject* other = root.FindChild("bg/Other");
    uimodel = self ? self->GetComponent<UIModel>() : nullptr;
    ai = other ? other->GetComponent<UIModel>() : nullptr;
    if (!content || !btnItem || !uimodel || !ai) eng::LogWarning("UIPKReadly: " + root.Path() + " lacks its list or dolls");

    // The log is shared and outlives the panel, so it has to be emptied or this round's picks
    // would follow those of the last.
    InstructPlayer::lisDate.clear();
    // A pick left waiting by the last preparation belongs to that one, not to this.
    useRegionitem = false;
    strID.clear();

    const BrenloFW::Network::UserData& session = BrenloFW::Network::instance.userdata;
    // Without a nickname the template's own name and head stay.
    if (!session.nickname.empty()) {
        PanelKit::SetText(selfName, session.nickname);
        SetHead(spritSelf, std::to_string(session.icon));
    }
    // A name left by the theme panel means a recorded opponent. Otherwise one is made up: "#" with
    // four digits, such as "#0417", and a head from 0 to 6.
    if (!pkName.empty()) {
        PanelKit::SetText(otherName, pkName);
        SetHead(spriteOther, icon);
    } else {
        std::string name = "#";
        for (int i = 0; i < 4; ++i) name += static_cast<char>('0' + Utility::Random(0, 10));
        PanelKit::SetText(otherName, name);
        SetHead(spriteOther, std::to_string(Utility::Random(0, 7)));
    }
}

void UIPKReadly::InitStartAddEvent() {
    if (PK::list().Find(PkId)) {
        PanelKit::SetText(tips, PkId + kThemeTextOffset);
    } else {
        eng::LogWarning("UIPKReadly: no theme " + std::to_string(PkId) + "; the question stays empty");
        PanelKit::SetText(tips, "");
    }
    ApplyLabels();
    eng::Ref<UIPKReadly> ref(this);
    if (eng::Button* b = finish.Get())
        b->onClick.AddListener([ref] {
            if (UIPKReadly* panel = ref.Get()) panel->OnFinish();
        });

    ReceiveToChildren(SlotName(static_cast<int>(ModelType::BeforHair)));

    // Drawn even when a replay follows, so the outfit is ready if the pick log proves unreadable;
    // only Ai uses it.
    if (UIModel* doll = ai.Get()) AiString = doll->RandomName();

    replay_ = false;
    if (!PkAiString.empty()) {
        if (std::optional<std::vector<InstructData>> picks = InstructPlayer::Parse(PkAiString)) {
            replay_ = true;
            Operationlist.assign(picks->begin(), picks->end());
        } else {
            // An unreadable record still gets an opponent that dresses and gets ready.
            eng::LogWarning("UIPKReadly: the opponent's pick log is unreadable; a random opponent plays");
        }
    }
    // Just one of the two drivers is started, and replay_ later tells OnFinish and EventFinish
    // which timer to cancel or hurry.
    if (replay_) {
        OpponentOperation();
    } else {
        // The interval is drawn once, so a random opponent keeps one pace, between 1 and 1.5 s a
        // piece, until the player finishes.
        InvokeRepeating("Ai", kFirstStep, Utility::Random(1.0f, 1.5f));
    }
    InvokeRepeating("TimeDown", 1.0f, 1.0f);
}

void UIPKReadly::RefrshUI() { ApplyLabels(); }

void UIPKReadly::InitActive() {
    CountDownTime = kPrepSeconds;
    isEndReady = false;
}

void UIPKReadly::UIDestroy() {}

void UIPKReadly::ApplyLabels() {
    PanelKit::SetText(title, kTextPK);
    PanelKit::SetText(finishText, kTextFinish);
}

void UIPKReadly::PlayClick() { PanelKit::PlayClick(); }
void UIPKReadly::PlayChange() { PanelKit::PlayChange(); }

// [Item list] ---------------------------------------------------------------------------

void UIPKReadly::ReceiveToChildren(const std::string& name) { StartCoroutine(BornItem(name)); }

// The name is taken by value: a coroutine keeps its own copy, while a reference could outlive the
// caller's string.
eng::Routine UIPKReadly::BornItem(std::string name) {
    const std::optional<ModelType> type = ModelTypeFromName(name);
    if (!type) {
        eng::LogWarning("UIPKReadly: no category \"" + name + "\"");
        co_return;
    }
    if (const std::optional<DressUp> atlases = getAtlas(*type))
        GetSelfPosinfo(*type, atlases->Icons, atlases->texture);
    co_await eng::NextFrame();
}

std::optional<DressUp> UIPKReadly::getAtlas(ModelType type) {
    const int v = static_cast<int>(type);
    // Only a type outside 1 to 18 gives no value. A missing atlas merely leaves its pointer null,
    // and the list is still built, with a warning.
    if (v < 1 || v > 18) return std::nullopt;
    DressUp up;
    if (auto* icons = GameManager::AtlasByName(SlotName(v), true)) up.Icons = *icons;
    if (auto* worn = GameManager::AtlasByName(SlotName(v), false)) up.texture = *worn;
    return up;
}

void UIPKReadly::GetSelfPosinfo(ModelType modelType, const std::shared_ptr<eng::SpriteAtlas>& atlas,
                                const std::shared_ptr<eng::SpriteAtlas>& _atlas) {
    eng::SceneObject* list = content.Get();
    if (!list) {
        eng::LogWarning("UIPKReadly: no item list to fill");
        return;
    }
    // The old cells go before the slot is checked, so an invalid type leaves an empty list rather
    // than the previous category.
    PanelKit::ClearChildren(*list);
    const int slot = static_cast<int>(modelType);
    if (slot < 1 || slot > 18) return;
    if (!atlas || !_atlas) eng::LogWarning(std::string("UIPKReadly: atlases of ") + SlotName(slot) + " are missing");
    // The rows must be sorted before they are read, as the cells are created in row order.
    SortSlotById(slot);
    for (const SlotItem& row : SlotItems(slot)) SetInfo(modelType, atlas, _atlas, row.resourceid, row.unlock);
}

void UIPKReadly::SetInfo(ModelType modelType, const std::shared_ptr<eng::SpriteAtlas>& atlas,
                         const std::shared_ptr<eng::SpriteAtlas>& _atlas, const std::string& id, double unlock) {
    const std::string* state = playerData.UnLock.Find(id);
    // An item is listed when its row has unlock 1 or the player record says "false", meaning no
    // longer locked. An item with unlock 0 and no record entry gets no cell.
    if (unlock != 1 && !(state && *state == "false")) return;
    eng::SceneObject* list = content.Get();
    eng::SceneObject* prototype = btnItem.Get();
    if (!list || !prototype) return;
    eng::SceneObject* copy = eng::Templates::Clone(*prototype, list);
    if (!copy) {
        eng::LogWarning("UIPKReadly: the item cell template cannot be copied");
        return;
    }
    std::shared_ptr<eng::Sprite> iconSprite = atlas ? atlas->GetSprite(id) : nullptr;
    if (copy->ChildCount() > 0)
        if (auto* image = copy->GetChild(0)->GetComponent<eng::Image>()) {
            image->sprite = iconSprite;
            image->SetEnabled(true);
            image->SetNativeSize();
        }
    // The cell gets the icon's sprite name if there is one and the plain id otherwise; the worn
    // sprite may be null.
    SendInfo info(modelType, iconSprite ? iconSprite->name : id, _atlas ? _atlas->GetSprite(id) : nullptr);
    if (auto* cell = copy->GetComponent<UIPKReadlyShowItem>()) cell->Setinit(info, unlock);
    // Named by item id, so scripts and tests reach one cell by path.
    copy->SetName(id);
    copy->SetActive(true);
}

// [Pick log] ----------------------------------------------------------------------------

void UIPKReadly::Update() {
    // Measures the time since the last logged pick, not since the start: it returns to 0 with each
    // entry, so picks 6 s apart give the later one a gap of 6.
    remberTime += eng::Time().deltaTime;
    if (!useRegionitem) return;
    // Lowered at once so that one pick makes one log entry. Picks are handed over by flag and
    // strID, and a second one before the next Update would replace the first.
    useRegionitem = false;
    instructData = InstructData(remberTime, strID);
    InstructPlayer::lisDate.push_back(instructData);
    remberTime = 0;
}

// [Countdown and opponent] --------------------------------------------------------------

void UIPKReadly::TimeDown() {
    // Zero is shown for a full second before the round ends: from 90, the ninetieth tick brings
    // "0s" and the next one finds 0 and finishes.
    if (CountDownTime <= 0) {
        CancelInvoke("TimeDown");
        EventFinish();
    } else {
        CountDownTime -= 1;
    }
    PanelKit::SetText(time, std::to_string(CountDownTime) + "s");
}

bool UIPKReadly::Shown(const eng::Ref<eng::SceneObject>& marker) {
    eng::SceneObject* o = marker.Get();
    // A missing marker reads as not ready, so such a round can end only by the countdown.
    return o && o->activeSelf();
}

void UIPKReadly::ShowReady(const eng::Ref<eng::SceneObject>& marker) {
    eng::SceneObject* o = marker.Get();
    if (!o) return;
    o->SetActive(true);
    if (eng::SceneObject* label = o->FindChild("Text"))
        if (auto* text = label->GetComponent<eng::Text>()) text->text = PanelKit::Text(kTextReady);
}

void UIPKReadly::OpponentReady() {
    ShowReady(otherReady);
    // The mirror of the check in OnFinish: whichever side becomes ready second ends the round, and
    // isEndReady keeps that from happening twice.
    if (Shown(ready) && !isEndReady) {
        isEndReady = true;
        EventFinish();
    }
}

void UIPKReadly::OpponentOperation() {
    // Picks that name nothing the doll can wear are dropped with their gaps.
    while (!Operationlist.empty()) {
        const InstructData& pick = Operationlist.front();
        if (!pick.ItemId().empty()) {
            if (PKKit::WornSprite(pick.ItemId())) break;
            eng::LogWarning("UIPKReadly: the opponent's pick \"" + pick.ID.substr(0, 40) + "\" names no item; skipped");
        }
        Operationlist.pop_front();
    }
    if (Operationlist.empty()) {
        OpponentReady();
        return;
    }
    // Copied but left at the front of the list; RivalAi removes it once its time has come, so a
    // cancelled timer loses no pick.
    Operation = Operationlist.front();
    // The recorded gap applies only while the player is still dressing; afterwards the shorter
    // speed replaces it.
    Invoke("RivalAi", Shown(ready) ? speed : Operation.Seconds());
}

void UIPKReadly::RivalAi() {
    const std::string id = Operation.ItemId();
    std::shared_ptr<eng::SpriteAtlas> atlas = Utility::Interface.GetAtlas(id);
    std::shared_ptr<eng::Sprite> sprite = atlas ? atlas->GetSprite(id) : nullptr;
    if (UIModel* doll = ai.Get(); doll && sprite) doll->SetModel(static_cast<ModelType>(_type), sprite, true);
    // The played pick has to go before OpponentOperation runs, or the same one would be scheduled
    // again.
    if (!Operationlist.empty()) Operationlist.pop_front();
    OpponentOperation();
}

void UIPKReadly::Ai() {
    // The empty outfit is noticed one call after the last piece, so the opponent becomes ready a
    // step later than its final change.
    if (AiString.empty()) {
        CancelInvoke("Ai");
        OpponentReady();
        return;
    }
    const std::string id = AiString.front();
    AiString.erase(AiString.begin());
    int slot = 0;
    std::shared_ptr<eng::Sprite> sprite = PKKit::WornSprite(id, &slot);
    if (UIModel* doll = ai.Get(); doll && sprite) {
        doll->SetModel(static_cast<ModelType>(slot), sprite, true);
    } else if (!sprite) {
        eng::LogWarning("UIPKReadly: no worn picture for \"" + id + "\"");
    }
    // Once the player is ready, the repeating timer is swapped for single calls at the hurried
    // speed, each booking the next. With five pieces left, the remaining calls come 0.1 s apart
    // until the empty list ends the chain.
    if (Shown(ready)) {
        CancelInvoke("Ai");
        Invoke("Ai", speed);
    }
}

void UIPKReadly::OnFinish() {
    PlayClick();
    ShowReady(ready);
    // The opponent is already done, so there is nothing to hurry and the round ends at once.
    if (Shown(otherReady)) {
        if (!isEndReady) {
            isEndReady = true;
            EventFinish();
        }
        return;
    }
    if (eng::SceneObject* hurry = objJiasu.Get()) hurry->SetActive(true);
    if (replay_) {
        // The pending call still has its recorded gap, perhaps many seconds. It is cancelled and
        // booked anew, since otherwise two RivalAi calls would be waiting.
        CancelInvoke("RivalAi");
        // The waiting pick comes after the current speed; the ones after it hurry.
        OpponentOperation();
        // With ten picks left, the first uses the earlier speed and the other nine follow 0.05 s
        // apart, about 0.45 s in all.
        speed = Operationlist.empty() ? kHurry : kReplayHurry;
    } else {
        // Ai's repeating timer is left alone here; its next tick sees the ready marker and changes
        // over to this speed.
        speed = kHurry;
    }
}

void UIPKReadly::EventFinish() {
    // Time-out and "both ready" may meet in one frame: the round ends once.
    if (ended_) return;
    ended_ = true;
    // Stops the opponent from changing clothes or reporting ready once its doll has been handed
    // over.
    CancelInvoke(replay_ ? "RivalAi" : "Ai");
    eng::SceneObject* scores = LoadPanel(UIPanelType::UIPKScores);
    UIModel* self = uimodel.Get();
    UIModel* other = ai.Get();
    // The hand-over needs the panel and both dolls; if one is missing the player returns to the
    // lobby instead of staying in a finished round.
    if (!scores || !self || !other) {
        eng::LogError("UIPKReadly: no score panel or dolls; back to the lobby");
        RemovePanel(UIPanelType::UIPKReadly);
        LoadPanel(UIPanelType::UIPK);
        return;
    }
    // The dolls move under the score panel before this one is removed, so they are not taken down
    // with it. Their positions are local, so each is set after its new parent.
    self->gameObject().SetParent(scores);
    self->transform().SetLocalPosition(kSelfAtScores);
    other->gameObject().SetParent(scores);
    other->transform().SetLocalPosition(kOtherAtScores);
    // The score panel receives the dolls' object names, so they must already be its children under
    // those names.
    if (auto* panel = scores->GetComponent<UIPKScores>())
        panel->SetUImodel(self->gameObject().name(), other->gameObject().name());
    RemovePanel(UIPanelType::UIPKReadly);
}
