#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/UIBase.h"
#include "platform/engine/ref.h"
#include "tables/ModelType.h"

namespace eng {
class Button;
class Image;
struct Sprite;
}  // namespace eng

// The paper doll: eighteen stacked layer images, one per garment slot. A component inside
// panel templates (the dress-up screen, the battle screens), never opened as a panel. It
// knows nothing of lock states, tables or saving.
// - Layers come from the template's fields (named as below); an unbound layer is taken from
//   the doll's child named after its ModelType member ("Body", "BeforHair"...). The stacking
//   is the order of those children.
// - A layer is visible when its object is shown; its image may be disabled meanwhile.
class UIModel final : public UIBase {
public:
    UIModel() = default;

    eng::Ref<eng::Image> afterHair, body, hair, face, eyebrow, eyes, mouths, bib, knapsack, loosecoat, Dress, shirts,
        shortSkirt, shoes, trouser, Socks, headdress, Wing;
    eng::Ref<eng::Button> self;
    eng::Ref<eng::Image> active;  // the layer last given to SetModel; none at creation
    std::vector<std::string> listString;
    std::vector<std::string> listNameString;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override;

    // [Dressing]
    // - SetModel puts `spr` on the layer of `model` (1..18), hiding first what a dress,
    //   shirt, short skirt or trousers excludes (also when `istrue` is false), then shows or
    //   hides the layer, enables or disables its image, sets the sprite either way and makes
    //   it `active`. Other values are refused with a log line and change nothing.
    // - GetStringList: sprite names of the visible layers but the body, in a fixed order.
    // - RandomName: item ids of a random outfit (14 or 15), ignoring lock states.
    // Both lists belong to the doll: each call refills and returns the same list.
    void SetModel(ModelType model, std::shared_ptr<eng::Sprite> spr, bool istrue);
    std::vector<std::string>& GetStringList();
    std::vector<std::string>& RandomName();

    // The layer of a slot 1..18; nullptr for other values or an unbound layer.
    eng::Image* Layer(ModelType model) const;

    UIModel(const UIModel&) = delete;
    UIModel& operator=(const UIModel&) = delete;

private:
    eng::Ref<eng::Image>* LayerField(ModelType model);
};
