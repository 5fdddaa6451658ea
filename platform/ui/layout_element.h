#pragma once

#include "platform/ui/ui_behaviour.h"

namespace eng {

// Overrides what layout groups and fitters see of its object: ignoreLayout takes it out of
// its parent's group; sizes of -1 are unset (the object's own preference applies).
class LayoutElement final : public UIBehaviour {
public:
    LayoutElement() : UIBehaviour(kLayoutElement) {}
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    void Deserialize(const TemplateFields& fields) override;
};

}  // namespace eng
