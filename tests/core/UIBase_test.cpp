/*
 * Checks how UIBase creates, registers, hides, removes and messages panels. The fixture writes
 * small JSON templates whose ProbePanel and ChildProbe components append a line to the shared
 * g_events list for each operation they see. A test makes some UIBase calls, steps the engine
 * where work waits for a frame, and compares the list with the expected order through TakeEvents,
 * which also empties it for the next check. The registry, PanelList, is static, so the game's
 * statics are reset before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/CoreComponents.h"
#include "core/UIBase.h"
#include "core/UINoNetWork.h"
#include "core/Utility.h"
#include "core_test_support.h"
#include "platform/device/device.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/camera.h"
#include "platform/ui/event_data.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tests/support/game_statics.h"

namespace {

using coretest::EngineTest;

// Shared by the probes because templates create them and a test holds no handle to pass a list
// through. The fixture clears it at the start.
std::vector<std::string> g_events;

// A panel that writes down each of its five operations, and whether it was registered then.
class ProbePanel final : public UIBase {
public:
    std::string label;
    UIPanelType type = UIPanelType::UIMain;

    // The template has to say which panel type it is, since Note looks that type up in the
    // registry.
    void Deserialize(const eng::TemplateFields& fields) override {
        label = fields.String("label");
        type = static_cast<UIPanelType>(fields.Int("panel"));
    }
    void Init() override { Note("Init"); }
    void InitStartAddEvent() override { Note("Start"); }
    // RefrshUI and UIDestroy leave the registration out of their line; the three operations that
    // go through Note include it.
    void RefrshUI() override { g_events.push_back("RefrshUI " + label); }
    void InitActive() override { Note("InitActive"); }
    void UIDestroy() override { g_events.push_back("UIDestroy " + label); }

private:
    void Note(const char* what) {
        // Comparing the object, not just asking whether the type is present, tells this panel from
        // another one registered under the same type.
        const bool registered = GetPanelObject(type) == &gameObject();
        g_events.push_back(std::string(what) + " " + label + (registered ? " registered" : " unregistered"));
    }
};

// A component inside a panel that answers messages by name.
class ChildProbe final : public eng::Component {
public:
    void Deserialize(const eng::TemplateFields& fields) override {
        const std::string label = fields.String("label");
        // The label is captured by value, so the handler does not depend on the local variable,
        // which is gone when Deserialize returns.
        RegisterMethod("RefrshUI", [label] { g_events.push_back("RefrshUI " + label); });
        RegisterMethod("Ping", [label] { g_events.push_back("Ping " + label); });
    }
};

class UIBaseTest : public EngineTest {
protected:
    UIBaseTest() {
        eng::RegisterUiComponents();
        RegisterCoreComponents();
        // The component names must be known before a template that uses them is instantiated.
        eng::ComponentRegistry::Register<ProbePanel>("ProbePanel");
        eng::ComponentRegistry::Register<ChildProbe>("ChildProbe");
        // Two roots: the folder that WriteJson fills, and the source tree's assets, which the
        // no-network dialog test draws on, as no template is written for it here.
        eng::Resources::SetRoots({assets().string(), std::string(PD_SOURCE_DIR) + "/assets"});
        g_events.clear();
        testsupport::ResetGameStatics();
        Panel(UIPanelType::UIMain, "main", /*hiddenChild=*/true);
        Panel(UIPanelType::UISetting, "setting", true);
        Panel(UIPanelType::UIPK, "pk", false);
        // Default parent of a loaded panel; CanvasMian gives the other one, CanvasMain.
        canvasUI_ = engine_.CreateObject("CanvasUI");
        canvasMain_ = engine_.CreateObject("CanvasMain");
    }
    ~UIBaseTest() override {
        testsupport::ResetGameStatics();
        // Takes back the forced network state, which would otherwise leak into later tests.
        eng::Device::ForceReachability(std::nullopt);
    }

    // "UIPrefab/<type>": a ProbePanel with a shown child and, if asked, a hidden one.
    void Panel(UIPanelType type, const std::string& label, bool hiddenChild) {
        eng::Json children = eng::Json::array();
        // Each child's label starts with the panel's, so an event such as "RefrshUI main/body"
        // tells which panel's child answered.
        children.push_back({{"name", "Body"}, {"components", {{{"type", "ChildProbe"}, {"label", label + "/body"}}}}});
        if (hiddenChild)
            children.push_back({{"name", "Hidden"},
                                {"active", false},
                                {"components", {{{"type", "ChildProbe"}, {"label", label + "/hidden"}}}}});
        WriteJson("UIPrefab/" + std::string(UIPanelTypeName(type)),
                  {{"name", std::string(UIPanelTypeName(type))},
                   {"components", {{{"type", "ProbePanel"}, {"label", label}, {"panel", static_cast<int>(type)}}}},
                   {"children", children}});
    }
    std::vector<std::string> TakeEvents() {
        std::vector<std::string> out;
        // Swapping hands over the events and leaves the global list empty, so consecutive checks
        // do not see each other's lines.
        out.swap(g_events);
        return out;
    }

    eng::SceneObject* canvasUI_ = nullptr;
    eng::SceneObject* canvasMain_ = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(UIBaseTest, LoadPanelRegistersAfterInitAndInitActiveAndStartsOnTheFirstFrame) {
    eng::SceneObject* o = UIBase::LoadPanel(UIPanelType::UISetting);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->parent(), canvasUI_);
    EXPECT_EQ(UIBase::GetPanelObject(UIPanelType::UISetting), o);
    // Both calls come before LoadPanel registers the panel, so code in Init or in this first
    // InitActive cannot find its own panel through GetPanelObject.
    EXPECT_EQ(TakeEvents(), (Events{"Init setting unregistered", "InitActive setting unregistered"}));
    Step();
    EXPECT_EQ(TakeEvents(), (Events{"Start setting registered"}));

    eng::SceneObject* main = UIBase::LoadPanel(UIPanelType::UIMain, UIBase::CanvasMian());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->parent(), canvasMain_);
}

TEST_F(UIBaseTest, LoadingAHiddenPanelShowsTheSameObjectUnderItsOwnParent) {
    eng::SceneObject* o = UIBase::LoadPanel(UIPanelType::UISetting);
    Step();
    UIBase::ActivePanel(UIPanelType::UISetting, false);
    TakeEvents();
    // The parent passed in matters only when the panel is created: here the existing object comes
    // back and stays under canvasUI_.
    EXPECT_EQ(UIBase::LoadPanel(UIPanelType::UISetting, canvasMain_), o);
    EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(o->parent(), canvasUI_);
    // InitActive runs again on each such show, this time with the panel registered, while Init
    // does not repeat.
    EXPECT_EQ(TakeEvents(), (Events{"InitActive setting registered"}));
    EXPECT_EQ(UIBase::LoadPanel(UIPanelType::UISetting), o);  // already shown: nothing runs
    EXPECT_TRUE(TakeEvents().empty());
    // One child means that no second copy was made.
    EXPECT_EQ(canvasUI_->ChildCount(), 1u);
}

TEST_F(UIBaseTest, RemoveUnregistersAtOnceDestroysAtFrameEndAndCanReopen) {
    eng::SceneObject* first = UIBase::LoadPanel(UIPanelType::UISetting);
    Step();
    TakeEvents();
    eng::Ref<eng::SceneObject> ref(first);
    UIBase::RemovePanel(UIPanelType::UISetting);
    EXPECT_FALSE(UIBase::PanelList.Contains(UIPanelType::UISetting));
    // UIDestroy waits for the object's destruction, so between the removal and the end of the
    // frame the panel is out of the registry but has not cleaned up yet.
    EXPECT_TRUE(TakeEvents().empty());
    UIBase::RemovePanel(UIPanelType::UISetting);  // twice: nothing
    Step();
    EXPECT_EQ(TakeEvents(), (Events{"UIDestroy setting"}));
    EXPECT_EQ(ref.Get(), nullptr);

    eng::SceneObject* second = UIBase::LoadPanel(UIPanelType::UISetting);
    ASSERT_NE(second, nullptr);
    // Init runs again because this is a new object, unlike the hidden panel that is shown again.
    EXPECT_EQ(TakeEvents(), (Events{"Init setting unregistered", "InitActive setting unregistered"}));
    UIBase::RemovePanel(UIPanelType::UIRate);  // never opened: nothing
}

// A pop-up with a short exit: gone from the registry at once, inert and see-through while it
// fades, destroyed when the exit ends; a hidden one goes at once.
TEST_F(UIBaseTest, APopUpWithAnExitLeavesAtOnceForTheGameAndVanishesAfterIt) {
    // UIPanelExit names the child that fades, "bg", and lasts 0.2 s. The "plain" child lies
    // outside it, to show what happens to the rest of the panel.
    WriteJson("UIPrefab/UIRate",
              {{"name", "UIRate"},
               {"components", {{{"type", "Image"}, {"color", {0, 0, 0, 0.5}}},
                               {{"type", "ProbePanel"}, {"label", "rate"}, {"panel", 20}},
                               {{"type", "UIPanelExit"}, {"panel", {{"ref", "bg"}}}, {"dur", 0.2}}}},
               {"children", {{{"name", "bg"}, {"components", {{{"type", "Image"}}, {{"type", "CanvasGroup"}}}}},
                             {{"name", "plain"}, {"components", {{{"type", "Image"}}}}}}}});
    eng::SceneObject* first = UIBase::LoadPanel(UIPanelType::UIRate);
    ASSERT_NE(first, nullptr);
    Step();
    TakeEvents();
    // The Ref tells when the object is gone; the raw pointer `first` may be used only while the
    // Ref still holds it.
    const eng::Ref<eng::SceneObject> old(first);
    UIBase::RemovePanel(UIPanelType::UIRate);
    EXPECT_FALSE(UIBase::PanelList.Contains(UIPanelType::UIRate));
    ASSERT_NE(old.Get(), nullptr);
    // The new name frees "UIRate" for a panel opened during the exit; without it FindChild could
    // return the one that is leaving.
    EXPECT_EQ(first->name(), "UIRate (closing)");
    EXPECT_FALSE(first->GetComponent<ProbePanel>()->enabled()) << "its panel logic stops";
    // Input must pass through at once, so the root image stops taking raycasts and the fading
    // child's group stops blocking them.
    EXPECT_FALSE(first->GetComponent<eng::Image>()->raycastTarget);
    EXPECT_FALSE(first->FindChild("bg")->GetComponent<eng::CanvasGroup>()->blocksRaycasts);
    EXPECT_FALSE(first->FindChild("plain")->activeSelf());

    // Opened again during the exit: a new panel, found by its own name.
    eng::SceneObject* second = UIBase::LoadPanel(UIPanelType::UIRate);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(canvasUI_->FindChild("UIRate"), second);
    Step(6, 1.0f / 60);  // 0.1 s
    ASSERT_NE(old.Get(), nullptr);
    const float alpha = first->FindChild("bg")->GetComponent<eng::CanvasGroup>()->alpha;
    EXPECT_GT(alpha, 0.0f);
    // Halfway through the 0.2 s exit both the alpha and the scale have left their full value.
    EXPECT_LT(alpha, 1.0f);
    EXPECT_LT(first->FindChild("bg")->transform().localScale.x, 1.0f);
    // Six and eight frames make 14/60, about 0.233 s, just past the exit.
    Step(8, 1.0f / 60);
    EXPECT_EQ(old.Get(), nullptr);
    Events events = TakeEvents();
    // Counted rather than compared as a list, because the second panel's own lines are mixed in.
    EXPECT_EQ(std::count(events.begin(), events.end(), "UIDestroy rate"), 1);

    const eng::Ref<eng::SceneObject> hidden(second);
    Step();
    UIBase::ActivePanel(UIPanelType::UIRate, false);
    UIBase::RemovePanel(UIPanelType::UIRate);
    // Keeping its name shows that the hidden panel skipped the exit; one frame is then enough to
    // destroy it.
    EXPECT_EQ(second->name(), "UIRate");
    Step();
    EXPECT_EQ(hidden.Get(), nullptr);
}

TEST_F(UIBaseTest, TheLobbyIsOnlyHiddenOnRemoveAndShownAgainOnLoad) {
    eng::SceneObject* pk = UIBase::LoadPanel(UIPanelType::UIPK);
    Step();
    TakeEvents();
    UIBase::RemovePanel(UIPanelType::UIPK);
    // A second removal while already hidden must neither destroy the panel nor produce an event.
    UIBase::RemovePanel(UIPanelType::UIPK);
    Step();
    EXPECT_FALSE(pk->activeSelf());
    EXPECT_EQ(UIBase::GetPanelObject(UIPanelType::UIPK), pk);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(UIBase::LoadPanel(UIPanelType::UIPK), pk);
    // No Init line: the lobby keeps its object, and whatever state it holds, between visits.
    EXPECT_EQ(TakeEvents(), (Events{"InitActive pk registered"}));

    // RemoveAllPanel takes the lobby too.
    eng::Ref<eng::SceneObject> ref(pk);
    UIBase::LoadPanel(UIPanelType::UISetting);
    UIBase::RemoveAllPanel();
    EXPECT_TRUE(UIBase::PanelList.empty());
    Step();
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(UIBaseTest, APanelHiddenInItsFirstFrameWiresItsListenersWhenFirstShown) {
    UIBase::LoadPanel(UIPanelType::UIMain);
    // Without a second argument ActivePanel flips the current state; with one it sets it.
    UIBase::ActivePanel(UIPanelType::UIMain);  // toggles it off
    Step(3);
    // Three frames pass and InitStartAddEvent has still not run, since it waits for a frame in
    // which the panel is shown.
    EXPECT_EQ(TakeEvents(), (Events{"Init main unregistered", "InitActive main unregistered"}));
    UIBase::ActivePanel(UIPanelType::UIMain);
    Step();
    EXPECT_EQ(TakeEvents(), (Events{"InitActive main registered", "Start main registered"}));
    UIBase::ActivePanel(UIPanelType::UIWardrobe);  // unregistered: nothing
    // Even an explicit true does not create a panel that was not loaded.
    UIBase::ActivePanel(UIPanelType::UIWardrobe, true);
    EXPECT_FALSE(UIBase::PanelList.Contains(UIPanelType::UIWardrobe));
}

TEST_F(UIBaseTest, SendAllMsgReachesShownPanelsAndTheirShownChildrenOnly) {
    UIBase::LoadPanel(UIPanelType::UIMain);
    UIBase::LoadPanel(UIPanelType::UISetting);
    UIBase::LoadPanel(UIPanelType::UIPK);
    UIBase::RemovePanel(UIPanelType::UIPK);  // hidden, still registered
    Step();
    // An unregistered panel object gets nothing either.
    UIBase::LoadPanel(UIPanelType::UIMain, true, canvasUI_);
    TakeEvents();

    UIBase::SendAllMsg();
    // With no argument the message is "RefrshUI". The hidden children, which would log
    // "main/hidden" and "setting/hidden", are absent, and so is the lobby.
    EXPECT_EQ(TakeEvents(), (Events{"RefrshUI main", "RefrshUI main/body", "RefrshUI setting", "RefrshUI setting/body"}));
    UIBase::SendAllMsg("Ping");
    // ProbePanel has no "Ping" handler, so just the children answer; a receiver without the method
    // is passed over quietly.
    EXPECT_EQ(TakeEvents(), (Events{"Ping main/body", "Ping setting/body"}));
}

TEST_F(UIBaseTest, APanelWithoutATemplateLogsOneLineAndOpensNothing) {
    // Drops earlier lines, so that the count below belongs to this one load.
    log_.Clear();
    // The doll is a panel type that nothing packs as a screen of its own.
    EXPECT_EQ(UIBase::LoadPanel(UIPanelType::UIModel), nullptr);
    EXPECT_FALSE(UIBase::PanelList.Contains(UIPanelType::UIModel));
    EXPECT_EQ(log_.Count("UIPrefab/UIModel"), 1);
    EXPECT_EQ(UIBase::LoadPanel(UIPanelType::UIModel, false, nullptr), nullptr);
}

TEST_F(UIBaseTest, PointerEntriesHandPointerDataOrNothing) {
    eng::SceneObject* o = engine_.CreateObject("Sticker");
    auto* trigger = o->AddComponent<eng::EventTrigger>();
    std::vector<std::string> heard;
    auto record = [&](const char* kind) {
        return [&heard, kind](eng::PointerEventData* data) {
            heard.push_back(std::string(kind) + (data ? " " + std::to_string(int(data->position.x)) : " none"));
        };
    };
    UIBase::AddDragEvent(*trigger, record("drag"));
    UIBase::AddDownEvent(*trigger, record("down"));
    UIBase::AddPointerUpEvent(*trigger, record("up"));
    // Each helper adds its own entry, in call order, which is why triggers[0] below is the drag
    // entry.
    ASSERT_EQ(trigger->triggers.size(), 3u);

    eng::PointerEventData pointer;
    pointer.position = {42, 7};
    trigger->OnPointerDown(pointer);
    trigger->OnDrag(pointer);
    trigger->OnPointerUp(pointer);
    trigger->OnPointerClick(pointer);  // no entry of that kind
    // An event that carries no pointer data still reaches the handler, with a null pointer.
    // Handlers added through these helpers must therefore check for null.
    eng::BaseEventData other;
    trigger->triggers[0].callback.Invoke(other);
    EXPECT_EQ(heard, (std::vector<std::string>{"down 42", "drag 42", "up 42", "drag none"}));
}

TEST_F(UIBaseTest, NoNetworkDialogShowsItsTextsAndClosesOnRetryOnlyWhenOnline) {
    eng::SceneObject* o = UIBase::LoadPanel(UIPanelType::UINoNetWork);
    ASSERT_NE(o, nullptr);
    auto* panel = o->GetComponent<UINoNetWork>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->lianjie && panel->lianjieText && panel->title && panel->interfaceText);
    EXPECT_EQ(panel->title->text, Utility::GetLanguage(69, 1));
    EXPECT_EQ(panel->interfaceText->text, Utility::GetLanguage(70, 1));
    EXPECT_EQ(panel->lianjieText->text, Utility::GetLanguage(71, 1));

    // Changing the language alone does not touch the dialog: its texts are set anew when the
    // refresh message reaches it.
    UIBase::playerData.currLanague = 0;
    UIBase::SendAllMsg();
    EXPECT_EQ(panel->title->text, Utility::GetLanguage(69, 0));
    // Guards the check above: if both languages had the same text, a dialog that failed to refresh
    // would pass.
    EXPECT_NE(Utility::GetLanguage(69, 0), Utility::GetLanguage(69, 1));

    Step();  // listeners are wired on the first frame
    eng::Device::ForceReachability(false);
    // Offline, the retry must leave the dialog registered, even after a frame.
    panel->lianjie->onClick.Invoke();
    Step();
    EXPECT_EQ(UIBase::GetPanelObject(UIPanelType::UINoNetWork), o);

    eng::Device::ForceReachability(true);
    eng::Ref<eng::SceneObject> ref(o);
    panel->lianjie->onClick.Invoke();
    // Unregistered as soon as the button is pressed, though the object itself may live on through
    // its exit.
    EXPECT_FALSE(UIBase::PanelList.Contains(UIPanelType::UINoNetWork));
    Step(15);  // past its exit, when the template gives it one
    EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
