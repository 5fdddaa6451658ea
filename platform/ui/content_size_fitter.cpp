/*
 * Reads the horizontal and vertical fit modes from template fields, passing one shared table of
 * mode names so both axes use the same three spellings.
 */
#include "platform/ui/content_size_fitter.h"

#include "platform/ui/ui_fields.h"

namespace eng {

void ContentSizeFitter::Deserialize(const TemplateFields& f) {
    static constexpr std::pair<const char*, FitMode> kModes[] = {
        {"Unconstrained", FitMode::Unconstrained}, {"MinSize", FitMode::MinSize},
        {"PreferredSize", FitMode::PreferredSize}};
    uifields::Enum(f, "ContentSizeFitter", "horizontalFit", kModes, horizontalFit);
    uifields::Enum(f, "ContentSizeFitter", "verticalFit", kModes, verticalFit);
}

}  // namespace eng
