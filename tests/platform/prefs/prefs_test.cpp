/*
 * Checks a key-value store kept in a JSON file, mostly by changing it through one Prefs object and
 * reading it through a new one on the same path, so that the values have to pass through the file.
 * The tests cover the kinds of values, unreadable files, deletion and the shared instance that
 * goes with the device's data folder. Each test works in its own temporary folder, and the
 * captured log shows whether a problem was reported.
 */
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/files/files.h"
#include "tests/support/log_capture.h"

namespace eng {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    PrefsTest() {
        // mkdtemp replaces the X's in place, so it needs a writable buffer rather than a
        // temporary's c_str().
        std::string pattern = std::filesystem::temp_directory_path().string() + "/prefs_test.XXXXXX";
        dir = mkdtemp(pattern.data());
        path = dir + "/prefs.json";
    }
    ~PrefsTest() override { std::filesystem::remove_all(dir); }
    bool Logged(const std::string& part) const { return log.Has(part); }
    testsupport::LogCapture log;
    std::string dir, path;
};

TEST_F(PrefsTest, ValuesSurviveReopeningWithTheirKinds) {
    {
        Prefs prefs(path);
        prefs.SetString("FirstOpenPk", "1");
        prefs.SetInt("runs", 3);
        prefs.SetFloat("volume", 0.75f);
        prefs.SetFloat("whole", 2.0f);
        prefs.SetString("name", "Ana \"A\" 安娜");
    }
    Prefs prefs(path);
    EXPECT_EQ(prefs.GetString("FirstOpenPk"), "1");
    EXPECT_EQ(prefs.GetInt("runs"), 3);
    EXPECT_FLOAT_EQ(prefs.GetFloat("volume"), 0.75f);
    // The file has to keep 2.0 distinct from 2. Asking for a float as an int gives the default,
    // while the reverse converts.
    EXPECT_EQ(prefs.GetInt("whole", -1), -1);  // a float stays a float
    EXPECT_FLOAT_EQ(prefs.GetFloat("runs"), 3);  // an int reads as a float
    EXPECT_EQ(prefs.GetString("runs", "none"), "none");
    EXPECT_EQ(prefs.GetString("name"), "Ana \"A\" 安娜");
    EXPECT_EQ(prefs.GetString("subit"), "");
    EXPECT_EQ(prefs.GetInt("subit", 9), 9);
    EXPECT_FALSE(prefs.HasKey("subit"));
    // Saving must leave no temporary file beside the real one.
    EXPECT_EQ(Files::List(dir), (std::vector<std::string>{"prefs.json"}));
}

TEST_F(PrefsTest, BadFilesStartEmptyAndAreReplacedByTheNextChange) {
    // No content means no file at all, which differs from an empty file. Keys not named in kept
    // must be gone after loading.
    struct Case { const char* name; std::optional<std::string> content; const char* log; std::vector<std::string> kept; };
    const Case cases[] = {
        {"missing", std::nullopt, "starting empty", {}},
        {"garbage", "{\"a\": 1,", "is not a JSON object", {}},
        {"array", "[1, 2]", "is not a JSON object", {}},
        {"empty", "", "is not a JSON object", {}},
        {"mixed kinds", R"({"a": 1, "b": [1], "c": true, "d": "x"})", "dropped \"b\"", {"a", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // The previous case wrote its "after" key to this same path.
        Files::Delete(path);
        if (c.content) {
            ASSERT_TRUE(Files::Write(path, *c.content));
        }
        Prefs prefs(path);
        EXPECT_TRUE(Logged(c.log));
        for (const char* key : {"a", "b", "c", "d"})
            EXPECT_EQ(prefs.HasKey(key), std::find(c.kept.begin(), c.kept.end(), key) != c.kept.end()) << key;
        prefs.SetInt("after", 1);
        // Read while prefs is still open, so a change must reach the disk at once. Without
        // exceptions, bad text parses to a discarded value, which is_object() turns down.
        Json saved = Json::parse(Files::ReadText(path).value_or(""), nullptr, false);
        ASSERT_TRUE(saved.is_object());
        EXPECT_EQ(saved["after"], 1);
    }
}

TEST_F(PrefsTest, DeletesPersistAndNonFiniteFloatsAreRefused) {
    {
        Prefs prefs(path);
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        prefs.DeleteKey("a");
        // JSON has no way to write NaN, so the setter must refuse it before it reaches the file.
        prefs.SetFloat("nan", std::nanf(""));
        EXPECT_TRUE(Logged("not a finite number"));
    }
    {
        Prefs prefs(path);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("b"), 2);
        EXPECT_FALSE(prefs.HasKey("nan"));
        prefs.DeleteAll();
    }
    EXPECT_FALSE(Prefs(path).HasKey("b"));
}

// Shared() has to notice a changed folder on its next call: "subit" is absent under the other
// folder and is back, read from its file, once the first folder is set again.
TEST_F(PrefsTest, SharedFollowsTheDataFolder) {
    const std::string other = dir + "/other";
    ASSERT_TRUE(Device::SetPersistentDataPath(dir));
    Prefs::Shared().SetString("subit", "1");
    ASSERT_TRUE(Device::SetPersistentDataPath(other));
    EXPECT_EQ(Prefs::Shared().path(), other + "/prefs.json");
    EXPECT_FALSE(Prefs::Shared().HasKey("subit"));
    ASSERT_TRUE(Device::SetPersistentDataPath(dir));
    EXPECT_EQ(Prefs::Shared().GetString("subit"), "1");
}

}  // namespace
}  // namespace eng
