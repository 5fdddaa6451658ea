#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Image;
class Text;
struct Sprite;
}  // namespace eng

// The DIY chooser (panel type 25): four dress templates, the first free and the others
// unlocked one by one with a rewarded video (PlayerData::diyLuck). A template with a saved
// design shows it as its preview and can be put on the doll ("Dress up"); "Create" opens the
// paint editor on the selected template. Created on each opening, destroyed on leaving.
class UIDIY final : public UIBase {
public:
    UIDIY() = default;

    eng::Ref<eng::Text> titleName, putOnName, makeName;  // texts 93, 94, 95
    std::shared_ptr<eng::Sprite> selectSprite, nomalSprite;
    eng::Ref<eng::Button> close, putOn, make;
    std::vector<eng::Ref<eng::Button>> selectBrnList;  // child 0 preview, child 1 lock icon
    int seletInt = -1;                                 // 0..3; -1 while nothing is selected
    std::vector<eng::Ref<eng::Image>> arrLockDiy;      // lock badges of templates 2, 3, 4

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override {}

    // Selects the template of `btn` (none for nullptr) and, for a locked one, asks for the
    // unlock video (or unlocks at once when videos are bought off).
    void SelectEvent(eng::Button* btn);

    // The file of the saved design of template n (1..4): "<data>/DIY/<n>.png".
    static std::string DesignPath(int n);
    // Opens the dress-up screen (or shows it) and puts the design of template index + 1 on
    // the doll's Dress layer.
    static void DressDesign(int index);

    UIDIY(const UIDIY&) = delete;
    UIDIY& operator=(const UIDIY&) = delete;

private:
    eng::Button* TemplateButton(int index) const;
    void ShowLockIcon(int index);
    void ShowPreviews();
    void ApplyLabels();
    void OnMake();
    void OnPutOn();
    // Unlocks template index + 1 (1..3); the chooser, if still open, shows it.
    static void Unlock(int index, const eng::Ref<UIDIY>& chooser);
};
