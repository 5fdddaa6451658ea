#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

// One named countdown of TimeManager.
class TimerInfo {
public:
    std::string TimerName;
    float time = 0;  // seconds left
    std::function<void()> callBack;
    bool isStop = false;
    bool isDel = false;

    TimerInfo() = default;
    TimerInfo(std::string name, float duration, std::function<void()> callback)
        : TimerName(std::move(name)), time(duration), callBack(std::move(callback)) {}
};

// A list of named countdowns ticked every 0.01 s, on the host object "GameManager".
// Run takes 0.01 s off each timer per call; the repeating call does not catch up after a
// long frame, so timers run on call count, not on wall time.
class TimeManager final : public eng::Component {
public:
    TimeManager();

    static inline eng::Ref<TimeManager> instance;
    static inline std::vector<std::shared_ptr<TimerInfo>> timerInfoList;

    void Awake() override;    // runs when created: publishes instance
    void Start() override;    // runs on the first frame: starts Run at once and every 0.01 s
    void OnDestroy() override;

    // Appends a timer unless one of that name exists.
    void AddTimer(const std::string& name, float duration, std::function<void()> callback);
    // The first timer named `str`, or null.
    std::shared_ptr<TimerInfo> GetTimerInfor(std::string_view str) const;
    void RemoveTimerInfo(std::string_view str);
    void SetTimeInfoStop(std::string_view str);
    void SetTimeInfoStop(TimerInfo& info);
    // From the last timer to the first: drops deleted ones, skips stopped ones, takes 0.01 off
    // the others and runs and drops those that reach 0.
    void Run();

    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;
};
