/*
 * Turns a packed JSON asset, and an optional file in the persistent data folder laid over it, into
 * one settings object cached for the process. NullableInstance loads on first use, merges the two
 * sources and passes the result to FromJson, which checks types and replaces out-of-range values;
 * Instance adds built-in defaults when nothing loads. The cache is the only shared state and has
 * no lock, so callers stay on the main thread.
 */
#include "server/BnlFWSettings.h"

#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/files/files.h"

namespace BrenloFW {
namespace {

std::unique_ptr<BnlFWSettings>& Cached() {
    static std::unique_ptr<BnlFWSettings> instance;
    return instance;
}

void WrongType(const char* key) {
    eng::LogWarning(std::string("BnlFWSettings: field ") + key + " has the wrong type, keeping its default");
}

// A missing key is silent and leaves the default in place; only a present value of another type is
// reported.
void Read(const eng::Json& o, const char* key, std::string& out) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (it->is_string()) out = it->get<std::string>();
    else WrongType(key);
}

template <class Int>
void ReadInt(const eng::Json& o, const char* key, Int& out) {
    auto it = o.find(key);
    if (it == o.end()) return;
    // Only JSON integers pass: 8 is taken, while 8.0 and "8" get the warning and leave the
    // default.
    if (it->is_number_integer()) out = it->get<Int>();
    else WrongType(key);
}

}  // namespace

std::unique_ptr<BnlFWSettings> BnlFWSettings::FromJson(const eng::Json& o) {
    if (!o.is_object()) {
        eng::LogWarning("BnlFWSettings: the asset is not a JSON object");
        return nullptr;
    }
    auto s = std::make_unique<BnlFWSettings>();
    Read(o, "devServerDomain", s->devServerDomain);
    Read(o, "devServerName", s->devServerName);
    Read(o, "serverDomain", s->serverDomain);
    Read(o, "serverName", s->serverName);
    ReadInt(o, "timeoutSeconds", s->timeoutSeconds);
    Read(o, "serverScheme", s->serverScheme);
    Read(o, "sdkServerAddress", s->sdkServerAddress);
    Read(o, "signKey", s->signKey);
    ReadInt(o, "timeOffset", s->timeOffset);
    Read(o, "lverText", s->lverText);
    Read(o, "objectKey", s->objectKey);
    ReadInt(o, "maxAnswerBytes", s->maxAnswerBytes);
    ReadInt(o, "maxDownloadBytes", s->maxDownloadBytes);
    // The comparison is exact, so "HTTPS" or an empty text also ends up as "https". Config puts
    // this word in front of "://", and its address test accepts only these two schemes.
    if (s->serverScheme != "http" && s->serverScheme != "https") {
        eng::LogWarning("BnlFWSettings: serverScheme \"" + s->serverScheme + "\" is neither http nor https, using https");
        s->serverScheme = "https";
    }
    if (s->timeoutSeconds < 1) {
        eng::LogWarning("BnlFWSettings: timeoutSeconds below 1, using 8");
        s->timeoutSeconds = 8;
    }
    // Network casts both bounds to unsigned 64-bit, where -1 would become an enormous limit. Each
    // is repaired separately, so one bad bound does not discard a good one.
    if (s->maxAnswerBytes < 1 || s->maxDownloadBytes < 1) {
        eng::LogWarning("BnlFWSettings: a size bound below 1, using the defaults");
        BnlFWSettings defaults;
        if (s->maxAnswerBytes < 1) s->maxAnswerBytes = defaults.maxAnswerBytes;
        if (s->maxDownloadBytes < 1) s->maxDownloadBytes = defaults.maxDownloadBytes;
    }
    return s;
}

std::optional<eng::Json> BnlFWSettings::DataFolderOverrides() {
    const std::string folder = eng::Device::PersistentDataPath();
    // Without this check an empty folder would turn the path into a file at the file system root.
    if (folder.empty()) return std::nullopt;
    const std::string path = folder + "/" + DataFileName;
    if (!eng::Files::IsFile(path)) return std::nullopt;
    std::optional<std::string> text = eng::Files::ReadText(path);
    // Parsing with exceptions off yields a discarded value for bad text, and unreadable text
    // becomes a null value; neither is an object, so one test below covers both.
    eng::Json object = text ? eng::Json::parse(*text, nullptr, false) : eng::Json();
    if (!object.is_object()) {
        eng::LogWarning(std::string("BnlFWSettings: ") + path + " is not a JSON object; ignored");
        return std::nullopt;
    }
    eng::Log(std::string("BnlFWSettings: using the settings in ") + path);
    return object;
}

BnlFWSettings* BnlFWSettings::NullableInstance() {
    auto& cached = Cached();
    if (!cached) {
        std::optional<eng::Json> asset = eng::Resources::LoadJson(AssetName);
        if (std::optional<eng::Json> local = DataFolderOverrides()) {
            // The merge is by top-level key: an asset with serverName "a" and timeoutSeconds 5
            // under a local file with timeoutSeconds 20 gives "a" and 20. Without a usable asset
            // the local file stands alone.
            eng::Json merged = asset && asset->is_object() ? *asset : eng::Json::object();
            for (const auto& [key, value] : local->items()) merged[key] = value;
            asset = std::move(merged);
        }
        // When FromJson refuses the asset the cache stays empty, so the next call tries to load
        // again.
        if (asset) cached = FromJson(*asset);
    }
    return cached.get();
}

BnlFWSettings& BnlFWSettings::Instance() {
    if (BnlFWSettings* loaded = NullableInstance()) return *loaded;
    eng::Log("BnlFWSettings: no settings asset, using the built-in defaults");
    // The defaults go into the same cache, so NullableInstance returns them too until
    // ResetInstance.
    Cached() = std::make_unique<BnlFWSettings>();
    return *Cached();
}

// This destroys the object, so pointers and references taken from the two lookups earlier must not
// be used afterwards.
void BnlFWSettings::ResetInstance() { Cached().reset(); }

}  // namespace BrenloFW
