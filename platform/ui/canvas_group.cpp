/*
 * Reads a canvas group's settings from template fields; canvas_pass applies alpha and
 * blocksRaycasts as it walks the tree.
 */
#include "platform/ui/canvas_group.h"

#include "platform/ui/ui_fields.h"

namespace eng {

void CanvasGroup::Deserialize(const TemplateFields& f) {
    uifields::Float(f, "alpha", alpha);
    uifields::Bool(f, "interactable", interactable);
    uifields::Bool(f, "blocksRaycasts", blocksRaycasts);
    uifields::Bool(f, "ignoreParentGroups", ignoreParentGroups);
}

}  // namespace eng
