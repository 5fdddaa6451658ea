#pragma once

#include <string>

#include "dressing/UIMain.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class InputField;
class Text;
}  // namespace eng

// The rename dialog of a saved doll (panel type 6). The first "sure" puts the text input
// away and shows the name as it will be kept (a tap on it edits again); the second applies
// it, after an interstitial unless those were bought off. A name is only ever display text:
// no file is named after it.
class UISetName final : public UIMain {
public:
    UISetName() = default;

    eng::Ref<eng::InputField> inputField;  // "InputField"
    eng::Ref<eng::Button> close;           // "Image/close"
    eng::Ref<eng::Button> sure;            // "Image/sure"
    eng::Ref<eng::Text> Title;             // bound in the template
    eng::Ref<eng::Button> preview;         // bound in the template: the name about to be kept
    std::string thisKey;                   // ListData key of the doll being renamed

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override {}
    void UIDestroy() override {}

    // Binds the dialog to a saved doll and starts from its current name.
    void SetName(const std::string& key);
    // Gives the bound doll the input's text as its name and saves the record. Nothing (and
    // a log line) when the doll is no longer saved.
    void SetName();

private:
    void Sure();
    void Apply();
    void ShowInput(bool shown);
    bool applying_ = false;
};
