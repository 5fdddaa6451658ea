#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/InstructPlayer.h"
#include "core/SendInfo.h"
#include "core/UIBase.h"
#include "core/Utility.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "tables/ModelType.h"

namespace eng {
class Button;
class Image;
class Text;
class SpriteAtlas;
}  // namespace eng
class UIModel;

// The timed dressing phase of a battle (panel type 15): the theme question, a 90 s
// countdown, the player's doll "bg/self" with an item list, and the opponent's doll
// "bg/Other", which replays another player's pick log (UIBase::PkAiString) or, without one,
// puts on a random outfit piece by piece. Ends when both are ready or time runs out, and
// hands both dolls to the score panel.
// - Its tabs and item cells derive from it and reach the one live panel through the
//   statics; only the panel itself keeps the pick clock and the countdown.
// - Timed steps are Invokes on the panel: they die with it.
// - Main thread only.
class UIPKReadly : public UIBase {
public:
    UIPKReadly();

    // [Statics] of the live panel; weak handles read null once it is gone.
    static inline eng::Ref<eng::SceneObject> content;  // "bg/Scroll View/Viewport/Content"
    static inline eng::Ref<eng::SceneObject> btnItem;  // "bg/Scroll View/Viewport/showItem", copied per item
    static inline eng::Ref<UIModel> uimodel;           // the player's doll, "bg/self"
    static inline eng::Ref<UIModel> ai;                // the opponent's doll, "bg/Other"
    static inline bool useRegionitem = false;          // a pick waits to be logged
    static inline std::string strID;                   // the waiting pick's worn sprite name
    // Slot of the last replayed pick; Utility::GetAtlas writes it.
    static inline int& _type = Utility::pkReadlyType;

    // [Widgets] from the template.
    eng::Ref<eng::Button> finish;
    eng::Ref<eng::Text> title, finishText, time, tips, selfName, otherName;
    eng::Ref<eng::SceneObject> ready, otherReady, objJiasu;  // markers carry a child "Text"
    eng::Ref<eng::Image> spritSelf, spriteOther;

    // [State]
    std::int32_t CountDownTime = 90;
    bool isEndReady = false;
    std::deque<InstructData> Operationlist;  // replay picks still to come
    InstructData Operation;                  // the replay pick being waited for
    float speed = 1;                         // opponent's step once the player is ready
    std::vector<std::string> AiString;       // local opponent's pieces still to put on
    float remberTime = 0;                    // seconds since the last logged pick
    InstructData instructData;               // the last logged pick

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override;
    void InitActive() override;
    void UIDestroy() override;

    // [Lists] Starts BornItem(name) on this component: the list of the category named by a
    // ModelType member ("Shoes") replaces the shared list. Tabs call it on themselves.
    virtual void ReceiveToChildren(const std::string& name);
    static std::optional<DressUp> getAtlas(ModelType type);
    // Re-sorts the slot table by id (for the rest of the run) and lists its rows.
    void GetSelfPosinfo(ModelType modelType, const std::shared_ptr<eng::SpriteAtlas>& atlas,
                        const std::shared_ptr<eng::SpriteAtlas>& _atlas);
    // Lists one item when it is free by its table (unlock 1) or owned.
    void SetInfo(ModelType modelType, const std::shared_ptr<eng::SpriteAtlas>& atlas,
                 const std::shared_ptr<eng::SpriteAtlas>& _atlas, const std::string& id, double unlock);

    // [Timed steps] run by Invoke; public for the engine's method table.
    void TimeDown();
    void OpponentOperation();
    void RivalAi();
    void Ai();
    void EventFinish();

    // True while the opponent replays a pick log; false for the local random opponent.
    bool Replaying() const { return replay_; }

    // The pick logger: runs each frame on the panel only.
    void Update() override;

    UIPKReadly(const UIPKReadly&) = delete;
    UIPKReadly& operator=(const UIPKReadly&) = delete;

protected:
    eng::Routine BornItem(std::string name);
    static void PlayClick();
    static void PlayChange();

private:
    void OnFinish();
    void ShowReady(const eng::Ref<eng::SceneObject>& marker);
    static bool Shown(const eng::Ref<eng::SceneObject>& marker);
    void OpponentReady();
    void ApplyLabels();

    bool replay_ = false;
    bool ended_ = false;
};
