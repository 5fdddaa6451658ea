/*
 * Turns each call into a form, mostly filled from the static user record, and translates the JSON
 * reply into a typed result for the callback. Failed results carry code -1, and their status tells
 * a failed exchange (Fail) from an answer that brought nothing (Success). The clock fields are
 * shared: GetServerTime fills them and UploadPM tests its deadline against them, so before the
 * first clock reply that test runs against a clock started from 0. Some reply codes end without a
 * callback, so callers must not depend on hearing back.
 */
#include "sdk/BrenloAppWeb.h"

#include "platform/device/device.h"
#include "platform/http/json_fields.h"
#include "sdk/Http.h"

namespace BrenloSDK {
namespace {

constexpr const char* kNetworkError = "网络错误";

std::string Pkg() { return eng::Device::AppIdentifier(); }

// Calling an empty std::function would throw. With this test a caller may pass none and still get
// the side effects, such as the updated clock.
template <class R>
void Hand(const std::function<void(const R&)>& callback, const R& result) {
    if (callback) callback(result);
}

template <class R>
R Failed(HttpResult status, int code, std::string msg) {
    R r;
    r.status = status;
    r.code = code;
    r.msg = std::move(msg);
    return r;
}

// Shared by both leaderboard queries. The user is read when the form is built, so a later change
// to userdata does not alter a request already made.
eng::Form PageFields(int pmtype, const std::string& country, const std::string& continent, bool needsum, int count,
                     int start, int group) {
    const UserData& u = BrenloAppWeb::userdata;
    return {{"nickname", u.nickname},
            {"pmtype", std::to_string(pmtype)},
            {"scode", ""},
            {"country", country},
            {"continent", continent},
            {"needsum", needsum ? "1" : "0"},
            {"count", std::to_string(count)},
            {"start", std::to_string(start)},
            {"sid", u.uid},
            {"group", std::to_string(group)},
            {"pkg", Pkg()}};
}

// A failed exchange or null reply gives Fail, code -1 means an empty board and is reported with
// status Success, and code 1 delivers the page. Other codes end silently, as does a reply without
// a code, because an empty optional equals neither -1 nor 1.
eng::ReplyCallback PageHandler(BrenloAppWeb::PMCallback callback) {
    return [callback](bool ok, const eng::Json& reply) {
        if (!ok || reply.is_null()) return Hand(callback, Failed<PMData>(HttpResult::Fail, -1, kNetworkError));
        std::optional<std::int64_t> code = eng::JsonInt(reply, "code");
        if (code == -1) return Hand(callback, Failed<PMData>(HttpResult::Success, -1, "排行榜没有数据"));
        if (code != 1) return;
        PMData data;
        data.Read(reply);
        Hand(callback, data);
    };
}

}  // namespace

void BrenloAppWeb::Reset() {
    userdata = UserData();
    cursertime = day_end = day_end_last = week_end = week_end_last = month_end = 0;
}

// Needs no user: the request goes out even with an empty uid.
void BrenloAppWeb::GetServerTime(DateCallback callback) {
    Http::instance.Send(Config::getdate(), {{"uid", userdata.uid}, {"pkg", Pkg()}}, 15,
                        [callback](bool ok, const eng::Json& reply) {
                            if (!ok || reply.is_null())
                                return Hand(callback, Failed<DateResult>(HttpResult::Fail, -1, kNetworkError));
                            // A field missing from the reply falls back to the stored value, so a
                            // partial answer leaves the rest of the clock alone and the result
                            // still carries all six values.
                            cursertime = eng::JsonInt(reply, "systime", cursertime);
                            // The previous boundary is derived only when the end moves: a dend of
                            // 1700092800 puts day_end_last at 1700006400, one day earlier. The
                            // week does the same with 604800 seconds, seven days.
                            if (std::int64_t dend = eng::JsonInt(reply, "dend", day_end); dend != day_end) {
                                day_end = dend;
                                day_end_last = day_end - 86400;
                            }
                            if (std::int64_t wend = eng::JsonInt(reply, "wend", week_end); wend != week_end) {
                                week_end = wend;
                                week_end_last = week_end - 604800;
                            }
                            if (std::optional<std::int64_t> mend = eng::JsonInt(reply, "mend")) month_end = *mend;
                            DateResult r;
                            r.cursertime = cursertime;
                            r.day_end = day_end;
                            r.day_end_last = day_end_last;
                            r.week_end = week_end;
                            r.week_end_last = week_end_last;
                            r.month_end = month_end;
                            Hand(callback, r);
                        });
}

void BrenloAppWeb::UploadPM(int pmtype, std::int64_t ceng, DataCallback callback, std::int64_t endtime,
                            const std::string& ext1, const std::string& ext2, int pmlimit) {
    // A deadline equal to the clock still passes. The default endtime is the largest 64-bit value,
    // so an upload without a deadline is not dropped as late.
    if (userdata.uid.empty() || userdata.nickname.empty() || endtime < cursertime) return;
    eng::Form fields = {{"ceng", std::to_string(ceng)},
                        {"nickname", userdata.nickname},
                        {"pmtype", std::to_string(pmtype)},
                        {"scode", ""},
                        {"sid", userdata.uid},
                        {"country", userdata.country},
                        {"continent", userdata.continent},
                        {"ext1", ext1},
                        {"ext2", ext2},
                        {"icon", std::to_string(userdata.icon)},
                        {"iconk", std::to_string(userdata.iconk)},
                        {"end", std::to_string(endtime)},
                        {"pmlimit", std::to_string(pmlimit)},
                        {"pkg", Pkg()}};
    Http::instance.Send(Config::uploadpm(), std::move(fields), 5, [callback](bool ok, const eng::Json& reply) {
        if (!ok) return Hand(callback, Failed<DataResult>(HttpResult::Fail, -1, kNetworkError));
        std::optional<std::int64_t> code = eng::JsonInt(reply, "code");
        // An answer that failed its check is reported like a refusal.
        if (reply.is_null() || code == -1) return Hand(callback, Failed<DataResult>(HttpResult::Success, -1, eng::JsonText(reply, "msg")));
        // A default DataResult stands for success. Codes other than 1 and -1 give no callback.
        if (code == 1) Hand(callback, DataResult());
    });
}

void BrenloAppWeb::GetPM(int pmtype, PMCallback callback, const std::string& country, const std::string& continent,
                         bool needsum, int count, int start, int group) {
    if (userdata.uid.empty()) return;
    Http::instance.Send(Config::getpm(), PageFields(pmtype, country, continent, needsum, count, start, group), 5,
                        PageHandler(std::move(callback)));
}

void BrenloAppWeb::GetPMHist(int pmtype, std::int64_t endtime, PMCallback callback, const std::string& country,
                             const std::string& continent, int count, int start, int group, bool needsum) {
    if (userdata.uid.empty()) return;
    // GetPMHist takes needsum last, while GetPM takes it before count. Bool and int convert
    // silently, so arguments copied from a GetPM call would compile with shifted values.
    eng::Form fields = PageFields(pmtype, country, continent, needsum, count, start, group);
    fields["end"] = std::to_string(endtime);
    Http::instance.Send(Config::getpmhist(), std::move(fields), 5, PageHandler(std::move(callback)));
}

// Needs no user. Unlike the upload, it reports every code other than 1, or a missing one, as a
// refusal, so each handled reply reaches the callback.
void BrenloAppWeb::Feedback(const std::string& adid, const std::string& msg, const std::string& mail,
                            const std::string& data1, const std::string& data2, DataCallback callback) {
    eng::Form fields = {{"nickname", userdata.nickname},
                        {"scode", ""},
                        {"sid", userdata.uid},
                        {"country", userdata.country},
                        {"continent", userdata.continent},
                        {"adid", adid},
                        {"msg", msg},
                        {"mail", mail}};
    // What the app cannot read about itself is left out; the feedback goes in any case.
    if (const std::string pkg = Pkg(); !pkg.empty()) {
        fields["pkg"] = pkg;
        if (const std::string ver = eng::Device::AppVersion(); !ver.empty()) fields["ver"] = ver;
    }
    Http::instance.Send(Config::feedback(), std::move(fields), 5,
                        [callback](bool ok, const eng::Json& reply) {
                            // A null reply counts as a failed exchange here, whereas UploadPM
                            // reports it as a refusal.
                            if (!ok || reply.is_null()) return Hand(callback, Failed<DataResult>(HttpResult::Fail, -1, ""));
                            if (eng::JsonInt(reply, "code") == 1) return Hand(callback, DataResult());
                            Hand(callback, Failed<DataResult>(HttpResult::Success, -1, ""));
                        },
                        {{"data1", data1}, {"data2", data2}});
}

void BrenloAppWeb::Feedback(const std::string& adid, const std::string& msg, DataCallback callback) {
    Feedback(adid, msg, "", "", "", std::move(callback));
}

}  // namespace BrenloSDK
