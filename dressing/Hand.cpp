/*
 * Plays the hint as a chain of tween sequences. Guide picks one of three rounds from the editor's
 * current state, and the callback that ends a round calls Guide again, so a change of step is
 * noticed between rounds, not during one. Awake has to record the home position before the hand is
 * moved, because OnDisable and the paint round put it back there.
 */
#include "dressing/Hand.h"

#include "dressing/UIDIYDye.h"
#include "platform/engine/templates.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

namespace {

constexpr eng::Vec3 kTapOffset{80, -80, 0};
constexpr eng::Vec3 kUnderSticker{0, -80, 0};
constexpr eng::Vec3 kArrowOffset{100, 0, 0};

}  // namespace

void Hand::Deserialize(const eng::TemplateFields& fields) {
    putOn = fields.ObjectRef("putOn");
    Next = fields.ObjectRef("Next");
    content = fields.ObjectRef("content");
    trf1 = fields.ObjectRef("trf1");
    trf2 = fields.ObjectRef("trf2");
}

void Hand::Awake() {
    pos = transform().localPosition();
    if (eng::SceneObject* p = gameObject().parent()) uidiydye = p->GetComponent<UIDIYDye>();
}

void Hand::OnEnable() { Guide(); }

void Hand::OnDisable() {
    // The tweens go first: one still running would pull the hand away from home again.
    eng::Tweens::Kill(transform());
    transform().SetLocalPosition(pos);
    ShowArrows(false);
}

void Hand::ShowArrows(bool shown) {
    for (const eng::Ref<eng::SceneObject>& arrow : {trf1, trf2})
        if (eng::SceneObject* o = arrow.Get()) o->SetActive(shown);
}

void Hand::Guide() {
    eng::Transform& tf = transform();
    eng::Ref<Hand> self(this);
    // Holds a Ref, so a callback that fires after the hand is destroyed finds nothing and the loop
    // ends. A hidden hand ends it too, and OnEnable starts a new one.
    auto again = [self] {
        if (Hand* hand = self.Get(); hand && hand->gameObject().activeInHierarchy()) hand->Guide();
    };
    eng::SceneObject* stickerStep = putOn.Get();
    eng::SceneObject* paintStep = Next.Get();
    if (stickerStep && stickerStep->activeSelf()) {
        eng::SceneObject* sticker = UIDIYDye::SelectItrem.Get();
        // A sticker already being destroyed counts as none, which gives the tap round.
        if (sticker && sticker->IsDestroying()) sticker = nullptr;
        if (!sticker) {
            ShowArrows(false);
            eng::SceneObject* list = content.Get();
            eng::SceneObject* second = list ? list->GetChild(1) : nullptr;
            // Without a second button the loop stops here until the next OnEnable.
            if (!second) return;
            tf.SetPosition(second->transform().position() + kTapOffset);
            eng::Tweens::NewSequence()
                .Append(eng::Tweens::Scale(tf, 0.8f, 1))
                .Append(eng::Tweens::Scale(tf, 1.2f, 1))
                .AppendCallback(again);
            return;
        }
        // Read once per round. A sticker at x 300, y 500 puts the hand at 300, 420 and the arrows
        // at x 200 and 400.
        const eng::Vec3 c = sticker->transform().position();
        tf.SetPosition(c + kUnderSticker);
        if (eng::SceneObject* left = trf1.Get()) left->transform().SetPosition(c - kArrowOffset);
        if (eng::SceneObject* right = trf2.Get()) right->transform().SetPosition(c + kArrowOffset);
        ShowArrows(true);
        eng::Tweens::NewSequence()
            .Append(eng::Tweens::LocalMoveX(tf, 100, 1).SetRelative())
            .Append(eng::Tweens::LocalMoveX(tf, -100, 1).SetRelative())
            .AppendCallback([self, c, again] {
                if (Hand* hand = self.Get()) hand->transform().SetPosition(c + kUnderSticker);
                again();
            });
        return;
    }
    if (paintStep && paintStep->activeSelf()) {
        ShowArrows(false);
        // Insert takes a start time, so x goes to 91, -10 and 91 in half-second moves while y
        // takes the full 1.5 seconds to reach 50.
        eng::Tweens::NewSequence()
            .Append(eng::Tweens::LocalMoveY(tf, 50, 1.5f))
            .Insert(0, eng::Tweens::LocalMoveX(tf, 91, 0.5f))
            .Insert(0.5f, eng::Tweens::LocalMoveX(tf, -10, 0.5f))
            .Insert(1.0f, eng::Tweens::LocalMoveX(tf, 91, 0.5f))
            .AppendCallback([self, again] {
                if (Hand* hand = self.Get()) hand->transform().SetLocalPosition(hand->pos);
                again();
            });
    }
}
