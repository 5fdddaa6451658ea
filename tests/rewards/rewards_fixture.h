#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rewards/RewardsComponents.h"
#include "tables/spin.h"
#include "tests/support/game_fixture.h"

namespace rewardstest {

using testsupport::kDayMs;
using testsupport::kToday;

// The whole game headless with the reward panels registered, a clock the test moves, and
// taps on panels by widget path.
class RewardsTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SetNow(std::int64_t(kToday) * kDayMs + 7'200'000);
    }

    // Boots a first launch: the lucky draw opens, as every prize is still locked.
    void BootGame() {
        RegisterRewardsComponents();
        closeLaunchPanels = false;  // the launch panels are what these tests play
        Boot();
        StepSeconds(0.2);  // the launch check is over
    }

    void SetNow(std::int64_t ms) {
        nowMs_ = ms;
        eng::Device::SetClock([this] { return nowMs_; });
    }

    static eng::SceneObject* Panel(UIPanelType type) { return UIBase::GetPanelObject(type); }
    eng::SceneObject* Widget(UIPanelType type, const std::string& path) {
        eng::SceneObject* panel = Panel(type);
        return panel ? panel->FindChild(path) : nullptr;
    }
    void TapIn(UIPanelType type, const std::string& path) {
        eng::SceneObject* o = Widget(type, path);
        ASSERT_NE(o, nullptr) << path;
        Tap(o);
    }
    std::string TextOf(UIPanelType type, const std::string& path) {
        eng::SceneObject* o = Widget(type, path);
        auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
    // The sprite shown by the image at `path`; "" when hidden or empty.
    std::string SpriteOf(UIPanelType type, const std::string& path) {
        eng::SceneObject* o = Widget(type, path);
        auto* i = o ? o->GetComponent<eng::Image>() : nullptr;
        return i && o->activeInHierarchy() && i->enabled() && i->sprite ? i->sprite->name : "";
    }

    // Analytics events sent so far, as "name=value" (custom) or "name:PASS" (levels).
    std::vector<std::string> Events(std::string_view prefix = {}) {
        std::vector<std::string> out;
        for (const auto& call : sdk_->CallsTo("Event")) {
            if (call.args.size() < 3) continue;
            const std::string e = call.args[0] == "CUSTOM" ? call.args[1] + "=" + call.args[2] : call.args[1] + ":" + call.args[2];
            if (e.starts_with(prefix)) out.push_back(e);
        }
        return out;
    }

    // Every lucky-draw prize owned except `keep`, which stay "luckTrue".
    static void OwnPrizesExcept(const std::vector<std::string>& keep) {
        for (const auto& [id, row] : spin::list()) {
            const bool kept = std::find(keep.begin(), keep.end(), row.resourceid) != keep.end();
            UIBase::playerData.UnLock.Insert(row.resourceid, kept ? "luckTrue" : "false");
        }
    }

    std::int64_t nowMs_ = 0;
};

}  // namespace rewardstest
