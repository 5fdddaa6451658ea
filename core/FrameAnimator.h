#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/UIEffectHooks.h"
#include "platform/engine/ref.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

// A flip-book: shows its sprites in turn on a UI image and/or a sprite renderer, ticked by
// the scene's FrameController on the fixed step while shown. Each frame lasts a whole number
// of fixed steps, at least frameIntervals. Configured in panel templates:
//   { "type": "FrameAnimator", "frameSprites": ["Atlas/Effect:star_0", ...], "playDuration": 1,
//     "loop": true, "autoPlay": true, "img": {"ref": ""} }
class FrameAnimator final : public eng::Component {
public:
    FrameAnimator() = default;

    std::vector<std::shared_ptr<eng::Sprite>> frameSprites;
    float playDuration = 1;  // seconds for one pass over all frames
    bool loop = false;
    HookRef<ISpriteRenderer> sp;  // the displays; each defaults to the own object's
    eng::Ref<eng::Image> img;
    float frameIntervals = 1;     // seconds per frame
    int frameIndex = 0;           // the frame shown next
    float curFrameTime = 0;       // time gathered towards the next frame
    std::function<void()> onComplete;                // after each full pass
    std::map<int, std::function<void()>> callbacks;  // per frame index, when it is shown
    bool isStop = true;           // stays stopped until the first frame decides (autoPlay)
    bool autoPlay = false;

    // [Control]
    // - Play: a non-looping flip-book restarts from frame 0; a looping one resumes.
    // - Pause keeps the place; Stop goes back to frame 0.
    // - OnComplete and SetFrameEvent set (or replace) the actions; SetSprite shows a sprite on
    //   both displays, each when set.
    void Play();
    void Pause();
    void Stop();
    void OnComplete(std::function<void()> action);
    void SetFrameEvent(int index, std::function<void()> callback);
    void SetSprite(const std::shared_ptr<eng::Sprite>& sprite);

    // One fixed step of `deltaTime` seconds; FrameController calls it.
    void FrameStep(float deltaTime);

    void Awake() override;      // runs when created: empty displays take the own object's
    void OnEnable() override;   // runs on each show: registers with the controller
    void Start() override;      // runs on the first frame: autoPlay and the frame length
    void OnDisable() override;  // runs on each hide: unregisters
    void Deserialize(const eng::TemplateFields& fields) override;

    FrameAnimator(const FrameAnimator&) = delete;
    FrameAnimator& operator=(const FrameAnimator&) = delete;
};
