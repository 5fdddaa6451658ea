/*
 * Builds the row by cloning the cell template once per piece id, then setting the clone's name,
 * icon and veil from that id. The slot read from the id picks the icon atlas, and the lock map
 * decides on the veil. Deserialize has to bind the template before SetInfo runs, or the row stays
 * empty. SetInfo only adds cells, so a second call appends to those of the first.
 */
#include "rewards/UIDesireSuitItemParent.h"

#include "core/Utility.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/ui/image.h"
#include "rewards/RewardKit.h"
#include "tables/SlotTables.h"

void UIDesireSuitItemParent::Deserialize(const eng::TemplateFields& fields) {
    trf = fields.ObjectRef("trf");
    item = fields.ComponentRef<eng::Image>("item");
    bg = fields.ComponentRef<eng::Image>("bg");
}

void UIDesireSuitItemParent::SetInfo(const std::vector<std::string>& list) {
    eng::SceneObject* cellTemplate = trf.Get();
    if (!cellTemplate) {
        eng::LogWarning("UIDesireSuitItemParent: no cell template; " + std::to_string(list.size()) + " pieces not shown");
        return;
    }
    for (const std::string& piece : list) {
        eng::SceneObject* cell = eng::Templates::Clone(*cellTemplate, &gameObject());
        if (!cell) continue;
        cell->SetName(piece);
        cell->SetActive(true);
        if (std::optional<int> slot = SlotOfItemId(piece)) {
            idType = *slot;
            atlas = Utility::SetAtlas(idType);
        } else {
            eng::LogWarning("UIDesireSuitItemParent: no slot in piece id \"" + piece + "\"");
        }
        if (eng::SceneObject* icon = cell->FindChild("Image"))
            if (auto* image = icon->GetComponent<eng::Image>()) {
                image->sprite = atlas ? atlas->GetSprite(piece) : nullptr;
                if (!image->sprite) eng::LogWarning("UIDesireSuitItemParent: no icon for \"" + piece + "\"");
            }
        const std::string* state = playerData.UnLock.Find(piece);
        // A state other than "false" counts as locked, "luckTrue" included; a piece missing from
        // the map gives null and hides the veil.
        if (eng::SceneObject* veil = cell->FindChild("bg")) veil->SetActive(state && *state != "false");
    }
}
