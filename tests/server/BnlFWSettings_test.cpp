/*
 * Checks how the server settings are put together from a packed asset and an optional file in the
 * data folder, and which member address results. Each case writes the files, drops the loaded
 * settings and the cached asset, and then lets the first access read everything again. That order
 * matters, because settings that are already loaded would hide the new files.
 */
#include "server/BnlFWSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/device/device.h"
#include "platform/engine/resources.h"
#include "server/Config.h"
#include "tests/support/loopback_fixture.h"

namespace BrenloFW {
namespace {

namespace fs = std::filesystem;

// The settings as the game finds them: the packed asset under a resource root, then the
// file in the data folder over it.
class BnlFWSettingsTest : public ::testing::Test {
protected:
    // Removing the folder first clears what an aborted run may have left. The old resource roots
    // are kept for TearDown, and the settings are reset last, so that their next use reads from
    // the folders set here.
    void SetUp() override {
        root_ = fs::path(PD_BINARY_DIR) / "test-data" / "BnlFWSettingsTest";
        fs::remove_all(root_);
        fs::create_directories(root_ / "res");
        fs::create_directories(root_ / "data");
        savedRoots_ = eng::Resources::Roots();
        eng::Resources::SetRoots({(root_ / "res").string()});
        ASSERT_TRUE(eng::Device::SetPersistentDataPath((root_ / "data").string()));
        BnlFWSettings::ResetInstance();
    }
    void TearDown() override {
        BnlFWSettings::ResetInstance();
        eng::Resources::SetRoots(savedRoots_);
        fs::remove_all(root_);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the settings are read.
    void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    fs::path root_;
    std::vector<std::string> savedRoots_;
    testsupport::LogCapture log_;
};

TEST_F(BnlFWSettingsTest, TheDataFolderFileGoesOverThePackedSettings) {
    // The empty serverDomain means that no server is configured, so the packed settings alone give
    // an empty address.
    const std::string packed = R"({"serverScheme": "https", "serverName": "brenlo", "serverDomain": "", "timeoutSeconds": 5})";
    struct Case {
        const char* name;
        std::optional<std::string> dataFile;
        std::string memberHost;  // "" for no server
        int timeout;
        const char* logLine;
    };
    const Case cases[] = {
        {"no file: the packed settings, no server", std::nullopt, "", 5, nullptr},
        {"a plain-HTTP server with a port",
         R"({"serverScheme": "http", "serverDomain": "localhost:8080"})",
         "http://member.brenlo.localhost:8080/", 5, "BnlFWSettings: using the settings in"},
        {"keys left out keep the packed values",
         R"({"serverDomain": "example.org", "serverName": "other"})",
         "https://member.other.example.org/", 5, nullptr},
        {"a scheme the client cannot speak", R"({"serverScheme": "ftp", "serverDomain": "example.org"})",
         "https://member.brenlo.example.org/", 5, "serverScheme \"ftp\" is neither http nor https"},
        {"a file that is not an object is ignored", "[1, 2", "", 5, "is not a JSON object; ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(root_ / "res" / "BnlFWSettings.json", packed);
        // Removes the previous case's file, so that "no file" really means none.
        fs::remove(root_ / "data" / BnlFWSettings::DataFileName);
        if (c.dataFile) Write(root_ / "data" / BnlFWSettings::DataFileName, *c.dataFile);
        BnlFWSettings::ResetInstance();
        eng::Resources::SetRoots({(root_ / "res").string()});  // forgets the cached asset
        EXPECT_EQ(Config::mainUrl(), c.memberHost);
        EXPECT_EQ(BnlFWSettings::Instance().timeoutSeconds, c.timeout);
        // A null logLine leaves the log unchecked for that case.
        if (c.logLine) {
            EXPECT_TRUE(log_.Has(c.logLine)) << log_.All();
        }
    }
}

}  // namespace
}  // namespace BrenloFW
