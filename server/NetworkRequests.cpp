// Network's smaller requests: gift codes, mail, feedback, logs, versions, activities,
// tables and update downloads, level data, and the store page.
#include <algorithm>
#include <cstdlib>

#include "platform/crypto/md5.h"
#include "platform/crypto/url_escape.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/files/file_names.h"
#include "platform/files/files.h"
#include "platform/http/json_fields.h"
#include "server/Network.h"
#include "server/Tool.h"

namespace BrenloFW {
namespace {

// The unnamed namespace keeps this helper local, so it does not clash with the one of the same
// name in NetworkRank.cpp.
void Call(const ServerReplyCallback& callback, bool ok, const eng::Json& reply) {
    if (callback) callback(ok, reply);
}

// (true, answer) whatever its code; (false, NoNetwork) on transport failure.
ServerReplyCallback PassOn(ServerReplyCallback callback) {
    return [callback](bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, Network::error_msg(ErrorCode::NoNetwork));
        // A null answer becomes Fail, so a caller that gets ok true has a reply to look into. It
        // must still check the code itself.
        if (reply.is_null()) return Call(callback, false, Network::error_msg(ErrorCode::Fail));
        Call(callback, true, reply);
    };
}

// (true, answer) for code 1, (false, Fail) for any other code.
ServerReplyCallback OnlyOk(ServerReplyCallback callback) {
    return [callback](bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, Network::error_msg(ErrorCode::NoNetwork));
        // A missing code compares unequal to 1 and so counts as Fail. Unlike the ranking handler,
        // this one answers for every code.
        if (reply.is_null() || eng::JsonInt(reply, "code") != 1) return Call(callback, false, Network::error_msg(ErrorCode::Fail));
        Call(callback, true, reply);
    };
}

std::string Pid() { return std::to_string(Network::PlatformCode()); }

// A file name for a static address: every byte outside the unreserved set escaped.
std::string PathEscape(const std::string& name) {
    std::string escaped = eng::UrlEscape(name);
    std::string out;
    // In a URL path a plus sign is a literal plus, not a space, so each one left by the escaping
    // is turned into %20: "a+b.ab" becomes "a%20b.ab".
    for (char c : escaped) out += c == '+' ? std::string("%20") : std::string(1, c);
    return out;
}

}  // namespace

// The current time serves as the request's cid. It is sent along, kept in the handler and compared
// with the cid in the answer before a success is believed.
void Network::LibaoCard(const std::string& card_code, ServerReplyCallback callback) {
    const std::string cid = std::to_string(GetCurTime());
    Request r;
    r.address = Config::card_use();
    r.fields = {{"cid", cid},
                {"code", card_code},
                {"mac", userdata.username},
                {"pid", Pid()},
                {"scode", userdata.scode},
                {"userid", userdata.uid}};
    r.retry = 5;
    Send(std::move(r), [cid, callback](bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, error_msg(ErrorCode::NoNetwork));
        if (reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        // A missing code reads as 0 and lands in the default branch, where the request ends
        // without a callback. Only -2, -4 and 1 produce an answer here.
        switch (eng::JsonInt(reply, "code", 0)) {
            case -2: return Call(callback, false, error_msg(ErrorCode::Ban));
            case -4: return Call(callback, false, error_msg(ErrorCode::NotExist));
            case 1:
                // An answer that does not echo our cid belongs to another request.
                if (eng::JsonText(reply, "cid") == cid) return Call(callback, true, reply);
                return Call(callback, false, error_msg(ErrorCode::Fail));
            default: return;
        }
    });
}

void Network::GetMail(const std::string& lastid, ServerReplyCallback callback) { GetMail(lastid, "", std::move(callback)); }

// The player is identified by uid and scode, and lastid travels as lasttime. PassOn hands over the
// answer whatever its code, so the caller has to tell new mail from a refusal.
void Network::GetMail(const std::string& lastid, const std::string& language, ServerReplyCallback callback) {
    Request r;
    r.address = Config::mail();
    r.fields = {{"amount", "0"},         {"lang", language}, {"lasttime", lastid}, {"nickname", userdata.nickname},
                {"pid", Pid()},          {"scode", userdata.scode}, {"sdk", "2"}, {"userid", userdata.uid},
                {"v", "0"}};
    r.retry = 5;
    Send(std::move(r), PassOn(std::move(callback)));
}

void Network::GetNotice(const std::string& lastid, ServerReplyCallback callback) {
    GetNotice(lastid, "", std::move(callback));
}

// Unlike mail, notices are asked for with "all" in place of the player's uid and scode, so the
// request is the same for every player on one platform and language.
void Network::GetNotice(const std::string& lastid, const std::string& language, ServerReplyCallback callback) {
    Request r;
    r.address = Config::gonggao();
    r.fields = {{"lang", language}, {"lasttime", lastid}, {"pid", Pid()}, {"scode", "all"}, {"userid", "all"}};
    r.retry = 5;
    Send(std::move(r), PassOn(std::move(callback)));
}

void Network::Feedback(const std::string& adid, const std::string& msg, ServerReplyCallback callback) {
    Feedback(adid, msg, "", std::move(callback));
}

// Any code other than 1 reaches the caller as Fail, so ok true means the server accepted the
// message. The shorter form sends an empty mail address.
void Network::Feedback(const std::string& adid, const std::string& msg, const std::string& mail,
                       ServerReplyCallback callback) {
    Request r;
    r.address = Config::feedback();
    r.fields = {{"adid", adid},
                {"continent", userdata.continent},
                {"country", userdata.country},
                {"mail", mail},
                {"msg", msg},
                {"nickname", userdata.nickname},
                {"pkg", eng::Device::AppIdentifier()},
                {"scode", userdata.scode},
                {"sid", userdata.uid},
                {"ver", eng::Device::AppVersion()}};
    r.retry = 5;
    Send(std::move(r), OnlyOk(std::move(callback)));
}

void Network::UploadLog(const std::vector<ActionLog>& listLog, ServerReplyCallback callback) {
    // Logs are sent only for a known player. The refusal is put off with Later, so the callback
    // does not run inside this call, and it carries a null Json instead of an error_msg, leaving
    // no errorcode to read.
    if (userdata.uid.empty()) {
        Later([callback] { Call(callback, false, eng::Json()); });
        return;
    }
    Request r;
    r.address = Config::uploadlog();
    r.fields = {{"channel", userdata.channel},
                {"continent", userdata.continent},
                {"country", userdata.country},
                {"nickname", userdata.nickname},
                {"pkg", eng::Device::AppIdentifier()},
                {"scode", userdata.scode},
                {"sid", userdata.uid},
                {"ver", eng::Device::AppVersion()}};
    // The log list travels in unsignedBody, apart from the ordinary fields.
    r.unsignedBody = {{"data", Tool::ListToJson(listLog)}};
    r.retry = 5;
    Send(std::move(r), OnlyOk(std::move(callback)));
}

void Network::CheckVersion(const std::string& level, VersionCallback callback) {
    Request r;
    r.address = Config::getversion();
    r.fields = {{"level", level},
                {"pid", Pid()},
                {"pkgver", eng::Device::AppVersion()},
                {"pname", eng::Device::AppIdentifier()},
                {"sdk", "2"},
                {"ver", eng::Device::AppVersion()}};
    r.retry = 99;
    Send(std::move(r), [callback](Network& net, bool ok, const eng::Json& reply) {
        if (!callback) return;
        if (!ok || reply.is_null()) return callback(false, -1);
        int state = 0;
        if (auto it = reply.find("list"); it != reply.end()) {
            net.verlist = *it;
            state = it->empty() ? 0 : 1;
        }
        callback(true, state);
    });
}

void Network::GetHuodong(const std::string& last, ServerReplyCallback callback) {
    Request r;
    r.address = Config::huodongurl();
    r.fields = {{"apkname", eng::Device::AppIdentifier()},
                {"last", last},
                {"pid", Pid()},
                {"scode", userdata.scode},
                {"userid", userdata.uid},
                {"ver", eng::Device::AppVersion()}};
    r.retry = 5;
    Send(std::move(r), [callback](bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, error_msg(ErrorCode::NoNetwork));
        if (reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        eng::Json answer = reply;
        // Code -1 only means there is nothing new, so it is reported as a success with an
        // explaining text. The text goes into a copy because the reply is const.
        if (eng::JsonInt(reply, "code") == -1) answer["info"] = "没有新的活动数据";
        Call(callback, true, answer);
    });
}

// The same code names the table, the cache entry and the time sent as updtime, so the three must
// stay in step.
void Network::GetExcel(const std::string& code, ServerReplyCallback callback) {
    Request r;
    r.address = Config::gameexcelurl();
    r.fields = {{"apkname", eng::Device::AppIdentifier()},
                {"code", code},
                {"macode", userdata.username},
                {"pid", Pid()},
                {"pkgver", eng::Device::AppVersion()},
                {"updtime", std::to_string(GetCacheTime(code))},
                {"ver", eng::Device::AppVersion()}};
    r.cachekey = code;
    r.retry = 99;
    Send(std::move(r), [callback](bool ok, const eng::Json& reply) {
        // Only a null answer is rewritten. On a transport failure the reply is passed on as it
        // came, without being replaced by NoNetwork as in the neighbouring methods.
        if (ok && reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        Call(callback, ok, reply);
    });
}

// Turns the table answer into a list that is either complete or empty, so the caller never starts
// from a partly read one.
void Network::CheckUpdate(const std::string& code, UpdateListCallback callback) {
    GetExcel(code, [callback](bool ok, const eng::Json& reply) {
        if (!callback) return;
        std::vector<UpdateList> list;
        // For a reply that is not an object the iterator is set to end, which makes the test below
        // fail without looking inside. That test compares with end before it uses data, and the
        // order must stay.
        auto data = reply.is_object() ? reply.find("data") : reply.end();
        bool usable = ok && eng::JsonInt(reply, "code") == 1 && data != reply.end() && data->is_array();
        if (usable) {
            for (const eng::Json& item : *data) {
                std::optional<std::int64_t> ver = eng::JsonInt(item, "ver");
                // One entry without ver or abname rejects the whole answer, including entries
                // already read. The md5 is not required; DownloadOne skips the digest check when
                // it is empty.
                if (!ver || !eng::JsonHas(item, "abname")) {
                    usable = false;
                    break;
                }
                list.push_back({static_cast<int>(*ver), eng::JsonText(item, "abname"), eng::JsonText(item, "md5")});
            }
        }
        if (!usable) return callback(false, {});
        callback(true, list);
    });
}

// The index counts from 0 and a negative one starts at the first file. An index past the end
// downloads nothing and goes straight to the closing report.
void Network::DownloadUpdate(const std::vector<UpdateList>& list, DownloadCallback callback, int index) {
    DownloadOne(list, std::move(callback), std::max(0, index));
}

void Network::DownloadOne(std::vector<UpdateList> list, DownloadCallback callback, int position) {
    const std::string folder = eng::Device::PersistentDataPath();
    const int count = static_cast<int>(list.size());
    for (int i = position; i < count; ++i) {
        std::optional<std::string> local = eng::Files::UnderBase(folder, list[i].abname);
        if (!local) {
            // Never written, and the list is not done: the chain stops here, as after a failed download.
            eng::LogWarning("Network: update " + std::to_string(i + 1) + " of " + std::to_string(count) +
                            " names no file in the data folder; the update stops");
            return;
        }
        if (eng::Files::Exists(*local)) continue;
        const std::string temp = *local + ".temp";
        const std::string url = Config::staticUrl() + PathEscape(eng::FileName(list[i].abname));
        const UpdateList entry = list[i];
        DownloadFile(url, temp, [list, callback, i, count, entry, temp, local = *local](std::int64_t now, std::int64_t total) {
            const bool complete = now >= total;
            if (complete) {
                if (!entry.md5.empty()) {
                    std::optional<std::vector<std::uint8_t>> bytes = eng::Files::ReadBytes(temp);
                    if (!bytes || eng::Md5Hex(*bytes) != entry.md5) {
                        eng::LogWarning("Network: downloaded " + entry.abname + " does not match its digest; removed");
                        eng::Files::Delete(temp);
                        return;
                    }
                }
                if (!eng::Files::Move(temp, local)) return;
            }
            if (callback) callback(DownloadData{i + 1, count, entry.abname, now, total});
            if (complete) instance.DownloadOne(list, callback, i + 1);
        });
        return;
    }
    if (callback) callback(DownloadData{count, count, list.empty() ? std::string() : list.back().abname, 0, 0});
}

void Network::GetLevelData(const std::string& code, std::int64_t cacheTime, ServerReplyCallback callback) {
    if (lastGetLevelCacheTime > 0) {
        const std::int64_t d = std::llabs(std::llabs(lastGetLevelCacheTime - lastGetLevelTime) -
                                          std::llabs(lastGetLevelCacheTime - GetCurTime()));
        if (d < cacheTime) {
            if (std::optional<eng::Json> cached = GetCacheData(code)) {
                eng::Json page = std::move(*cached);
                Later([callback, page] { Call(callback, true, page); });
                return;
            }
        } else {
            lastGetLevelCacheTime = 0;
            lastGetLevelTime = 0;
        }
    }
    Request r;
    r.address = Config::gamelevelurl();
    r.fields = {{"app", eng::Device::AppIdentifier()},
                {"code", code},
                {"macode", userdata.username},
                {"pid", Pid()},
                {"pkgver", eng::Device::AppVersion()},
                {"updtime", std::to_string(GetCacheTime(code))},
                {"ver", eng::Device::AppVersion()}};
    r.cachekey = code;
    r.retry = 99;
    Send(std::move(r), [code, callback](Network& net, bool ok, const eng::Json& reply) {
        if (ok && reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        eng::Json answer = reply;
        if (ok && eng::JsonInt(reply, "code") == -1) answer["msg"] = "没有数据";
        if (ok && eng::JsonInt(reply, "code") == 1) {
            net.lastGetLevelCacheTime = net.GetCacheTime(code);
            net.lastGetLevelTime = GetCurTime();
        }
        Call(callback, ok, answer);
    });
}

void Network::GetLevelConfig(ServerReplyCallback callback) {
    Request r;
    r.address = Config::getlevelconfig();
    r.retry = 13;
    Send(std::move(r), [callback](bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, error_msg(ErrorCode::NoNetwork));
        if (reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        // Any other code ends the request without a callback, so a caller must not wait for an
        // answer in every case.
        if (eng::JsonInt(reply, "code") == 1) Call(callback, true, reply);
    });
}

void Network::GetLevelConfig(const std::string& mode, int startNum, int limit, int group, ServerReplyCallback callback) {
    const std::string cacheName = mode + "levelDataV1";
    if (!dicLevelData.count(mode))
        if (std::optional<eng::Json> cached = GetCacheData(cacheName)) dicLevelData[mode] = std::move(*cached);

    std::int64_t lastend = -1, updtime = -1, laststart = 9999999;
    if (auto it = dicLevelData.find(mode); it != dicLevelData.end()) {
        eng::Json& window = it->second;
        if (!window.is_object() || !window.contains("list") || !window["list"].is_array() || window["list"].empty()) {
            dicLevelData.erase(it);
        } else {
            eng::Json& list = window["list"];
            for (std::size_t i = list.size(); i-- > 0;) {
                const std::int64_t L = eng::JsonInt(list[i], "levelnum", -1);
                if (L >= startNum - 2 && L < startNum + limit) {
                    updtime = std::max(updtime, eng::JsonInt(list[i], "updtime", -1));
                    lastend = std::max(lastend, L);
                    laststart = std::min(laststart, L);
                } else if (list.size() > 1) {
                    list.erase(i);
                }
            }
        }
    }

    Request r;
    r.address = Config::getlevel();
    r.fields = {{"group", std::to_string(group)},
                {"lastend", std::to_string(lastend)},
                {"laststart", std::to_string(laststart)},
                {"limit", std::to_string(limit)},
                {"mode", mode},
                {"pid", Pid()},
                {"pkg", eng::Device::AppIdentifier()},
                {"pkgver", eng::Device::AppVersion()},
                {"scode", userdata.scode},
                {"start", std::to_string(startNum)},
                {"updtime", std::to_string(updtime)},
                {"userid", userdata.uid}};
    r.retry = 5;
    Send(std::move(r), [mode, cacheName, callback](Network& net, bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, error_msg(ErrorCode::NoNetwork));
        if (reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        auto& dicLevelData = net.dicLevelData;
        auto window = dicLevelData.find(mode);
        switch (eng::JsonInt(reply, "code", 0)) {
            case -1: {
                eng::Json answer = reply;
                answer["info"] = "无数据";
                return Call(callback, true, window != dicLevelData.end() ? window->second : answer);
            }
            case 1: {
                eng::Json data;
                if (window != dicLevelData.end()) {
                    data = window->second;
                    eng::Json& list = data["list"];
                    if (auto fresh = reply.find("list"); fresh != reply.end() && fresh->is_array()) {
                        for (const eng::Json& entry : *fresh) {
                            const std::int64_t num = eng::JsonInt(entry, "levelnum", -1);
                            auto same = std::find_if(list.begin(), list.end(),
                                                     [&](const eng::Json& e) { return eng::JsonInt(e, "levelnum", -2) == num; });
                            if (same != list.end()) *same = entry;
                            else list.push_back(entry);
                        }
                    }
                } else {
                    data = reply;
                }
                dicLevelData[mode] = data;
                net.SaveCache(cacheName, data);
                return Call(callback, true, data);
            }
            default: return;
        }
    });
}

// Searches only the window in memory; it neither reads the cache nor asks the server, so
// GetLevelConfig must have filled the mode first. The pointer leads into that window, so do not
// keep it across another GetLevelConfig call for the same mode.
const eng::Json* Network::GetLevelByNum(const std::string& mode, int num) const {
    auto it = dicLevelData.find(mode);
    if (it == dicLevelData.end() || !it->second.is_object()) return nullptr;
    auto list = it->second.find("list");
    if (list == it->second.end() || !list->is_array()) return nullptr;
    for (const eng::Json& entry : *list)
        if (eng::JsonInt(entry, "levelnum") == num) return &entry;
    return nullptr;
}

void Network::SaveLevel(const std::string& levelid, const std::string& leveldata, const Form& otherData,
                        ServerReplyCallback callback) {
    Request r;
    r.address = Config::savelevel();
    r.fields = {{"id", levelid}, {"pid", Pid()}, {"pkg", eng::Device::AppIdentifier()}, {"pkgver", eng::Device::AppVersion()}};
    // Added after the fixed fields, so an entry in otherData with the same name, such as id,
    // replaces the value set above.
    for (const auto& [key, value] : otherData) r.fields[key] = value;
    r.unsignedBody = {{"ldata", leveldata}};
    r.retry = 5;
    Send(std::move(r), [callback](bool ok, const eng::Json& reply) {
        if (!ok) return Call(callback, false, error_msg(ErrorCode::NoNetwork));
        if (reply.is_null()) return Call(callback, false, error_msg(ErrorCode::Fail));
        eng::Json answer = reply;
        // A refused save still arrives with ok true and only gains a text in msg, so the caller
        // must look at the code to know whether the level was stored.
        if (eng::JsonInt(reply, "code") == -1) answer["msg"] = "更新失败";
        Call(callback, true, answer);
    });
}

// Sends the same four fixed fields as SaveLevel and passes the answer on whatever its code,
// without caching it.
void Network::LoadLevel(const std::string& levelid, ServerReplyCallback callback) {
    Request r;
    r.address = Config::loadlevel();
    r.fields = {{"id", levelid}, {"pid", Pid()}, {"pkg", eng::Device::AppIdentifier()}, {"pkgver", eng::Device::AppVersion()}};
    r.retry = 5;
    Send(std::move(r), PassOn(std::move(callback)));
}

void Network::RateToOther(const std::string& appPkg, const std::string&) {
    // A desktop has no store app to hand an intent to: open the store address instead.
    eng::Device::OpenURL("market://details?id=" + appPkg);
}

// Uses the program's own identifier, so the address opened is its own store page.
void Network::JumpToAppStore() { RateToOther(eng::Device::AppIdentifier(), "com.android.vending"); }

}  // namespace BrenloFW
