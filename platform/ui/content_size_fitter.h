#pragma once

#include "platform/ui/ui_behaviour.h"

namespace eng {

// Sets its object's size to what its content prefers (a layout group's children, a text, a
// picture) in the frame's layout pass, keeping the pivot in place: a scroll view's content
// grows with its list.
class ContentSizeFitter final : public UIBehaviour {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    ContentSizeFitter() : UIBehaviour(kFitter) {}
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void Deserialize(const TemplateFields& fields) override;
};

}  // namespace eng
