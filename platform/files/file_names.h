#pragma once

#include <string>
#include <string_view>

namespace eng {

// Parts of a path, on the text alone (nothing is looked up on disk), '/' as the separator.
// - FileName: the last name, "Atlas/Dress.png" -> "Dress.png"; "" for a path ending in '/'.
// - FileStem: that name without its last extension, "Dress"; a leading dot is no extension.
// - FileExtension: the last extension with its dot, ".png"; "" when there is none.
std::string FileName(std::string_view path);
std::string FileStem(std::string_view path);
std::string FileExtension(std::string_view path);
// NormalPath: one spelling per path, for comparing paths as text: "a//b/./c/../d" -> "a/b/d".
std::string NormalPath(std::string_view path);

}  // namespace eng
