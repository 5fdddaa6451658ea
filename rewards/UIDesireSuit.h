#pragma once

#include <string>
#include <vector>

#include "core/UIBase.h"
#include "platform/engine/ordered_map.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The wish-suit list (panel type 10): one row per wish suit with all its pieces, the locked
// ones veiled. Closing it may show an interstitial first, then reopens the wishing panel.
// Widgets are bound in the template.
class UIDesireSuit final : public UIBase {
public:
    UIDesireSuit() = default;

    eng::Ref<eng::SceneObject> content;     // parent of the rows
    eng::Ref<eng::SceneObject> itemParent;  // template of one suit row, kept hidden
    eng::Ref<eng::SceneObject> line;        // template of the separator, kept hidden
    eng::Ref<eng::Button> close;            // "bg/close"
    eng::Ref<eng::Text> title;
    // Suit id -> its pieces: suits in order of first appearance in the wish table, pieces in
    // table order. A piece is listed under the suit its row names, whatever its own id says.
    eng::OrderedMap<int, std::vector<std::string>> wish_dic;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override {}

    // Builds every row at once, in its first step.
    eng::Routine SuitShow();

    // The wish table grouped by suit.
    static eng::OrderedMap<int, std::vector<std::string>> GroupBySuit();

private:
    void SetTitle();
    void Close();
    // Closes the list and opens the wishing panel again; runs once however it is reached.
    static void BackToWishing();
    bool closing_ = false;  // a close is waiting for its interstitial
};
