/*
 * Adds up table points for two outfits, counts the totals up on screen and books the round once.
 * Control runs from SetUImodel through ScoreOf and the tweens to ShowResult, then on a tap through
 * OnContinue and PmRank to the lobby. SetUImodel has to come before InitStartAddEvent, because
 * SetDataMessage reads the player's doll from self. The totals travel two ways: as captured
 * numbers to ShowResult, and as label text that OnContinue reads back.
 */
#include "battle/UIPKScores.h"

#include <cmath>
#include <limits>
#include <system_error>

#include "battle/InstructPlayer.h"
#include "battle/PKKit.h"
#include "core/AdGate.h"
#include "core/ItemDataLayers.h"
#include "core/PanelKit.h"
#include "core/UIModel.h"
#include "core/Utility.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/http/json_fields.h"
#include "platform/json/json.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "sdk/BrenloApp.h"
#include "server/Network.h"
#include "tables/SlotTables.h"
#include "tables/TextIds.h"

namespace {

constexpr float kCountUpSeconds = 2.0f;
constexpr int kWinHonour = 20;
constexpr int kLossHonour = 5;
constexpr eng::Color kVictoryOutline{187 / 255.0f, 58 / 255.0f, 64 / 255.0f, 1};
constexpr eng::Color kDefeatOutline{112 / 255.0f, 101 / 255.0f, 141 / 255.0f, 1};

// A missing label is logged and returned as null; the callers keep it in a weak handle and test it
// at each use.
eng::Text* FindText(eng::SceneObject& root, const char* path) {
    eng::SceneObject* o = root.FindChild(path);
    auto* text = o ? o->GetComponent<eng::Text>() : nullptr;
    if (!text) eng::LogWarning(std::string("UIPKScores: no text at ") + path);
    return text;
}

}  // namespace

void UIPKScores::Deserialize(const eng::TemplateFields& fields) {
    over = fields.ComponentRef<eng::Button>("over");
    overText = fields.ComponentRef<eng::Text>("overText");
    title = fields.ComponentRef<eng::Text>("title");
    tog = fields.ComponentRef<eng::Toggle>("tog");
    score = fields.ObjectRef("score");
    scoreText = fields.ComponentRef<eng::Text>("scoreText");
}

void UIPKScores::Init() {
    // These stay hidden until ShowResult. Hiding the button also keeps Continue from booking a
    // round whose labels are still counting.
    PanelKit::SetShown(tog, false);
    PanelKit::SetShown(over, false);
    PanelKit::SetShown(score, false);
    selfScore = FindText(gameObject(), "bg/scoresSelf/Text");
    aiScore = FindText(gameObject(), "bg/scoresAi/Text");
    // Gives ShownNumber a number to parse, so the count-up starts from 0.
    PanelKit::SetText(selfScore, "0");
    PanelKit::SetText(aiScore, "0");
}

void UIPKScores::InitStartAddEvent() {
    SetDataMessage();
    eng::Ref<UIPKScores> ref(this);
    if (eng::Button* b = over.Get())
        b->onClick.AddListener([ref] {
            if (UIPKScores* panel = ref.Get()) panel->OnContinue();
        });
}

// The label turns from "Next" to "Continue" with the result; a language change keeps that.
void UIPKScores::RefrshUI() { PanelKit::SetText(overText, resultShown_ ? kTextContinue : kTextNext); }
void UIPKScores::InitActive() { RefrshUI(); }
void UIPKScores::UIDestroy() {}

// [Scoring] -----------------------------------------------------------------------------

double UIPKScores::BeginAddScore(int index, const std::string& nameStr) const {
    // The slot is checked before it is used to pick a table.
    if (index < 1 || index > 18 || index == static_cast<int>(ModelType::Body)) return 0;
    const std::string id = PKKit::CutName(nameStr);
    double points = 0;
    // There is no break, so a later row with the same id replaces the earlier points. Themes count
    // from 1 and the array from 0: PkId 3 reads scores[2].
    for (const SlotItem& row : SlotItems(index))
        if (row.resourceid == id) points = PkId >= 1 && PkId <= 8 ? row.scores[static_cast<std::size_t>(PkId - 1)] : 0;
    return points;
}

int UIPKScores::ScoreOf(UIModel& doll, std::vector<std::string>& list) const {
    // The caller's list is replaced and keeps the entries that score nothing as well.
    list = doll.GetStringList();
    double sum = 0;
    for (const std::string& entry : list) {
        const std::optional<int> slot = SlotOfItemId(entry);
        if (!slot) {
            eng::LogWarning("UIPKScores: \"" + entry.substr(0, 40) + "\" names no slot; it scores 0");
            continue;
        }
        sum += BeginAddScore(*slot, entry);
    }
    // Points are summed as doubles and cut only once, at the end: 3.6 + 4.6 gives 8, whereas
    // cutting each item would give 7.
    const double whole = std::trunc(sum);
    // Written as a negated "less than" so that NaN, which fails every comparison, also ends up as
    // 0. Converting NaN or an out-of-range double to int would be undefined.
    if (!(std::fabs(whole) < std::numeric_limits<int>::max())) return 0;
    return static_cast<int>(whole);
}

void UIPKScores::SetUImodel(const std::string& selfName, const std::string& AiName) {
    eng::SceneObject* selfObject = gameObject().FindChild(selfName);
    eng::SceneObject* aiObject = gameObject().FindChild(AiName);
    self = selfObject ? selfObject->GetComponent<UIModel>() : nullptr;
    ai = aiObject ? aiObject->GetComponent<UIModel>() : nullptr;
    if (!self || !ai) {
        eng::LogError("UIPKScores: dolls \"" + selfName + "\" and \"" + AiName + "\" are not here");
        // Still shows a result, so the Continue button appears and the panel can be left. 0
        // against 0 counts as a defeat.
        ShowResult(0, 0);
        return;
    }
    const int selfTotal = ScoreOf(*self.Get(), nameList);
    const int aiTotal = ScoreOf(*ai.Get(), namelist2);

    eng::Ref<UIPKScores> ref(this);
    eng::Ref<eng::Text> selfText = selfScore, aiText = aiScore;
    // The callbacks hold weak handles, because the labels can disappear during the two seconds.
    // Only the opponent's tween has a completion step, so ShowResult is called once.
    if (eng::Text* t = selfText.Get())
        eng::Tweens::Int(ShownNumber(selfText), selfTotal, kCountUpSeconds, [selfText](int v) {
            if (eng::Text* shown = selfText.Get()) shown->text = std::to_string(v);
        }).SetTarget(t);
    if (eng::Text* t = aiText.Get()) {
        eng::Tweens::Int(ShownNumber(aiText), aiTotal, kCountUpSeconds, [aiText](int v) {
            if (eng::Text* shown = aiText.Get()) shown->text = std::to_string(v);
        })
            .SetTarget(t)
            .OnComplete([ref, selfTotal, aiTotal] {
                if (UIPKScores* panel = ref.Get()) panel->ShowResult(selfTotal, aiTotal);
            });
    } else {
        // Without the opponent's label there is no tween to finish, so the result is shown at
        // once.
        ShowResult(selfTotal, aiTotal);
    }
}

int UIPKScores::ShownNumber(const eng::Ref<eng::Text>& text) {
    const eng::Text* t = text.Get();
    // A missing label or text that is no number reads as 0, both as the start of the count and
    // when the round is booked.
    return t ? PanelKit::ParseInt(t->text).value_or(0) : 0;
}

void UIPKScores::ShowResult(int selfTotal, int aiTotal) {
    // A strict comparison: 40 against 40 is a defeat.
    const bool won = aiTotal < selfTotal;
    if (eng::Toggle* badge = tog.Get()) badge->SetIsOn(!won);
    if (eng::Text* headline = title.Get()) {
        headline->text = PanelKit::Text(won ? kTextVictory : kTextFailed);
        headline->color = eng::Color::White();
        if (auto* outline = headline->gameObject().GetComponent<eng::Outline>())
            outline->effectColor = won ? kVictoryOutline : kDefeatOutline;
    }
    // These texts repeat kWinHonour and kLossHonour, which OnContinue books; change them together.
    PanelKit::SetText(scoreText, won ? "+20" : "+5");
    PanelKit::SetShown(tog, true);
    PanelKit::SetShown(score, true);
    PanelKit::SetShown(over, true);
    // Set before RefrshUI, which picks the button's label from it.
    resultShown_ = true;
    RefrshUI();
}

// [Outfit record] -----------------------------------------------------------------------

// The lobby reads this back (PKKit::OutfitFromText) to dress its doll.
std::string UIPKScores::OutfitText(const ItemData& outfit) {
    eng::Json j = eng::Json::object();
    // Fields are written whether filled or not. Their names are what the lobby's reader looks for,
    // so renaming one breaks reading the outfit back.
    ItemData::ForEachSavedField([&j](const char* name, const std::string& value) { j[name] = value; }, outfit);
    return j.dump();
}

void UIPKScores::SetDataMessage() {
    ItemData outfit;
    if (UIModel* doll = self.Get()) {
        for (const ItemDataLayer& layer : kItemDataLayers) {
            eng::Image* image = doll->Layer(layer.type);
            // A switched-off layer can still hold a sprite; testing the active flag keeps such a
            // garment out of the record.
            if (image && image->gameObject().activeSelf() && image->sprite)
                outfit.*layer.text = PKKit::CutName(image->sprite->name);
        }
    } else {
        eng::LogWarning("UIPKScores: no player doll; the outfit is empty");
    }
    ext2 = OutfitText(outfit);
}

// [Continue] ----------------------------------------------------------------------------

void UIPKScores::OnContinue() {
    // One booking per round, however often Continue is tapped before the panel leaves.
    if (continued_) return;
    continued_ = true;
    PanelKit::PlayClick();
    // Decided from the two labels, with the same strict comparison as ShowResult, so a tie books
    // the smaller honour here too.
    if (ShownNumber(aiScore) < ShownNumber(selfScore)) {
        playerData.pkWinCount += 1;
        BrenloSDK::BrenloApp::CustomEvent("VSwinner", "1");
        playerData.PkScore += kWinHonour;
    } else {
        BrenloSDK::BrenloApp::CustomEvent("VSfailed", "1");
        playerData.PkScore += kLossHonour;
    }
    // Runs after the honour is added, as does PmRank, so the saved record and the uploaded score
    // both include this round: 100 before a win goes out as 120.
    PanelKit::SaveRecord();
    PmRank();
    // The callback captures nothing and names the panels by type, so it does not depend on this
    // object.
    AdGate::Interstitial(this, "int_overPk_ready", "int_overPk_play", [] {
        eng::Log("UIPKScores: back to the lobby");
        RemovePanel(UIPanelType::UIPKScores);
        LoadPanel(UIPanelType::UIPK);
    });
}

void UIPKScores::PmRank() {
    // Taken now: the next preparation empties the pick log, and the answer may be late.
    const std::int64_t ceng = playerData.PkScore;
    const std::string ext1 = Utility::Interface.ToJson(InstructPlayer::lisDate);
    const std::string outfit = ext2;
    // Works on copies instead of the panel, which may be closed before the answer arrives.
    BrenloFW::Network::instance.GetServerTime([ceng, ext1, outfit](bool ok, const eng::Json& reply) {
        if (!ok) {
            eng::Log("UIPKScores: no server time; the round is not uploaded");
            return;
        }
        const std::int64_t systime = eng::JsonInt(reply, "systime", 0);
        // A reply without this field gives 0, which stops the upload below; a missing systime only
        // affects the log line.
        const std::int64_t wend = eng::JsonInt(reply, "wend", 0);
        if (wend <= 0) {
            eng::LogWarning("UIPKScores: the server time has no week end; the round is not uploaded");
            return;
        }
        eng::Log("UIPKScores: upload at " + std::to_string(systime) + ", week ends " + std::to_string(wend));
        BrenloFW::Network& net = BrenloFW::Network::instance;
        // UploadPM takes neither value as an argument, so they are put into the shared user data
        // first. Unlike the captured copies, they are read when the answer arrives.
        net.userdata.continent = PkAiStyle;
        net.userdata.icon = playerData.playerHeadid;
        net.UploadPM(kBoardType, ceng, wend, ext1, outfit, [](bool, const eng::Json&) {}, 0);
    });
}
