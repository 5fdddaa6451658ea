#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "sdk/DataResult.h"

namespace BrenloSDK {

// The SDK's web-API client: server time, leaderboard upload and pages, feedback. Only the
// developer demo calls it. Requests run on the host object BnlSDK; each hands its result
// to the callback at most once, on the main thread. A call that lacks the user it needs
// sends nothing and never calls back. Callers reach it as BrenloApp, which derives from it.
// - Every form's "time" is the device clock plus the game server's time offset
//   (BnlFWSettings::timeOffset): both servers share that value.
class BrenloAppWeb {
public:
    BrenloAppWeb() = delete;

    using DataCallback = std::function<void(const DataResult&)>;
    using DateCallback = std::function<void(const DateResult&)>;
    using PMCallback = std::function<void(const PMData&)>;

    static inline UserData userdata;
    // Server clock, Unix seconds; BnlSDK advances cursertime.
    static inline std::int64_t cursertime = 0;
    static inline std::int64_t day_end = 0, day_end_last = 0, week_end = 0, week_end_last = 0, month_end = 0;

    static void GetServerTime(DateCallback callback);
    // Dropped when uid or nickname is empty or endtime lies before the server clock.
    static void UploadPM(int pmtype, std::int64_t ceng, DataCallback callback,
                         std::int64_t endtime = std::numeric_limits<std::int64_t>::max(), const std::string& ext1 = "",
                         const std::string& ext2 = "", int pmlimit = 0);
    static void GetPM(int pmtype, PMCallback callback, const std::string& country = "", const std::string& continent = "",
                      bool needsum = false, int count = 100, int start = 0, int group = 0);
    static void GetPMHist(int pmtype, std::int64_t endtime, PMCallback callback, const std::string& country = "",
                          const std::string& continent = "", int count = 100, int start = 0, int group = 0,
                          bool needsum = false);
    // data1 and data2 travel in the body, unsigned.
    static void Feedback(const std::string& adid, const std::string& msg, const std::string& mail,
                         const std::string& data1, const std::string& data2, DataCallback callback);
    static void Feedback(const std::string& adid, const std::string& msg, DataCallback callback);

    // Clock and user back to their start values (tests).
    static void Reset();
};

}  // namespace BrenloSDK
