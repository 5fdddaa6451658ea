#pragma once

#include "battle/UIPKReadly.h"
#include "platform/engine/ref.h"

namespace eng {
class Toggle;
}

// A category tab of the preparation panel. Its object is named after the ModelType member
// of its category ("Shoes"); switching it on lists that category in the panel's shared list.
class UIPKReadlyItem final : public UIPKReadly {
public:
    UIPKReadlyItem() = default;

    eng::Ref<eng::Toggle> selfToggle;

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override;

    // Tabs keep no pick clock.
    void Update() override {}

    UIPKReadlyItem(const UIPKReadlyItem&) = delete;
    UIPKReadlyItem& operator=(const UIPKReadlyItem&) = delete;
};
