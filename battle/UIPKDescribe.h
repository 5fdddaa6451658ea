#pragma once

#include <string>
#include <vector>

#include "core/UIBase.h"
#include "platform/engine/ref.h"
#include "platform/json/json.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The theme panel (panel type 13): asks the game server for recorded players near the
// player's honour, takes one as the opponent and the battle theme from its record (or a
// random theme), shows the theme's question and, on Challenge, goes on to the preparation,
// or first to the suit draw while the theme suit has locked pieces.
// - Challenge does nothing until a theme is chosen. A failed request answers at once; when
//   no answer has come 5 s after opening, a random theme is chosen and a later answer is
//   ignored.
// - A record's theme that is no PK row, or a missing or unreadable pick log, gives a random
//   theme; the record's name and head stay, an unreadable log is dropped (logged).
// - Without a record (failed, empty or late answer) only the theme is drawn: the opponent
//   and pick log of the run's last match stay (none at the first match: the local opponent).
class UIPKDescribe final : public UIBase {
public:
    UIPKDescribe();

    static constexpr float kAnswerWaitSeconds = 5.0f;

    eng::Ref<eng::Button> close;
    eng::Ref<eng::Button> toGo;
    eng::Ref<eng::Text> title;          // "Theme"
    eng::Ref<eng::Text> tiaozhan;       // "Challenge"
    eng::Ref<eng::Text> textInterface;  // the theme's question
    int suitId = 0;                     // the chosen theme, 0 until chosen
    std::vector<std::string> strNameList;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;  // sends the match request
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override {}

    // Fills the theme suit's pieces into UIBase::PKnameList; true when any is locked.
    bool GetInfo();
    // The match request's answer.
    void OnMatch(bool ok, const eng::Json& reply);

    UIPKDescribe(const UIPKDescribe&) = delete;
    UIPKDescribe& operator=(const UIPKDescribe&) = delete;

private:
    void ChooseTheme(int theme);
    void DrawTheme();
    void Go();
};
