#pragma once

#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

// A marker kept on carousel art: it holds a position and has no behaviour of its own.
class UIDesireItem final : public eng::Component {
public:
    eng::Vec3 pos;

    void Deserialize(const eng::TemplateFields& fields) override;
};
