/*
 * Fills the layout overrides from template fields of the same names;
 * LayoutUtility::GetPreferredSize uses a preferred size from here only when it is zero or more.
 */
#include "platform/ui/layout_element.h"

#include "platform/ui/ui_fields.h"

namespace eng {

void LayoutElement::Deserialize(const TemplateFields& f) {
    uifields::Bool(f, "ignoreLayout", ignoreLayout);
    uifields::Float(f, "minWidth", minWidth);
    uifields::Float(f, "minHeight", minHeight);
    uifields::Float(f, "preferredWidth", preferredWidth);
    uifields::Float(f, "preferredHeight", preferredHeight);
    uifields::Float(f, "flexibleWidth", flexibleWidth);
    uifields::Float(f, "flexibleHeight", flexibleHeight);
}

}  // namespace eng
