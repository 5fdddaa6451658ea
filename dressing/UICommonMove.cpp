/*
 * Lets a sticker be grabbed by its visible pixels, moved and dropped on the delete button. The hit
 * test maps the pointer from the screen to the picture's rect and on to a texel, whose alpha
 * decides. A press selects the sticker and slides the delete button out, a drag moves the
 * sticker's root, and a release slides the button back and may destroy the root. The delete button
 * is shared through the Delete handle, so stickers change the same one.
 */
#include "dressing/UICommonMove.h"

#include <cmath>

#include "dressing/UIPet.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/engine/resources.h"
#include "platform/tween/tweens.h"
#include "platform/ui/event_data.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform_utility.h"

namespace {

constexpr float kSlide = 100;
constexpr float kSlideSeconds = 0.5f;
constexpr float kDropHalfWidth = 50, kDropHalfHeight = 200;

bool Readable(const eng::Sprite* sprite) { return sprite && sprite->texture && sprite->texture->Valid(); }

// One axis of a sliced picture: point p of a rect of length `size` onto the sprite's
// `length` texels with borders `lo` and `hi` kept at their own size.
float Sliced(float p, float size, float length, float lo, float hi) {
    // The borders map one to one and the middle is stretched. With size 200, length 100 and
    // borders of 20, p = 10 stays 10, p = 190 gives 90, and p = 100 gives 20 + 80 / 160 * 60 = 50.
    if (p < lo) return p;
    if (p > size - hi) return length - (size - p);
    const float middle = size - lo - hi;
    // A rect exactly as long as its two borders has no middle, and the check avoids dividing by
    // zero.
    return middle > 0 ? lo + (p - lo) / middle * (length - lo - hi) : lo;
}

}  // namespace

void UICommonMove::Deserialize(const eng::TemplateFields& f) {
    deleveShanchu = f.SpriteRef("deleveShanchu");
    delevelv = f.SpriteRef("delevelv");
}

void UICommonMove::Init() {
    rightPos = deleteRest;
    // Just the x of the two places is used, by SlideDelete.
    leftPos = rightPos + eng::Vec3(-kSlide, 0, 0);
}

void UICommonMove::InitStartAddEvent() {
    _image = gameObject().GetComponent<eng::Image>();
    const eng::Image* image = _image.Get();
    if (!image || !Readable(image->sprite.get()))
        eng::LogError("UICommonMove: the picture of " + gameObject().Path() + " has no readable pixels");
}

bool UICommonMove::IsRaycastLocationValid(eng::Vec2 screenPoint, eng::Camera* eventCamera) {
    // A hit test may come before the first frame has filled _image, so the component is looked up
    // in that case.
    eng::Image* image = _image ? _image.Get() : gameObject().GetComponent<eng::Image>();
    _sprite = image ? image->sprite : nullptr;
    if (!Readable(_sprite.get())) {
        eng::LogError("UICommonMove: cannot read the pixels of " + gameObject().Path() + "; it takes no presses now");
        eng::engine().Destroy(this);
        return false;
    }
    eng::Vec2 local;
    if (!eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(image->transform(), screenPoint, eventCamera,
                                                                       local))
        return false;
    const eng::Rect rect = image->GetPixelAdjustedRect();
    if (rect.w <= 0 || rect.h <= 0) return false;
    // Measured from the rect's lower left corner, which takes the pivot out of the coordinates.
    const float px = local.x - rect.x, py = local.y - rect.y;

    // The sprite's frame in texels from its lower left; a trimmed sprite stands for its
    // untrimmed frame, as it is drawn.
    const eng::Sprite& s = *_sprite;
    const float tw = s.sourceSize.x > 0 ? s.sourceSize.x : static_cast<float>(s.w);
    const float th = s.sourceSize.y > 0 ? s.sourceSize.y : static_cast<float>(s.h);
    float X = 0, Y = 0;
    if (image->type == eng::ImageType::Sliced && image->hasBorder()) {
        X = Sliced(px, rect.w, tw, s.borderL, s.borderR);
        Y = Sliced(py, rect.h, th, s.borderB, s.borderT);
    } else {
        X = tw * px / rect.w;
        Y = th * py / rect.h;
    }
    // Texture rows run top-down; the trimmed part sits at trimOffset inside the frame.
    const float u = std::floor(X) - s.trimOffset.x;
    // For th = 100, Y = 30.7 and a trimOffset.y of 10, the row is 100 - 1 - 30 - 10 = 59.
    const float v = std::floor(th - 1 - std::floor(Y)) - s.trimOffset.y;
    // Trimmed margins and the far edges of the rect land outside the stored texels and count as
    // transparent.
    if (u < 0 || v < 0 || u >= static_cast<float>(s.w) || v >= static_cast<float>(s.h)) return false;
    const eng::Color c = s.texture->GetPixel(s.x + static_cast<int>(u), s.y + static_cast<int>(v));
    return c.a > alpahThreshold;
}

void UICommonMove::OnPointerDown(eng::PointerEventData&) {
    // The broadcast goes out before this sticker's GetSetseting, so that call has the last word on
    // the sticker pressed.
    if (UIMain* screen = Screen()) screen->gameObject().BroadcastMessage("ThisInit");
    eng::SceneObject* root = gameObject().parent();
    if (UIPet* pet = root ? root->GetComponent<UIPet>() : nullptr) pet->GetSetseting();
    SlideDelete(leftPos.x);
}

void UICommonMove::OnDrag(eng::PointerEventData& eventData) {
    eng::Vec3 world;
    eng::SceneObject* root = gameObject().parent();
    if (!root || !PointerWorld(eventData, world)) return;
    // The root itself goes to the pointer, with no grab offset, and keeps its own z.
    root->transform().SetPosition({world.x, world.y, root->transform().position().z});
    if (eng::Image* del = Delete.Get()) del->sprite = OverDelete(world) ? delevelv : deleveShanchu;
}

void UICommonMove::OnPointerUp(eng::PointerEventData& eventData) {
    // Slides back on each release, whether or not the sticker is deleted.
    SlideDelete(rightPos.x);
    eng::Vec3 world;
    if (PointerWorld(eventData, world) && OverDelete(world))
        if (eng::SceneObject* root = gameObject().parent()) {
            // Hidden first, so the sticker leaves the view without depending on when Destroy takes
            // effect.
            root->SetActive(false);
            eng::engine().Destroy(root);
        }
    if (eng::Image* del = Delete.Get()) del->sprite = deleveShanchu;
}

bool UICommonMove::PointerWorld(const eng::PointerEventData& d, eng::Vec3& world) const {
    eng::SceneObject* root = gameObject().parent();
    return root && eng::RectTransformUtility::ScreenPointToWorldPointInRectangle(root->transform(), d.position,
                                                                                 d.pressEventCamera(), world);
}

bool UICommonMove::OverDelete(eng::Vec3 world) {
    eng::Image* del = Delete.Get();
    eng::SceneObject* parent = del ? del->gameObject().parent() : nullptr;
    if (!parent) return false;
    // Measured in the screen's layout units, so a window of any size drops alike.
    const eng::Vec2 p = parent->transform().InverseTransformPoint({world.x, world.y});
    const eng::Vec3 at = del->transform().localPosition();
    return std::fabs(p.x - at.x) < kDropHalfWidth && std::fabs(p.y - at.y) < kDropHalfHeight;
}

void UICommonMove::SlideDelete(float x) {
    eng::Image* del = Delete.Get();
    if (!del) return;
    // A quick press and release must not leave two slides fighting.
    eng::Tweens::Kill(del->transform());
    eng::Tweens::LocalMoveX(del->transform(), x, kSlideSeconds);
}
