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
// - Challenge does nothing until a theme is chosen. When no answer has come 5 s after
//   opening, a random theme with the local opponent is chosen; a later answer is ignored.
// - A record's theme that is no PK row, or a missing or unreadable pick log, gives a random
//   theme; the record's name and head stay, an unreadable log is dropped (logged).
// - Without a usable record the opponent is the local one, never the last battle's.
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
    void ChooseRandomTheme();
    void DrawTheme();
    void Go();
};
