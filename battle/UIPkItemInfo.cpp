/*
 * Fills a board row from a server row or a cached one and turns a tap on it into a request to the
 * lobby. Awake must have found the widgets before a fill can show anything. The rank has no field
 * of its own: ShowRank writes it into RankingText as a 1-based number and EventOnclick reads it
 * back, so that text is state as well as display.
 */
#include "battle/UIPkItemInfo.h"

#include "battle/PKKit.h"
#include "battle/PlayerAiDate.h"
#include "battle/UIPK.h"
#include "core/PanelKit.h"
#include "core/UIBase.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/http/json_fields.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

constexpr int kMedals = 3;

}  // namespace

void UIPkItemInfo::Deserialize(const eng::TemplateFields& fields) {
    listSprte = PanelKit::SpriteList(fields, "listSprte", gameObject());
}

void UIPkItemInfo::Awake() {
    eng::SceneObject& row = gameObject();
    nameText = PanelKit::FindWidget<eng::Text>(row, "kuang/titleName", "UIPkItemInfo");
    scoreText = PanelKit::FindWidget<eng::Text>(row, "kuang/scoreText", "UIPkItemInfo");
    headImage = PanelKit::FindWidget<eng::Image>(row, "kuang/portraitID", "UIPkItemInfo");
    RankingText = PanelKit::FindWidget<eng::Text>(row, "kuang/firstText", "UIPkItemInfo");
    rankImage = PanelKit::FindWidget<eng::Image>(row, "kuang/first", "UIPkItemInfo");
}

void UIPkItemInfo::Start() {
    eng::Button* button = gameObject().GetComponent<eng::Button>();
    if (!button) {
        eng::LogWarning("UIPkItemInfo: row " + gameObject().Path() + " has no button");
        return;
    }
    eng::Ref<UIPkItemInfo> self(this);
    button->onClick.AddListener([self] {
        if (UIPkItemInfo* row = self.Get()) row->EventOnclick();
    });
}

void UIPkItemInfo::SetInfo(const eng::Json& job, int Ranking) {
    name = eng::JsonText(job, "pm_nickname");
    headId = eng::JsonText(job, "pm_icon");
    score = eng::JsonText(job, "pm_ceng");
    ShowTexts(name, score, headId);
    ShowRank(Ranking);
}

void UIPkItemInfo::SetInfo(int index, const PlayerAiDate* item) {
    if (item) ShowTexts(item->icon, item->score, item->name);
    ShowRank(index);
}

// Leaves the number's visibility alone too: a row showing a medal keeps its number hidden, yet the
// rank that a tap asks for changes.
void UIPkItemInfo::SetInfo(int index) {
    PanelKit::SetText(RankingText, std::to_string(index + 1));
}

void UIPkItemInfo::EventOnclick() {
    eng::Text* t = RankingText.Get();
    std::optional<int> rank = t ? PanelKit::ParseInt(t->text) : std::nullopt;
    if (!rank) {
        eng::LogWarning("UIPkItemInfo: row " + gameObject().name() + " shows no rank number");
        return;
    }
    // Undoes the + 1 of the fill: a row filled with index 4 holds "5" and asks the lobby for 4.
    if (UIPK* lobby = UIBase::GetPanel<UIPK>(UIPanelType::UIPK)) lobby->SetShowImage(*rank - 1);
}

void UIPkItemInfo::ShowTexts(const std::string& nickname, const std::string& honour, const std::string& head) {
    PanelKit::SetText(nameText, nickname);
    PanelKit::SetText(scoreText, honour);
    if (eng::Image* image = headImage.Get())
        if (std::shared_ptr<eng::Sprite> sprite = PKKit::HeadSprite(head, "UIPkItemInfo")) image->sprite = sprite;
}

void UIPkItemInfo::ShowRank(int index) {
    if (eng::Text* t = RankingText.Get()) {
        // Written even when the number is about to be hidden, because EventOnclick parses it:
        // index 0 gives "1", hidden in favour of the medal, and index 3 gives "4", shown without
        // one.
        t->text = std::to_string(index + 1);
        t->gameObject().SetActive(index >= kMedals);
    }
    if (eng::Image* medal = rankImage.Get()) {
        // A negative index shows neither: -1 writes "0" and hides both number and medal.
        const bool shown = index >= 0 && index < kMedals;
        medal->gameObject().SetActive(shown);
        // With fewer sprites than medals the image is still shown and keeps its present sprite.
        if (shown && static_cast<std::size_t>(index) < listSprte.size())
            medal->sprite = listSprte[static_cast<std::size_t>(index)];
    }
}
