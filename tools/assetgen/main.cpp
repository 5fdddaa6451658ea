// assetgen: draws the placeholder art pack (atlases, textures, sounds) from the tables.
//
//   assetgen OUT_DIR [--only RESOURCE]... [--contact-sheet FILE.png] [--doll-preview FILE.png]
//   assetgen --tile SHEET.png FILE.png...   (screenshots on one sheet)
//
// Output is the same bytes on every run. --only limits the run to the jobs writing the named
// resources ("Atlas_Apparel/Dress", "Music/btn", "suit/*").
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "tools/assetgen/pack.h"
#include "tools/assetgen/png.h"

namespace {

// An empty field means the option was not given; out is the one that must be filled.
struct Options {
    std::string out;
    std::vector<std::string> only;
    std::string sheet;
    std::string preview;
};

// Options may stand before or after the folder. A second plain argument, an unknown option or a
// missing value fails the parse. Repeated --only values add up, while for the other options the
// last one wins.
bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--only") {
            std::string v;
            if (!value(v)) return false;
            o.only.push_back(v);
        } else if (a == "--contact-sheet") {
            if (!value(o.sheet)) return false;
        } else if (a == "--doll-preview") {
            if (!value(o.preview)) return false;
        } else if (!a.empty() && a[0] == '-') {
            return false;
        } else if (o.out.empty()) {
            o.out = a;
        } else {
            return false;
        }
    }
    return !o.out.empty();
}

}  // namespace

int main(int argc, char** argv) {
    // Handled before ParseArgs, which would reject --tile as an unknown option.
    if (argc >= 2 && std::string(argv[1]) == "--tile") {
        if (argc < 4) {
            std::fprintf(stderr, "usage: assetgen --tile SHEET.png FILE.png...\n");
            return 2;
        }
        art::Image sheet;
        if (!art::TileFiles(std::vector<std::string>(argv + 3, argv + argc), sheet)) return 1;
        return art::WriteFile(argv[2], art::EncodePng(sheet)) ? 0 : 1;
    }
    Options opt;
    if (!ParseArgs(argc, argv, opt)) {
        std::fprintf(stderr,
                     "usage: assetgen OUT_DIR [--only RESOURCE]... [--contact-sheet FILE.png] "
                     "[--doll-preview FILE.png]\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::vector<art::Job> all = art::PackJobs();
    std::vector<art::Job> jobs;
    for (art::Job& job : all) {
        bool wanted = opt.only.empty() || std::any_of(job.resources.begin(), job.resources.end(), [&](const std::string& r) {
                          return std::find(opt.only.begin(), opt.only.end(), r) != opt.only.end();
                      });
        if (wanted) jobs.push_back(std::move(job));
    }
    if (jobs.empty()) {
        eng::LogError("assetgen: no job writes the resources asked for");
        return 1;
    }
    bool thumbs = !opt.sheet.empty();
    // Sized before the threads start, so each worker fills its own element without a lock and the
    // contact sheet keeps job order whichever job ends first.
    std::vector<art::JobResult> results(jobs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    std::atomic<std::size_t> bytes{0};
    auto worker = [&] {
        // The atomic increment hands each index to one worker; a worker stops once its number is
        // past the end.
        for (std::size_t i; (i = next++) < jobs.size();) {
            results[i] = jobs[i].run(thumbs);
            for (const art::OutputFile& f : results[i].files) {
                // A failed write does not stop the run; it turns the exit code to 1.
                if (!art::WriteFile(opt.out + "/" + f.path, f.bytes)) ok = false;
                bytes += f.bytes.size();
            }
            // Frees the encoded files at once, so only thumbnails stay in memory until the end.
            results[i].files.clear();
        }
    };
    // hardware_concurrency may return 0, hence the lower bound of 1. With 8 cores and 3 jobs, 3
    // threads start.
    unsigned n = std::max(1u, std::min(std::thread::hardware_concurrency(), unsigned(jobs.size())));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
    // The workers use this function's locals by reference, so they must all finish before the
    // results are read below.
    for (std::thread& t : pool) t.join();

    if (thumbs) {
        std::vector<art::Thumbnail> all;
        for (art::JobResult& r : results)
            for (art::Thumbnail& t : r.thumbs) all.push_back(std::move(t));
        if (!art::WriteFile(opt.sheet, art::EncodePng(art::ContactSheet(all)))) ok = false;
    }
    if (!opt.preview.empty() && !art::WriteFile(opt.preview, art::EncodePng(art::DollPreview()))) ok = false;

    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char line[160];
    std::snprintf(line, sizeof line, "assetgen: %zu jobs, %.1f MB in %.2f s", jobs.size(), double(bytes) / 1e6, secs);
    eng::Log(line);
    return ok ? 0 : 1;
}
