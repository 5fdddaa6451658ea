#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/PlayerAiDate.h"
#include "core/UIBase.h"
#include "platform/engine/ref.h"
#include "platform/json/json.h"
#include "tables/ModelType.h"

namespace eng {
class Button;
class Image;
class Slider;
class SpriteAtlas;
class Text;
class Toggle;
struct Sprite;
}  // namespace eng
class UIModel;
class UIPkItemInfo;

// The PK lobby (panel type 12): honour track with five rewards, attempts left and the time
// to the next one, the weekly board with a doll wearing a row's outfit, the player's own
// rank and head, and Challenge. Closing only hides it: it stays registered for the run, so
// the one-second ticker keeps returning spent attempts. Made once per run.
// - The board shows the last answer, else the cache file, else the packed board; a rank
//   without a player in it keeps its number and medal.
class UIPK final : public UIBase {
public:
    UIPK() = default;

    // The honour each reward needs, reward i with toggle i and VSAwards row i + 1.
    static constexpr std::array<int, 5> intList = {100, 300, 500, 800, 1000};

    // [Widgets] found by path at creation, except the template-bound ones.
    eng::Ref<eng::Button> close;                         // "bg/close"
    eng::Ref<eng::Slider> jindu;                         // "bg/socreEmpty/Slider"
    eng::Ref<eng::Button> go;                            // "bg/socreEmpty/go"
    eng::Ref<eng::Text> title;                           // "bg/title/Text"
    eng::Ref<eng::Text> tiaozhan;                        // "bg/socreEmpty/go/Text"
    eng::Ref<eng::Text> rongyu;                          // "bg/socreEmpty/Tips/Text"
    eng::Ref<eng::SceneObject> content;                  // "bg/rank/Scroll View/Viewport/Content"
    eng::Ref<eng::Button> IntroduceBtn;                  // "bg/socreEmpty/IntroduceBtn"
    eng::Ref<UIModel> showUIModel;                       // "bg/UIModel"
    eng::Ref<eng::Image> selfImageHead;                  // "bg/info/kuang"
    eng::Ref<eng::Text> myList;                          // "bg/info/thelist"
    eng::Ref<eng::Text> _listRank;                       // "bg/info/paiming"
    eng::Ref<eng::Text> rank;                            // "bg/info/rank"
    eng::Ref<eng::Text> pkCountText;                     // "bg/socreEmpty/Time"
    std::vector<std::shared_ptr<eng::Sprite>> headList;  // template
    std::vector<eng::Ref<eng::Toggle>> arrToggle;        // template, five
    std::shared_ptr<eng::Sprite> afterGet;               // template: look of a claimable reward
    eng::Ref<eng::SceneObject> rankItem;                 // template: the row prototype
    eng::Ref<eng::Image> ads;                            // template: shown while no attempt is left

    // [State]
    std::vector<eng::Ref<UIPkItemInfo>> itemList;              // the ten rows, in rank order
    std::optional<std::vector<eng::Json>> rankDatas;           // rows of the last board answer
    std::optional<std::vector<PlayerAiDate>> arrPlayerAiDate;  // rows of the board cache
    float miao = 0;                                            // seconds part of the countdown
    float f = 0;                                               // minutes digit of the countdown
    std::string s;                                             // seconds text of the countdown

    void Deserialize(const eng::TemplateFields& fields) override;

    void Init() override;               // widgets, reward looks, board cache, the ten rows
    void InitStartAddEvent() override;  // buttons and reward toggles
    void RefrshUI() override;
    void InitActive() override;  // texts, attempt catch-up, board request, own head
    void UIDestroy() override {}
    void Update() override;  // the attempts text and the ads badge

    // [Doll]
    // - SetShowImage(int): the outfit of board row `callBackInt` (0-based), from the last
    //   answer once there is one, else from the cache; a row past the end does nothing.
    // - SetShowImage(text): an outfit record; text that is no outfit dresses nothing.
    // - SetImage: an item id onto its layer `type`; an empty id hides the layer. An id
    //   without a sprite is logged and hides the layer (the body keeps its look).
    void SetShowImage(int callBackInt);
    void SetShowImage(const std::string& first);
    void SetImage(const std::string& infoStr, ModelType type);
    // The worn-texture atlas of slot 1..18; null otherwise.
    std::shared_ptr<eng::SpriteAtlas> GetAtlas(int stty);

    // The player's head icon; also called by the profile pop-up.
    void SetselfImageHeadsprite();
    // Claims reward i when the honour allows, else springs the toggle back.
    void ToggleEvent(int i, eng::Toggle* tog);
    // The Challenge button: spends an attempt and moves on to matching.
    void Challenge();
    // One attempt less and its 600 s more to wait; false (and nothing changes) when none is
    // left. The caller saves the record.
    bool SpendAttempt();
    // The board request's answer.
    void OnBoard(bool ok, const eng::Json& reply);

    UIPK(const UIPK&) = delete;
    UIPK& operator=(const UIPK&) = delete;

private:
    void MarkRewards();
    void ReadBoardCache();
    void MakeRows();
    void CatchUpAttempts();
    void ApplyTexts();
    void CloseLobby();
    void WriteBoardCache(const std::vector<eng::Json>& rows);
};
