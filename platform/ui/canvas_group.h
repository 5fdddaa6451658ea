#pragma once

#include "platform/tween/fadeable.h"
#include "platform/ui/ui_behaviour.h"

namespace eng {

// Shared settings for a subtree: its alpha multiplies every graphic below; interactable
// false makes every selectable below refuse input; blocksRaycasts false lets pointers pass
// through every graphic below. Groups nest (ignoreParentGroups starts afresh here).
class CanvasGroup final : public UIBehaviour, public Fadeable {
public:
    CanvasGroup() : UIBehaviour(kCanvasGroup) {}

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }

    void Deserialize(const TemplateFields& fields) override;
};

}  // namespace eng
