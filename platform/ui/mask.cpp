/*
 * Loads from template fields whether the mask's own graphic is drawn.
 */
#include "platform/ui/mask.h"

#include "platform/ui/ui_fields.h"

namespace eng {

void Mask::Deserialize(const TemplateFields& f) { uifields::Bool(f, "showMaskGraphic", showMaskGraphic); }

}  // namespace eng
