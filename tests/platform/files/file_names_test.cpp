/*
 * Checks the splitting and normalising of path text, which work on the string alone and need no
 * file on disk.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files/file_names.h"

namespace {

TEST(FileNames, SplitThePathText) {
    struct Row {
        const char* path;
        const char* name;
        const char* stem;
        const char* extension;
    };
    // The extension starts at the last dot and keeps it, so stem plus extension gives back the
    // name in each row. A dot that opens the name starts no extension, and a trailing slash leaves
    // an empty name.
    const Row rows[] = {
        {"Atlas/Dress.png", "Dress.png", "Dress", ".png"},
        {"bundles/a.b.unity3d", "a.b.unity3d", "a.b", ".unity3d"},
        {"Music/btn", "btn", "btn", ""},
        {"plain", "plain", "plain", ""},
        {"folder/", "", "", ""},
        {"dir/.hidden", ".hidden", ".hidden", ""},
        {"", "", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(eng::FileName(r.path), r.name);
        EXPECT_EQ(eng::FileStem(r.path), r.stem);
        EXPECT_EQ(eng::FileExtension(r.path), r.extension);
    }
}

TEST(FileNames, NormalPathGivesOneSpellingPerPath) {
    // Relative paths stay relative and absolute ones stay absolute.
    const char* const rows[][2] = {
        {"data/Data.txt", "data/Data.txt"},
        {"data//Data.txt", "data/Data.txt"},
        {"data/./Data.txt", "data/Data.txt"},
        {"data/photos/../Data.txt", "data/Data.txt"},
        {"/tmp/x/./y", "/tmp/x/y"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0]);
        EXPECT_EQ(eng::NormalPath(r[0]), r[1]);
    }
}

}  // namespace
