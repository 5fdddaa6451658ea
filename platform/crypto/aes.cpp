/*
 * Encrypts and decrypts byte buffers with AES-128-CBC through OpenSSL's EVP interface. Both public
 * directions share Run, which takes the direction as a flag and reports failure as nullopt; the
 * wrappers add the log lines, and decryption a length check in front. No state is kept between
 * calls: Run makes a cipher context of its own and frees it on return.
 */
#include "platform/crypto/aes.h"

#include <openssl/evp.h>

#include <memory>
#include <string>

#include "platform/engine/log.h"

namespace eng {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<std::vector<std::uint8_t>> Run(std::span<const std::uint8_t> in, const AesKey& key, bool encrypt) {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.key.data(), key.iv.data(),
                                  encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so one extra block is enough: 16 bytes of input encrypt to 32,
    // and 17 also to 32.
    std::vector<std::uint8_t> out(in.size() + 16);
    int written = 0, tail = 0;
    // EVP takes int lengths; our files are far below 2 GiB, larger input is refused.
    if (in.size() > static_cast<std::size_t>(INT32_MAX - 32)) return std::nullopt;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1)
        return std::nullopt;
    // Writes behind what the update produced: the padded last block when encrypting. When
    // decrypting it checks and strips the padding, so bad padding fails here.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

}  // namespace

std::optional<AesKey> AesKey::FromText(std::string_view keyText) {
    if (keyText.size() != 16) {
        LogError("Aes: a key text must be 16 bytes, got " + std::to_string(keyText.size()));
        return std::nullopt;
    }
    AesKey k;
    for (std::size_t i = 0; i < 16; ++i) k.key[i] = k.iv[i] = static_cast<std::uint8_t>(keyText[i]);
    return k;
}

std::vector<std::uint8_t> AesCbcEncrypt(std::span<const std::uint8_t> plain, const AesKey& key) {
    auto out = Run(plain, key, true);
    // Success gives at least one block, so an empty result can only mean failure.
    if (!out) {
        LogError("Aes: encryption failed");
        return {};
    }
    return std::move(*out);
}

std::optional<std::vector<std::uint8_t>> AesCbcDecrypt(std::span<const std::uint8_t> cipher, const AesKey& key) {
    // Empty input is refused too, since even an empty plain text encrypts to 16 bytes.
    if (cipher.empty() || cipher.size() % 16 != 0) {
        LogWarning("Aes: encrypted data of " + std::to_string(cipher.size()) + " bytes is not whole blocks");
        return std::nullopt;
    }
    auto out = Run(cipher, key, false);
    if (!out) LogWarning("Aes: decryption failed (wrong key or damaged data)");
    return out;
}

}  // namespace eng
