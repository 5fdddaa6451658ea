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

}  // namespace
