/*
 * Settles the opponent and battle theme from a match answer or a timeout, and hands them on
 * through fields it shares with the preparation panel. Init sends the request and starts a timer;
 * whichever comes first ends in ChooseTheme, and a nonzero suitId then shuts out the other.
 * OnMatch leaves the opponent's name, head and pick log, ChooseTheme leaves PkId, and UIPKReadly
 * reads them all. Go works only after that: it collects the suit's pieces and opens the suit draw
 * or the preparation.
 */
#include "battle/UIPKDescribe.h"

#include "battle/InstructPlayer.h"
#include "battle/PKKit.h"
#include "battle/UIPKGetSuit.h"
#include "core/PanelKit.h"
#include "core/Utility.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/http/json_fields.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "server/Network.h"
#include "tables/PK.h"
#include "tables/TextIds.h"
#include "tables/suit.h"

namespace {

constexpr int kBoardKind = 18889;
constexpr int kMatchRecords = 10;

}  // namespace

UIPKDescribe::UIPKDescribe() {
    // Invoke and CancelInvoke find this timer by its text, so the name here must match theirs
    // exactly.
    RegisterMethod("ChooseRandomTheme", [this] {
        if (suitId == 0) {
            eng::Log("UIPKDescribe: no match answer yet; a random theme");
            DrawTheme();
        }
    });
}

void UIPKDescribe::Deserialize(const eng::TemplateFields& fields) {
    close = fields.ComponentRef<eng::Button>("close");
    toGo = fields.ComponentRef<eng::Button>("toGo");
    title = fields.ComponentRef<eng::Text>("title");
    tiaozhan = fields.ComponentRef<eng::Text>("tiaozhan");
    textInterface = fields.ComponentRef<eng::Text>("textInterface");
}

void UIPKDescribe::Init() {
    // Challenge stays disabled until ChooseTheme enables it, because Go has no theme to pass on
    // before then.
    if (eng::Button* b = toGo.Get()) b->interactable = false;
    // The answer can arrive after the panel has been closed, so the callback holds a Ref and drops
    // the answer when Get gives null.
    eng::Ref<UIPKDescribe> self(this);
    BrenloFW::Network::instance.GetMatch(
        kBoardKind, playerData.PkScore, "", "",
        [self](bool ok, const eng::Json& reply) {
            if (UIPKDescribe* panel = self.Get()) panel->OnMatch(ok, reply);
        },
        kMatchRecords);
    Invoke("ChooseRandomTheme", kAnswerWaitSeconds);
}

void UIPKDescribe::InitActive() {
    PanelKit::SetText(title, kTextTheme);
    PanelKit::SetText(tiaozhan, kTextChallenge);
}

void UIPKDescribe::RefrshUI() {
    InitActive();
    // While suitId is still 0 no row is found and the question is blank; ChooseTheme calls this
    // again once the theme is set.
    const Class_PK* theme = PK::list().Find(suitId);
    if (eng::Text* t = textInterface.Get())
        t->text = theme ? PanelKit::Text(static_cast<int>(theme->language)) : std::string();
}

void UIPKDescribe::InitStartAddEvent() {
    eng::Ref<UIPKDescribe> self(this);
    if (eng::Button* b = close.Get())
        b->onClick.AddListener([] {
            PanelKit::PlayClick();
            RemovePanel(UIPanelType::UIPKDescribe);
        });
    if (eng::Button* b = toGo.Get())
        b->onClick.AddListener([self] {
            if (UIPKDescribe* panel = self.Get()) panel->Go();
        });
}

void UIPKDescribe::OnMatch(bool ok, const eng::Json& reply) {
    if (suitId != 0) {
        eng::Log("UIPKDescribe: match answer after the theme was chosen; ignored");
        return;
    }
    // These pointers point into reply, so they are valid only during this call. Entries that are
    // not objects are skipped, which keeps the random index below on usable records.
    std::vector<const eng::Json*> rows;
    if (ok && reply.is_object())
        if (auto list = reply.find("list"); list != reply.end() && list->is_array())
            for (const eng::Json& row : *list)
                if (row.is_object()) rows.push_back(&row);
    if (rows.empty()) {
        // The opponent of the last match, if any, stays; only the theme is drawn.
        eng::Log("UIPKDescribe: no recorded opponent: " + reply.dump().substr(0, 120));
        DrawTheme();
        return;
    }
    const eng::Json& record = *rows[static_cast<std::size_t>(Utility::Random(0, static_cast<int>(rows.size())))];
    // The shared fields are overwritten only once a record is picked, so the early returns above
    // leave the last match's opponent whole.
    PkAiStyle = eng::JsonText(record, "pm_continent");
    pkName = eng::JsonText(record, "pm_nickname");
    icon = eng::JsonText(record, "pm_icon");
    PkAiString = eng::JsonText(record, "pm_ext1");
    if (!PkAiString.empty() && !InstructPlayer::Parse(PkAiString)) {
        // An unreadable log is no log: the record's player is dressed by the local opponent.
        eng::LogWarning("UIPKDescribe: " + pkName + "'s pick log is unreadable; not replayed");
        PkAiString.clear();
    }
    const std::optional<int> theme = PanelKit::ParseInt(PkAiStyle);
    // False both when the text is no number and when the number has no PK row.
    const bool known = theme && PK::list().Find(*theme);
    if (!PkAiString.empty() && known) {
        ChooseTheme(*theme);
        return;
    }
    // Only a theme text that is present but unusable is worth a warning; an empty one, or a good
    // theme without a pick log, goes to the random draw silently.
    if (!PkAiStyle.empty() && !known)
        eng::LogWarning("UIPKDescribe: opponent's theme \"" + PkAiStyle + "\" is no theme; a random one");
    // The record's name, head and pick log stay; only the theme is drawn.
    DrawTheme();
}

void UIPKDescribe::DrawTheme() {
    // The upper bound is exclusive, hence the + 1: with 20 rows the call is Random(1, 21) and
    // gives 1 to 20. This relies on theme ids running from 1 without gaps.
    const int drawn = Utility::Random(1, static_cast<int>(PK::list().size()) + 1);
    PkAiStyle = std::to_string(drawn);
    ChooseTheme(drawn);
}

void UIPKDescribe::ChooseTheme(int theme) {
    // Stops the waiting timer when the answer won; when the timer itself led here there is nothing
    // left to cancel.
    CancelInvoke("ChooseRandomTheme");
    suitId = PkId = theme;
    RefrshUI();
    if (eng::Button* b = toGo.Get()) b->interactable = true;
}

bool UIPKDescribe::GetInfo() {
    // Both lists are emptied before the lookup, so a theme without a suit leaves no pieces of an
    // earlier theme behind. That case returns false, and Go then skips the suit draw.
    PKnameList.clear();
    strNameList.clear();
    const Class_PK* theme = PK::list().Find(suitId);
    const Class_suit* row = theme ? suit::list().Find(theme->suit) : nullptr;
    if (!row) {
        eng::LogWarning("UIPKDescribe: theme " + std::to_string(suitId) + " has no suit");
        return false;
    }
    strNameList = PKKit::SuitPieces(*row);
    PKnameList = strNameList;
    for (const std::string& piece : strNameList)
        if (PKKit::IsRealPiece(piece) && PanelKit::StillLocked(piece)) return true;
    return false;
}

void UIPKDescribe::Go() {
    if (suitId == 0) {
        eng::Log("UIPKDescribe: no theme yet");
        return;
    }
    PanelKit::PlayClick();
    // Everything needed from this panel is read into locals before RemovePanel, since its members
    // should not be relied on afterwards.
    const bool locked = GetInfo();
    const int theme = suitId;
    RemovePanel(UIPanelType::UIPKDescribe);
    if (!locked) {
        LoadPanel(UIPanelType::UIPKReadly);
        return;
    }
    LoadPanel(UIPanelType::UIPKGetSuit);
    const Class_PK* row = PK::list().Find(theme);
    // SetInfo must follow LoadPanel at once: the draw panel fills its cells from this data when it
    // starts up.
    if (auto* draw = GetPanel<UIPKGetSuit>(UIPanelType::UIPKGetSuit); draw && row) draw->SetInfo(*row);
}
