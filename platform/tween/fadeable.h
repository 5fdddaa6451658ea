#pragma once

namespace eng {

// Something whose opacity a fade tween can drive: a graphic (its colour's alpha) or a canvas
// group (the group's alpha). UI components that can fade implement it next to Component.
class Fadeable {
public:
    virtual ~Fadeable() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace eng
