#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/UIBase.h"
#include "platform/engine/ref.h"

namespace eng {
class Image;
class SpriteAtlas;
}  // namespace eng

// One row of the wish-suit list: a cell per piece with its icon ("Image") and, over a piece
// still locked, the veil "bg". Made by copying the list's row template; the panel operations
// do nothing.
class UIDesireSuitItemParent final : public UIBase {
public:
    UIDesireSuitItemParent() = default;

    eng::Ref<eng::SceneObject> trf;            // template of one piece cell, kept hidden
    int idType = 0;                            // slot of the last piece shown
    std::shared_ptr<eng::SpriteAtlas> atlas;   // icon atlas of that slot
    eng::Ref<eng::Image> item;
    eng::Ref<eng::Image> bg;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override {}
    void InitStartAddEvent() override {}
    void RefrshUI() override {}
    void InitActive() override {}
    void UIDestroy() override {}

    // Adds one cell per piece, in the order given. A piece absent from the lock map counts as
    // owned; a piece whose slot or icon cannot be found is logged and shows an empty cell.
    void SetInfo(const std::vector<std::string>& list);
};
