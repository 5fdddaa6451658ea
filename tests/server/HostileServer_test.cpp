// A game server that misbehaves on purpose: every answer and download must end in a safe
// failure with one log line, within bounded memory, leaving the player's files alone.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <filesystem>
#include <functional>

#include "core/PlayerData.h"
#include "platform/crypto/base64.h"
#include "platform/device/device.h"
#include "platform/files/files.h"
#include "server/ABManager.h"
#include "server/CloudSave.h"
#include "server/Network.h"
#include "tests/server/server_fixture.h"

namespace BrenloFW {
namespace {

using servertest::ServerFixture;
using Fault = testsupport::TestGameServer::Fault;

// Nested(2) is "[[]]". A depth of 200000 takes only 400000 bytes, far below the 16777216-byte
// answer limit, so the depth check alone has to refuse it.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// On Linux ru_maxrss is in kilobytes and is the highest value so far, which never falls. A
// difference of two readings is therefore the growth of the peak, even if the memory has been
// released since.
long PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Window bits of 15 + 16 make zlib write a gzip wrapper. The buffer has at least the deflateBound
// size, so the single Z_FINISH call can take in the whole text, and total_out then cuts off the
// unused tail.
std::string GzipBase64(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(text.size())) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return eng::Base64Encode(out);
}

// Puts a known record into the data folder before each test, so that any write or leftover caused
// by a bad answer shows up.
class HostileServerTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        ASSERT_TRUE(eng::Files::Write(DataPath("Data.txt"), std::string_view(kRecord)));
    }
    // The player's record, and no file beside it but those a test expects.
    void ExpectPlayerFilesIntact(const std::string& label) {
        EXPECT_EQ(eng::Files::ReadText(DataPath("Data.txt")), kRecord) << label;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir_)) {
            // The walk is recursive and lists folders as well as files, so even an empty folder
            // left by a failed download is reported. Only the record and names starting with
            // "prefs" or "Brenlo" may be there.
            const std::string name = std::filesystem::relative(entry.path(), dataDir_).string();
            EXPECT_TRUE(name == "Data.txt" || name.rfind("prefs", 0) == 0 || name.rfind("Brenlo", 0) == 0)
                << label << ": left " << name;
        }
    }
    // The host is a prefix that ends in a dot, such as "api.game.", because the server's domain is
    // appended directly to it.
    std::string Address(const std::string& host, const std::string& path) const {
        return "http://" + host + server_->domain() + path;
    }
    static constexpr const char* kRecord = "the player's record";
};

TEST_F(HostileServerTest, BadAnswersFailOnceWithALogLineAndBoundedMemory) {
    // The save case needs an area login; without one the client would refuse before sending, and
    // the fault would never be used.
    LogIn();
    const long rssBefore = PeakRssMb();
    struct Case {
        const char* label;
        const char* action;  // which request takes the fault
        Fault fault;
        const char* logged;
    };
    const std::string otherHost = Address("s5.game.", "/data.html?act=save4");
    const std::string sameHost = Address("api.game.", "/api/date.php?again=1");
    // The two 3 GB cases differ in whether the length is announced, since the bound has to hold
    // from the announced length as well as while the bytes stream in. Both redirect cases must end
    // without a second request, even when the target is on the same host.
    const Case cases[] = {
        {"200000 nested arrays with a valid digest", "date", Fault::SignedBody(Nested(200000)), "nested deeper than 128"},
        {"nested objects", "date", Fault::SignedBody(std::string(5000, '{') + "}"), "nested deeper than 128"},
        {"a 3 GB answer, streamed", "date", Fault::Oversized(3ll << 30, false), "over 16777216 bytes"},
        {"a 3 GB answer, announced", "date", Fault::Oversized(3ll << 30, true), "over 16777216 bytes"},
        {"a redirect to the same host", "date", Fault::Redirect(sameHost), "not followed"},
        {"the cloud save redirected to another host", "save4", Fault::Redirect(otherHost), "not followed"},
    };
    for (const Case& c : cases) {
        // Makes the request counts below belong to this case alone; the login requests are cleared
        // here too.
        server_->ClearRequests();
        server_->AddFault(c.action, c.fault);
        Reply r;
        // The save4 fault is only met by an upload, while the date faults are met by the server
        // time request.
        if (std::string(c.action) == "save4") net().SaveData(PlayerData(), Into(r));
        else net().GetServerTime(Into(r));
        Wait(r);
        EXPECT_EQ(r.calls, 1) << c.label;
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_EQ(ErrorCodeOf(r.reply), ErrorCode::Fail) << c.label << ": a bad answer, not a network failure";
        EXPECT_EQ(server_->Count(c.action), 1) << c.label << ": not retried, not re-sent elsewhere";
        EXPECT_EQ(server_->Requests().size(), 1u) << c.label << ": nothing else was asked";
        EXPECT_TRUE(log_.Has(c.logged)) << c.label << "\n" << log_.All();
        ExpectPlayerFilesIntact(c.label);
    }
    // Together the two large answers would come to 6 GiB. The limit of 200 MiB leaves room for
    // data already in socket buffers when the client stops reading.
    EXPECT_LT(server_->FillerBytesSent(), 200ll << 20) << "the client stops reading at the bound";
    EXPECT_LT(PeakRssMb() - rssBefore, 200) << "MB of peak memory for answers of 3 GB";
}

TEST_F(HostileServerTest, DownloadsBeyondTheirBoundsWriteNothingAndReportNothing) {
    BnlFWSettings::Instance().maxDownloadBytes = 1ll << 60;  // only the disk bounds the second case
    const std::string appFiles = "/uploadfiles/" + eng::Device::AppIdentifier() + "/";
    server_->PutFile("good.bin", std::string(5000, 'g'));
    // File downloads are served from the "game." host, so this target stays on the same host,
    // while the next one, on "api.game.", leaves it.
    server_->PutFileRedirect("moved.bin", Address("game.", appFiles + "good.bin"));
    server_->PutFileRedirect("away.bin", Address("api.game.", appFiles + "good.bin"));
    struct Case {
        const char* label;
        std::string abname;
        std::int64_t ceiling;  // maxDownloadBytes
        const char* logged;    // nullptr: the download succeeds
    };
    // The second argument is the size the server claims and the third the size it has to send. The
    // liar claims 1000 bytes and has 10 MiB, so the client must count what arrives and not rely on
    // the announcement.
    server_->PutGeneratedFile("claims2tb.bin", 2ll << 40, 1 << 20);
    server_->PutGeneratedFile("claims32pb.bin", 1ll << 55, 1 << 20);
    server_->PutGeneratedFile("liar.bin", 1000, 10 << 20);
    // 512ll << 20 is the 536870912 in the first message. For "good.bin" the ceiling of 4000 is
    // below its real 5000 bytes, so an honest file is refused too.
    const Case cases[] = {
        {"a HEAD that claims 2 TB", "claims2tb.bin", 512ll << 20, "over the download bound of 536870912"},
        {"more than the disk holds", "claims32pb.bin", 1ll << 60, "free; not downloaded"},
        {"a GET longer than its HEAD", "liar.bin", 512ll << 20, "over 1000 bytes"},
        {"a file over the ceiling setting", "good.bin", 4000, "over the download bound of 4000"},
        {"a redirect to another host", "away.bin", 512ll << 20, "another host"},
        {"a name that leaves the data folder", "../good.bin", 512ll << 20, "the update stops"},
        {"a name that leaves it through a folder", "pack/../../good.bin", 512ll << 20, "the update stops"},
        {"a redirect to the same host is followed", "moved.bin", 512ll << 20, nullptr},
    };
    for (const Case& c : cases) {
        BnlFWSettings::Instance().maxDownloadBytes = c.ceiling;
        std::vector<Network::DownloadData> reports;
        net().DownloadUpdate({{1, c.abname, ""}}, [&](const Network::DownloadData& d) { reports.push_back(d); });
        // A successful update ends with a report whose Total is 0. A refused one reports nothing,
        // so there the wait runs out, and its result is deliberately not asserted.
        RunUntil([&] { return !reports.empty() && reports.back().Total == 0; }, 80);
        Settle(8);
        const std::string local = DataPath(std::filesystem::path(c.abname).filename().string());
        if (!c.logged) {
            ASSERT_FALSE(reports.empty()) << c.label;
            EXPECT_EQ(reports.back().index, 1) << c.label;
            EXPECT_EQ(eng::Files::ReadText(local), std::string(5000, 'g')) << c.label;
            // The finished file has to go before the folder check, which would otherwise count it
            // as a leftover.
            eng::Files::Delete(local);
        } else {
            EXPECT_TRUE(reports.empty()) << c.label << ": never reported, least of all as done";
            EXPECT_TRUE(log_.Has(c.logged)) << c.label << "\n" << log_.All();
        }
        // Both names with ".." resolve to this same place, one level above the data folder:
        // "pack/../../good.bin" goes into pack, back out, and then up once more.
        EXPECT_FALSE(eng::Files::Exists((dataDir_.parent_path() / "good.bin").string())) << c.label;
        ExpectPlayerFilesIntact(c.label);
    }
}

TEST_F(HostileServerTest, CraftedDocumentsAreRefusedWhole) {
    // A cloud save whose record nests 200000 arrays, behind a valid digest and gzip.
    LogIn();
    // The gzip and base64 layers are well formed, so the refusal has to come from the nesting
    // inside the document.
    server_->PutSave("player-1", GzipBase64("{\"gamedata_data\":" + Nested(200000) + "}"), 3);
    int calls = 0;
    bool ok = true;
    eng::Json reply;
    net().LoadData<PlayerData>([&](bool k, const eng::Json& r, const std::optional<PlayerData>& record) {
        ++calls;
        // Stays true if either the flag or a record comes through, so the check below demands that
        // both are absent.
        ok = k || record.has_value();
        reply = r;
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(ErrorCodeOf(reply), ErrorCode::Fail);
    EXPECT_TRUE(log_.Has("CloudSave")) << log_.All();

    // A downloaded bundle as deep, and a bundle name that leaves the data folder.
    ASSERT_TRUE(eng::Files::Write(DataPath("deep.bundle"), "{\"assets\":" + Nested(200000) + "}"));
    EXPECT_EQ(ABManager::LoadAssetBundle("deep.bundle"), nullptr);
    EXPECT_TRUE(log_.Has("deep.bundle is not an asset bundle")) << log_.All();
    // The file exists and holds valid JSON, so a null result cannot be put down to a missing or
    // broken file; the name has to be the reason. The second path reaches the same file by way of
    // a folder.
    ASSERT_TRUE(eng::Files::Write((dataDir_.parent_path() / "outside.bundle").string(), std::string_view("{\"assets\":{}}")));
    EXPECT_EQ(ABManager::LoadAssetBundle("../outside.bundle"), nullptr);
    EXPECT_EQ(ABManager::LoadAssetBundle("x/../../outside.bundle"), nullptr);
    EXPECT_EQ(eng::Files::ReadText(DataPath("Data.txt")), kRecord);
}

}  // namespace
}  // namespace BrenloFW
