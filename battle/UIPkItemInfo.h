#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/json/json.h"

namespace eng {
class Button;
class Image;
class Text;
struct Sprite;
class TemplateFields;
}  // namespace eng
class PlayerAiDate;

// One row of the PK lobby's weekly board: rank number or medal, head icon, nickname and
// honour. A scene component inside the lobby's row template, not a panel; the lobby makes
// ten of them. Tapping a row dresses the lobby's doll in that row's outfit.
class UIPkItemInfo final : public eng::Component {
public:
    UIPkItemInfo() = default;

    eng::Ref<eng::Text> nameText;                         // "kuang/titleName"
    eng::Ref<eng::Text> scoreText;                        // "kuang/scoreText"
    eng::Ref<eng::Image> headImage;                       // "kuang/portraitID"
    eng::Ref<eng::Text> RankingText;                      // "kuang/firstText", the rank number
    eng::Ref<eng::Image> rankImage;                       // "kuang/first", the medal
    std::vector<std::shared_ptr<eng::Sprite>> listSprte;  // medals of ranks 1 to 3, from the template
    std::string name, headId, score;                      // the last server row's texts

    void Deserialize(const eng::TemplateFields& fields) override;
    void Awake() override;  // runs when created: finds the widgets under the row
    void Start() override;  // runs on the first frame: wires the row's button

    // [Filling] `index`/`Ranking` is the 0-based rank.
    // - SetInfo(job, Ranking): a server row (pm_nickname, pm_icon, pm_ceng), then the rank part.
    // - SetInfo(index, item): a cached row, or only the rank part when item is null.
    // - SetInfo(index): only the rank number; name, head, score and medal keep what they show.
    // An unknown head icon id keeps the head shown before (logged).
    void SetInfo(const eng::Json& job, int Ranking);
    void SetInfo(int index, const PlayerAiDate* item);
    void SetInfo(int index);

    // Dresses the registered lobby's doll in the outfit of this row's rank.
    void EventOnclick();

    UIPkItemInfo(const UIPkItemInfo&) = delete;
    UIPkItemInfo& operator=(const UIPkItemInfo&) = delete;

private:
    void ShowTexts(const std::string& nickname, const std::string& honour, const std::string& head);
    void ShowRank(int index);
};
