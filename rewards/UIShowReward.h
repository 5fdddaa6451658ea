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
class SpriteAtlas;
}  // namespace eng

// The reward pop-up (panel type 11): what the player has just received, up to three items
// or an amount of honour points. Every reward flow opens it with LoadPanel and then calls
// SetImage on the registered panel. Showing an item also marks its suit complete once the
// suit's last piece is owned. Claim closes it and hands control back to an open PK suit
// draw. Its widgets are bound in the template.
class UIShowReward final : public UIBase {
public:
    UIShowReward() = default;

    eng::Ref<eng::Image> item;        // first prize icon, always shown
    eng::Ref<eng::Image> item2;       // second prize frame; the icon is its child "Image"
    eng::Ref<eng::Image> item3;       // third prize frame
    eng::Ref<eng::Image> lightImage;  // light rays behind the prize, turning every frame
    eng::Ref<eng::Button> btn;        // Claim
    eng::Ref<eng::Text> lingqu;       // label of btn, text 52
    std::shared_ptr<eng::Sprite> rongyu;  // the honour-point icon
    eng::Ref<eng::Text> price;            // "X" + honour amount
    std::shared_ptr<eng::SpriteAtlas> atlas;  // icon atlas of the last shown item
    std::vector<std::string> NameList;        // pieces of the suit last tested

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override {}
    void Update() override;  // turns the light a fixed step per frame
    void SetInfoSprite() {}

    // [Showing]
    // - SetImage(st, st2, st3): item ids; "0" in st2 or st3 leaves that frame hidden, st is
    //   always shown. The suit named by the first field of each shown id (not of "S." prizes)
    //   is tested. An id without an icon is logged and its picture left empty.
    // - SetImage(index): `index` honour points; the second and third frames hide.
    void SetImage(const std::string& st, const std::string& st2, const std::string& st3);
    void SetImage(int index);

    // Marks suit `index` complete (3) when none of its 17 tested pieces is still locked;
    // pieces absent from the lock map count as owned. Never lowers a state. An id the suit
    // table lacks is logged and changes nothing.
    void PanduanSuit(int index);

    UIShowReward(const UIShowReward&) = delete;
    UIShowReward& operator=(const UIShowReward&) = delete;

private:
    void SetLabel();
    bool ShowIcon(eng::Image& image, const std::string& id);
    void ShowFrame(const eng::Ref<eng::Image>& frame, const std::string& id);
    void TestSuitOf(const std::string& id);
    void Claim();
};
