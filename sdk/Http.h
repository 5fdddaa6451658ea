#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/engine/ref.h"
#include "platform/http/signed_transport.h"
#include "platform/json/json.h"

namespace BrenloSDK {

class BnlSDK;

// Addresses of the SDK web API (the settings' serverAddress) and its signing key (the
// settings' AndAdjustToken).
class Config {
public:
    Config() = delete;
    static std::string Key();
    static std::string serverUrl();
    static std::string getdate() { return serverUrl() + "api/cfgdate.php?"; }
    static std::string uploadpm() { return serverUrl() + "api/cfgpm.php?act=uploadpm3"; }
    static std::string getpm() { return serverUrl() + "api/cfgpm.php?act=getpm2"; }
    static std::string getpmhist() { return serverUrl() + "api/cfgpm.php?act=getpmhist2"; }
    static std::string feedback() { return serverUrl() + "api/cfgfeedback.php?act=feedback"; }
    static std::string log() { return serverUrl() + "api/cfgzsly.php?act=log"; }
    static std::string uploadlog() { return serverUrl() + "api/cfgzsly.php?act=uploadlog"; }
    static std::string setnickname() { return serverUrl() + "nickname.php?act=setnickname"; }
};

// The SDK web API's signed-request transport: the game server's scheme with the SDK's key,
// address and time-out (settings timeoutSeconds, 15 by default), run on the host object
// BnlSDK. Callbacks come on the main thread, at most once, never inside the starting call.
class Http {
public:
    static Http instance;
    static inline eng::Ref<BnlSDK> _bnlsdk;

    bool Pause = false;           // stops running downloads
    bool IsPauseRequest = false;  // holds new requests back while set

    Http();

    static std::int64_t GetCurTime();
    static std::string md5(std::string_view text);
    static void DictionarySort(eng::Form& form) {}
    std::string Form_to_Http(const eng::Form& form, const std::set<std::string>& filter = {}) const;
    std::optional<eng::Json> CheckResult(std::string_view text, std::int64_t time, bool needUrlDecode = false) const;
    void Post(const std::string& url, std::int64_t time, int retry, const eng::Form& form, eng::ReplyCallback callback);
    void Post(const std::string& url, std::int64_t time, int retry, const eng::Form& form, const std::string& cachekey,
              eng::ReplyCallback callback);
    void Post(const std::string& url, const eng::Form& form, eng::TextCallback callback);
    static eng::Json error_msg(int code, const std::string& msg = "");
    int Timeout() const;

    std::optional<eng::Json> GetCacheData(const std::string& key) const;
    std::int64_t GetCacheTime(const std::string& key) const;
    bool SaveCache(const std::string& key, const eng::Json& object) const;
    bool SaveCache(const std::string& key, const std::string& text, bool needEncode = true) const;
    void ClearCache(const std::string& key) const;
    void DownloadFile(const std::string& url, const std::string& filePath, eng::ProgressCallback callBack);

    // The host object, made on first use in the current engine; nullptr without an engine.
    BnlSDK* GetBnlSDK();
    BnlSDK* FW() { return GetBnlSDK(); }
    // Start-up hook, once after the first scene has loaded.
    static void onAfterSceneLoad();

    // Adds "time", signs `fields`, sends `unsignedBody` in the POST body.
    void Send(const std::string& address, eng::Form fields, int retry, eng::ReplyCallback handler,
              eng::Form unsignedBody = {});

private:
    eng::SignedTransport transport_;
};

}  // namespace BrenloSDK
