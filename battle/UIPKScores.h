#pragma once

#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
class Toggle;
}  // namespace eng
class UIModel;

// The score panel of a battle (panel type 16). Takes over both dolls from the preparation,
// scores each outfit against the theme with the garment tables, counts both totals up over
// 2 s and shows victory or defeat with the honour gained. Continue books the result, uploads
// the outfit and pick log to the battle board and returns to the lobby through an
// interstitial.
// - The dolls are its children from SetUImodel on and go with it.
// - Main thread only; the upload's answer is not waited for.
class UIPKScores final : public UIBase {
public:
    UIPKScores() = default;

    static constexpr int kBoardType = 18889;

    // [Widgets] over, overText, title, tog, score and scoreText come from the template.
    eng::Ref<eng::Button> over;
    eng::Ref<eng::Text> selfScore, aiScore;  // "bg/scoresSelf/Text", "bg/scoresAi/Text"
    eng::Ref<eng::Text> overText, title, scoreText;
    eng::Ref<eng::Toggle> tog;               // result badge: off victory, on defeat
    eng::Ref<eng::SceneObject> score;        // the honour-gain group
    eng::Ref<UIModel> self, ai;
    std::string ext2;                        // the player's outfit, built on the first frame
    std::vector<std::string> nameList, namelist2;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override;

    // Finds the two dolls among the panel's children by name, scores both and starts the
    // count-up. Called by the preparation right after it opened this panel.
    void SetUImodel(const std::string& selfName, const std::string& AiName);
    // One item's points in the current theme: the last row of the slot's table with this
    // id; 0 for the body, a slot outside 1..18, an unknown id or a theme outside 1..8.
    double BeginAddScore(int index, const std::string& nameStr) const;
    // A doll's total: the sum over its worn items, truncated toward zero.
    int ScoreOf(UIModel& doll, std::vector<std::string>& list) const;
    void SetDataMessage();
    // Uploads the round to the battle board once the server time is known; nothing is
    // uploaded when that request fails. `ceng` and `ext1` are taken when called.
    void PmRank();

    // The outfit record text: the eighteen layers, "path" and "name" as string members in
    // field order; the hair tints are not part of it.
    static std::string OutfitText(const ItemData& outfit);

    UIPKScores(const UIPKScores&) = delete;
    UIPKScores& operator=(const UIPKScores&) = delete;

private:
    void ShowResult(int selfTotal, int aiTotal);
    void OnContinue();
    static int ShownNumber(const eng::Ref<eng::Text>& text);

    bool resultShown_ = false;
    bool continued_ = false;
};
