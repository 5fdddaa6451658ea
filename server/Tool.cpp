/*
 * Holds the non-template half of the object tools: encrypted file access, the binary form of the
 * player record and a shared stopwatch. Saving runs from an object's encoded bytes through
 * WriteEncrypted to disk, and loading takes the reverse path through ReadEncrypted before the
 * header's template decodes the result.
 */
#include "server/Tool.h"

#include <chrono>

#include "core/PlayerData.h"
#include "platform/crypto/aes.h"
#include "platform/files/files.h"
#include "server/BnlFWSettings.h"

namespace BrenloFW {
namespace {

struct Stopwatch {
    bool running = false;
    std::chrono::steady_clock::time_point start;
};

Stopwatch& Sw() {
    static Stopwatch sw;
    return sw;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not expanded again.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

std::string ObjectBytes<PlayerData>::Encode(const PlayerData& obj) {
    std::vector<std::uint8_t> bytes = EncodePlayerData(obj);
    return std::string(bytes.begin(), bytes.end());
}

std::optional<PlayerData> ObjectBytes<PlayerData>::Decode(std::span<const std::uint8_t> bytes) {
    return DecodePlayerData(bytes);
}

std::string Tool::DefaultKey() { return BnlFWSettings::Instance().objectKey; }

bool Tool::WriteEncrypted(const std::string& fileName, const std::string& plain, const std::string& keyString) {
    std::optional<eng::AesKey> key = eng::AesKey::FromText(keyString);
    // The key is checked first, so an unusable one leaves the file untouched.
    if (!key) return false;
    std::vector<std::uint8_t> cipher = eng::AesCbcEncrypt(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()), *key);
    return eng::Files::WriteAtomic(fileName, cipher);
}

std::optional<std::vector<std::uint8_t>> Tool::ReadEncrypted(const std::string& fileName, const std::string& keyString) {
    std::optional<eng::AesKey> key = eng::AesKey::FromText(keyString);
    if (!key) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> cipher = eng::Files::ReadBytes(fileName);
    if (!cipher) {
        eng::LogWarning("Tool: cannot read " + fileName);
        return std::nullopt;
    }
    return eng::AesCbcDecrypt(*cipher, *key);
}

std::int64_t Tool::Watch(const std::string& msg, long long cost) {
    Stopwatch& sw = Sw();
    const auto now = std::chrono::steady_clock::now();
    std::int64_t result = 0;
    // The elapsed time is worked out only for a call with a message; a bare call just restarts the
    // clock.
    if (!msg.empty()) {
        const std::int64_t ms =
            sw.running ? std::chrono::duration_cast<std::chrono::milliseconds>(now - sw.start).count() : 0;
        // 120 ms after the last call, "load {0}" is logged as "load 120 total: 120 ms".
        if (ms > cost) eng::Log(ReplaceAll(msg + " total: {0} ms", "{0}", std::to_string(ms)));
        result = ms;
    }
    sw.running = true;
    // The start is the time read on entry, so time spent logging counts towards the next
    // measurement.
    sw.start = now;
    return result;
}

}  // namespace BrenloFW
