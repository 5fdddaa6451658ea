#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/http/signed_transport.h"

// The answer check and the JSON parse behind it on arbitrary text: each input is tried as it
// came and framed with a valid digest, so the fuzzer reaches the parser. Whatever is accepted
// must survive the copies and prints every request handler makes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::SetLogEchoLevel(eng::LogKind::Assert), true);
    (void)quiet;
    eng::SignedTransport::Options options;
    options.key = [] { return std::string("fuzz-sign-key-0123456"); };
    static const eng::SignedTransport transport(options);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool urlDecode = size > 0 && (data[0] & 1);
    auto use = [](const std::optional<eng::Json>& answer) {
        if (!answer) return;
        if (!answer->is_object()) __builtin_trap();
        eng::Json copy = *answer;
        (void)copy.dump();
    };
    use(transport.CheckAnswer(text, 1700000000, urlDecode));
    const std::string body(text);
    const std::string framed = body + "|&&|" + eng::SignedTransport::Md5(body + "1700000000" + "fuzz-sign-key-0123456");
    use(transport.CheckAnswer(framed, 1700000000, urlDecode));
    return 0;
}
