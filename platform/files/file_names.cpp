/*
 * Splits and normalises path text by handing it to std::filesystem::path, so edge cases such as
 * dot files and empty input follow that class's rules.
 */
#include "platform/files/file_names.h"

#include <filesystem>

namespace eng {

std::string FileName(std::string_view path) { return std::filesystem::path(path).filename().string(); }
std::string FileStem(std::string_view path) { return std::filesystem::path(path).stem().string(); }
std::string FileExtension(std::string_view path) { return std::filesystem::path(path).extension().string(); }
std::string NormalPath(std::string_view path) { return std::filesystem::path(path).lexically_normal().string(); }

}  // namespace eng
