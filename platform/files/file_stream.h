#pragma once

#include <fstream>
#include <ios>
#include <string>

namespace eng {

// A binary file stream, for code that reads or writes a file piece by piece; whole files go
// through Files. Opened by the constructor: test it as any stream. Not thread-safe.
class FileStream : public std::fstream {
public:
    FileStream(const std::string& path, std::ios::openmode mode) : std::fstream(path, mode | std::ios::binary) {}
};

}  // namespace eng
