#pragma once

#include <array>
#include <cstdint>
#include <ios>
#include <string>

#include "platform/files/file_stream.h"

// A file stream that knows its own path and carries two keys it does not use yet.
// The 16-byte KEY comes from the setting EncryptStream::KeyText (an assets file
// "EncryptStreamSettings" with the member "KEY" may replace the built-in default).
class EncryptStream : public eng::FileStream {
public:
    // The built-in key text, used when no setting replaces it; 16 characters.
    static constexpr const char* kDefaultKeyText = "PaperDollStream!";
    // The key text in force: the settings asset's "KEY" when it is 16 bytes, else the default.
    static const std::string& KeyText();

    std::uint8_t key = 0;
    std::array<std::uint8_t, 16> KEY{};

    // `access`, `share`, `bufferSize` and `useAsync` mirror a platform file stream and play
    // no part here.
    EncryptStream(const std::string& path, std::ios::openmode mode, int access, int share, int bufferSize,
                  bool useAsync);
    EncryptStream(const std::string& path, std::ios::openmode mode);

    const std::string& Name() const { return name_; }

    // Copies the file at Name() into this stream unchanged, in blocks of up to 4096 bytes.
    // Copies at most the file's size at the call, so a stream writing to that same file
    // cannot feed itself for ever. False (and one log line) when the file cannot be read.
    bool EncryptFile();

private:
    std::string name_;
};
