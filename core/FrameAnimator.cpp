/*
 * Plays a list of sprites as a timed flip-book on up to two displays. Showing the object registers
 * it with the scene's FrameController, which then calls FrameStep on the fixed step; hiding it
 * unregisters it. Playback state is just isStop, frameIndex and curFrameTime, which the control
 * methods set and FrameStep advances.
 */
#include "core/FrameAnimator.h"

#include <string>

#include "core/FrameController.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/json/json.h"

namespace {

// "Atlas/Effect:star_0" -> that sprite; null (logged) when it cannot be found.
std::shared_ptr<eng::Sprite> LoadSprite(const std::string& ref) {
    const std::size_t colon = ref.find(':');
    if (colon == std::string::npos) {
        eng::LogWarning("FrameAnimator: frame \"" + ref + "\" is not an \"atlas:sprite\" reference");
        return nullptr;
    }
    auto atlas = eng::Resources::LoadAtlas(ref.substr(0, colon));
    // A missing atlas and a missing sprite both end as null here and share one warning.
    auto sprite = atlas ? atlas->GetSprite(ref.substr(colon + 1)) : nullptr;
    if (!sprite) eng::LogWarning("FrameAnimator: no sprite \"" + ref + "\"");
    return sprite;
}

}  // namespace

void FrameAnimator::Awake() {
    // Only an empty display is looked up, so one that is already set stays.
    if (!sp) sp = HookRef<ISpriteRenderer>::Find(&gameObject());
    if (!img) img = gameObject().GetComponent<eng::Image>();
}

void FrameAnimator::OnEnable() {
    if (FrameController* c = FrameController::This.Get()) {
        c->AddFrameAni(this);
        return;
    }
    eng::LogWarning("FrameAnimator: no FrameController in the scene; " + gameObject().Path() + " does not play");
}

void FrameAnimator::Start() {
    // This overwrites isStop, so a Play made earlier lasts only when autoPlay is set. An empty
    // list keeps the old interval, which avoids dividing by zero.
    isStop = !autoPlay;
    if (!frameSprites.empty()) frameIntervals = playDuration / static_cast<float>(frameSprites.size());
}

void FrameAnimator::OnDisable() {
    if (FrameController* c = FrameController::This.Get()) c->RemoveFrameAni(this);
}

void FrameAnimator::Play() {
    // A looping flip-book keeps its index and gathered time, so it goes on from where Pause left
    // it.
    if (!loop) {
        frameIndex = 0;
        curFrameTime = 0;
    }
    isStop = false;
}

void FrameAnimator::Pause() { isStop = true; }

void FrameAnimator::Stop() {
    isStop = true;
    frameIndex = 0;
    curFrameTime = 0;
}

void FrameAnimator::OnComplete(std::function<void()> action) { onComplete = std::move(action); }

void FrameAnimator::SetFrameEvent(int index, std::function<void()> callback) { callbacks[index] = std::move(callback); }

void FrameAnimator::SetSprite(const std::shared_ptr<eng::Sprite>& sprite) {
    if (eng::Image* image = img.Get()) image->sprite = sprite;
    if (ISpriteRenderer* renderer = sp.Get()) renderer->SetSprite(sprite);
}

void FrameAnimator::FrameStep(float deltaTime) {
    // No frames: the first frame time is never reached.
    if (isStop || frameSprites.empty()) return;
    curFrameTime += deltaTime;
    // With an interval of 0.05 and steps of 0.02, the sum passes the test on the third step, at
    // 0.06. The surplus is dropped when the time is set to 0, so frames last 0.06. The first
    // sprite, too, appears only after one such wait.
    if (curFrameTime < frameIntervals) return;
    const int count = static_cast<int>(frameSprites.size());
    // Worked out again for each shown frame, so a changed playDuration or frame list takes effect
    // from the next one.
    frameIntervals = playDuration / static_cast<float>(count);
    // The list is public and may have shrunk since the last step; an index outside it starts over
    // at 0.
    if (frameIndex < 0 || frameIndex >= count) frameIndex = 0;
    const int shown = frameIndex;
    SetSprite(frameSprites[static_cast<std::size_t>(shown)]);
    // The state moves on before the actions run, so an action that plays or stops the
    // flip-book is not undone afterwards.
    ++frameIndex;
    curFrameTime = 0;
    // With 3 frames, showing index 2 moves frameIndex to 3 and ends the pass. The pass therefore
    // completes when the last sprite appears, not after its interval.
    const bool passDone = frameIndex >= count;
    if (passDone) {
        if (!loop) isStop = true;
        frameIndex = 0;
    }
    if (auto it = callbacks.find(shown); it != callbacks.end() && it->second) {
        // The copy keeps the function alive while it runs, even if it replaces its own entry
        // through SetFrameEvent. passDone is already fixed, so onComplete still follows if this
        // action calls Stop.
        const auto action = it->second;
        action();
    }
    if (passDone && onComplete) {
        const auto action = onComplete;
        action();
    }
}

void FrameAnimator::Deserialize(const eng::TemplateFields& f) {
    playDuration = f.Float("playDuration", playDuration);
    loop = f.Bool("loop", loop);
    autoPlay = f.Bool("autoPlay", autoPlay);
    if (f.Has("img")) img = f.ComponentRef<eng::Image>("img");
    if (f.Has("sp")) sp = HookRef<ISpriteRenderer>::Find(f.ObjectRef("sp"));
    const eng::Json& raw = f.raw();
    auto it = raw.find("frameSprites");
    // Without the member the present list stays; with a member that is not an array the list ends
    // up empty.
    if (it == raw.end()) return;
    frameSprites.clear();
    if (!it->is_array()) {
        eng::LogWarning("FrameAnimator: frameSprites should be a list of \"atlas:sprite\" references");
        return;
    }
    // A missing frame stays as an empty picture so the timing keeps its frame count.
    for (const auto& entry : *it)
        frameSprites.push_back(entry.is_string() ? LoadSprite(entry.get<std::string>()) : nullptr);
}
