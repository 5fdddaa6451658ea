/*
 * Counts named timers down in a static list, driven by a repeating call. The constructor registers
 * Run under the name that Start later passes to InvokeRepeating, so the two strings must agree.
 * Shared pointers keep a timer alive in Run's snapshot even after a callback has taken it off the
 * list.
 */
#include "core/TimeManager.h"

#include <algorithm>

namespace {

constexpr float kTick = 0.01f;

void Drop(const std::shared_ptr<TimerInfo>& timer) {
    auto& list = TimeManager::timerInfoList;
    list.erase(std::remove(list.begin(), list.end(), timer), list.end());
}

}  // namespace

TimeManager::TimeManager() {
    RegisterMethod("Run", [this] { Run(); });
}

void TimeManager::Awake() { instance = this; }

void TimeManager::Start() { InvokeRepeating("Run", 0, kTick); }

void TimeManager::OnDestroy() {
    // Clears the reference only if it still points here, so a newer instance stays published.
    if (instance.Get() == this) instance.Reset();
}

void TimeManager::AddTimer(const std::string& name, float duration, std::function<void()> callback) {
    if (GetTimerInfor(name)) return;
    timerInfoList.push_back(std::make_shared<TimerInfo>(name, duration, std::move(callback)));
}

std::shared_ptr<TimerInfo> TimeManager::GetTimerInfor(std::string_view str) const {
    for (const auto& t : timerInfoList)
        if (t->TimerName == str) return t;
    return nullptr;
}

void TimeManager::RemoveTimerInfo(std::string_view str) {
    if (auto t = GetTimerInfor(str)) Drop(t);
}

void TimeManager::SetTimeInfoStop(std::string_view str) {
    if (auto t = GetTimerInfor(str)) t->isStop = true;
}

void TimeManager::SetTimeInfoStop(TimerInfo& info) { info.isStop = true; }

void TimeManager::Run() {
    // A callback may add or remove timers: walk a snapshot, drop by identity.
    const auto snapshot = timerInfoList;
    // Timers added by a callback are not in the snapshot and first tick on the next call.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        const auto& timer = *it;
        auto& list = timerInfoList;
        if (std::find(list.begin(), list.end(), timer) == list.end()) continue;  // removed by a callback
        if (timer->isDel) {
            Drop(timer);
            continue;
        }
        if (timer->isStop) continue;
        timer->time -= kTick;
        if (timer->time <= 0) {
            // The timer is still listed while its callback runs, so its name stays taken until
            // Drop.
            if (timer->callBack) timer->callBack();
            Drop(timer);
        }
    }
}
