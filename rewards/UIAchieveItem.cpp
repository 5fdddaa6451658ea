/*
 * Runs one row of the achievements panel, measuring a lifetime counter against the target of the
 * row's current level and paying points for it. Init must come first: it takes the row number from
 * the object's name and gathers the level ids in intList, where playerData.achieveList[index] is
 * the current position. ShowCounter writes the button label, and Clam reads it to choose between
 * opening another panel and Claim. Claim adds the points, moves to the next level and saves, while
 * FlyIcon sends an icon across the parent UIAchieve, whose bar moves when it lands.
 */
#include "rewards/UIAchieveItem.h"

#include <string>

#include "core/PanelKit.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rewards/UIAchieve.h"
#include "sdk/BrenloApp.h"
#include "tables/TextIds.h"
#include "tables/achieveReward.h"

namespace {

constexpr int kRows = 5;
constexpr int kTextLabelBase = 56;  // row r shows text 56 + r
constexpr float kFlySeconds = 1.5f;

// Drops the fraction, so a table value of 250.0 prints as "250".
std::string Whole(double v) { return std::to_string(static_cast<long long>(v)); }

// A missing object or component is logged and gives an empty Ref, so the rest of the row can still
// be set up.
template <class T> eng::Ref<T> ChildComponent(eng::SceneObject& root, std::string_view path) {
    eng::SceneObject* o = root.FindChild(path);
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (!c) eng::LogWarning("UIAchieveItem: row " + root.name() + " has no \"" + std::string(path) + "\"");
    return eng::Ref<T>(c);
}

}  // namespace

void UIAchieveItem::Deserialize(const eng::TemplateFields& fields) {
    demo = fields.ComponentRef<eng::Image>("demo");
    tips = fields.ComponentRef<eng::Button>("tips");
}

void UIAchieveItem::Init() {
    eng::SceneObject& row = gameObject();
    text = ChildComponent<eng::Text>(row, "showImage/Text");
    score = ChildComponent<eng::Text>(row, "showImage (1)/Text (1)");
    clam = ChildComponent<eng::Button>(row, "clam");
    clamText = ChildComponent<eng::Text>(row, "clam/Text");

    const std::string& name = row.name();
    const int number = PanelKit::ParseInt(name).value_or(0);
    valid_ = number >= 1 && number <= kRows;
    if (!valid_) {
        eng::LogError("UIAchieveItem: a row named \"" + name + "\"; rows are \"1\" to \"5\"");
        return;
    }
    index = number - 1;
    intList.clear();
    // The ten-thousands of an id name its row: 30002 / 10000 is cut to 3 and belongs to row "3".
    // The order of the table becomes the order of the levels.
    for (const auto& [id, level] : achieveReward::list())
        if (static_cast<int>(id / 10000) == number) intList.push_back(id);
    // A damaged record may hold a negative level; it would index before the ladder.
    int& level = playerData.achieveList[index];
    if (level < 0) {
        eng::LogWarning("UIAchieveItem: row " + name + " had level " + std::to_string(level) + "; reading 0");
        // `level` is a reference into playerData, so later reads see the 0 as well.
        level = 0;
    }
}

// Keep the cases in step with Counter: index 2 shows pkWinCount and leads to UIPK.
std::optional<UIPanelType> UIAchieveItem::TargetOf(int index) {
    switch (index) {
        case 0: return UIPanelType::UIWardrobe;
        case 1: return UIPanelType::UILuckdraw;
        case 2: return UIPanelType::UIPK;
        case 3: return UIPanelType::UIDesire;
        case 4: return UIPanelType::UIAttire;
        default: return std::nullopt;
    }
}

// Row 0 has no stored counter; it counts the suits in state 3 afresh at each call.
int UIAchieveItem::Counter() const {
    const PlayerData& data = playerData;
    switch (index) {
        case 0: {
            int complete = 0;
            for (const auto& [id, state] : data.suitList) complete += state == 3;
            return complete;
        }
        case 1: return data.luukDrawCount;
        case 2: return data.pkWinCount;
        case 3: return data.wishallCount;
        case 4: return data.finishZB;
        default: return 0;
    }
}

// With four ids the levels 0 to 3 exist, and 4 means all are claimed. Target, ShowScore and Claim
// index intList without a check, so this must hold before they run.
bool UIAchieveItem::HasLevel() const {
    const int level = playerData.achieveList[index];
    return valid_ && level >= 0 && static_cast<std::size_t>(level) < intList.size();
}

double UIAchieveItem::Target() const {
    const Class_achieveReward* row = achieveReward::list().Find(intList[playerData.achieveList[index]]);
    return row ? row->target : 0;
}

bool UIAchieveItem::IsCanBool() const { return HasLevel() && Target() <= Counter(); }

void UIAchieveItem::InitStartAddEvent() {
    if (!valid_) return;
    if (!HasLevel()) {
        // All levels are claimed. Returning here also keeps ShowScore from reading past the end of
        // intList.
        eng::engine().Destroy(&gameObject());
        return;
    }
    ShowScore();
    ShowCounter();
    eng::Ref<UIAchieveItem> ref(this);
    if (eng::Button* b = clam.Get())
        b->onClick.AddListener([ref] {
            if (UIAchieveItem* row = ref.Get()) row->Clam();
        });
    if (eng::Button* b = tips.Get()) b->onClick.AddListener([] { LoadPanel(UIPanelType::UIAchievenTips); });
}

void UIAchieveItem::RefrshUI() {
    if (HasLevel()) ShowCounter();
}

void UIAchieveItem::ShowScore() {
    const Class_achieveReward* row = achieveReward::list().Find(intList[playerData.achieveList[index]]);
    PanelKit::SetText(score, row ? Whole(row->awards) : std::string());
}

void UIAchieveItem::ShowCounter() {
    const int counter = Counter();
    const double target = Target();
    // Row "2" has index 1, so it shows text 58; a counter of 7 and a target of 10 add ":7/10".
    PanelKit::SetText(text,
                      PanelKit::Text(kTextLabelBase + index + 1) + ":" + std::to_string(counter) + "/" + Whole(target));
    PanelKit::SetText(clamText, counter >= target ? kTextClaim : kTextGoTo);
}

void UIAchieveItem::Clam() {
    eng::Text* label = clamText.Get();
    // The label is the button's state. If the counter reaches the target after the last
    // ShowCounter, a tap still opens the other panel until the row is refreshed.
    if (label && label->text == PanelKit::Text(kTextGoTo)) {
        if (std::optional<UIPanelType> target = TargetOf(index)) LoadPanel(*target);
        RemovePanel(UIPanelType::UIAchieve);
        return;
    }
    // Checked again against the live counter, since the label may be older than the record.
    if (IsCanBool()) Claim();
}

void UIAchieveItem::Claim() {
    PlayerData& data = playerData;
    // Read before achieveList is raised below; afterwards the same expression would name the next
    // level.
    const double levelId = intList[data.achieveList[index]];
    const Class_achieveReward* level = achieveReward::list().Find(levelId);
    if (!level) return;
    // Runs while the row still exists, because the flight starts from one of its children.
    FlyIcon();
    BrenloSDK::BrenloApp::CustomEvent("achieve" + Whole(levelId), "1");
    const int old = data.achieveIndex;
    data.achieveIndex += static_cast<int>(level->awards);
    data.achieveList[index] += 1;
    // The level has just been raised, so this asks whether another one follows.
    if (!HasLevel()) {
        eng::engine().Destroy(&gameObject());
    } else {
        ShowScore();
        // Both ends are included: going from 95 to 120 points reports 9, 10, 11 and 12.
        for (int l = old / 10; l <= data.achieveIndex / 10; ++l) BrenloSDK::BrenloApp::LevelPass(std::to_string(l));
        ShowCounter();
    }
    PanelKit::SaveRecord();
}

void UIAchieveItem::FlyIcon() {
    eng::Image* icon = demo.Get();
    UIAchieve* panel = gameObject().GetComponentInParent<UIAchieve>();
    eng::SceneObject* from = gameObject().FindChild("showImage (1)");
    eng::SceneObject* to = panel ? panel->gameObject().FindChild("Image/selfJf") : nullptr;
    if (!icon || !panel || !from || !to) {
        eng::LogWarning("UIAchieveItem: no flying icon for row " + gameObject().name());
        if (panel) panel->SetSliderValer();
        return;
    }
    // The copy is given to the panel, not to the row, because Claim destroys the row after its
    // last level while the icon is still flying.
    eng::SceneObject* fly = eng::Templates::Clone(icon->gameObject(), &panel->gameObject());
    if (!fly) {
        panel->SetSliderValer();
        return;
    }
    fly->SetActive(true);
    if (auto* image = fly->GetComponent<eng::Image>()) image->SetNativeSize();
    fly->transform().SetPosition(from->transform().position());
    // The panel may be closed during the 1.5 seconds of flight, so the callback goes through Refs
    // and checks both. By landing time Claim has added the award, and the bar shows the new total.
    eng::Ref<eng::SceneObject> flyRef(fly);
    eng::Ref<UIAchieve> panelRef(panel);
    // The bar follows the icon: it moves when the icon lands, not at the claim.
    eng::Tweens::Move(fly->transform(), to->transform().position(), kFlySeconds).OnComplete([flyRef, panelRef] {
        if (eng::SceneObject* o = flyRef.Get(); o && !o->IsDestroying()) eng::engine().Destroy(o);
        if (UIAchieve* p = panelRef.Get()) p->SetSliderValer();
    });
}
