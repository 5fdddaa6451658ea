#pragma once

#include "platform/engine/scene_object.h"

// A marker the dress-up templates carry; it does nothing at any time.
class UIContentBtn final : public eng::Component {
public:
    UIContentBtn() = default;
};
