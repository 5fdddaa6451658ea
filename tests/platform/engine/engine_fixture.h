/*
 * Gives the engine tests their common ground: a component that journals its lifecycle callbacks, a
 * fixture that owns the engine, journal and log capture, and a scratch folder for files. A test
 * adds Recorders bound to the fixture's journal, steps the engine, then takes the journal and
 * compares it with the expected lines.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "tests/support/log_capture.h"

namespace enginetest {

using testsupport::LogCapture;

// Writes "<tag>:<callback>" into a shared journal for every lifecycle callback.
class Recorder : public eng::Component {
public:
    Recorder(std::vector<std::string>& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& what) { journal_.push_back(tag_ + ":" + what); }

private:
    std::vector<std::string>& journal_;
    std::string tag_;
};

// A fresh engine per test with a journal and a capture of warnings and worse.
class EngineTest : public ::testing::Test {
protected:
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // The swap empties the journal, so a call returns just what was noted since the one
        // before.
        out.swap(journal);
        return out;
    }
    LogCapture log{eng::LogKind::Warning};
    std::vector<std::string> journal;
    // Declared last and so destroyed first, while the journal that its Recorders refer to still
    // exists.
    eng::Engine engine;
};

using Lines = std::vector<std::string>;

// A scratch folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the X characters in this string itself; if it fails, path_ is left
        // empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "engine_test_XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        // The error_code form reports a failed removal without throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path file = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the file is written out
        // before its path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

private:
    std::string path_;
};

}  // namespace enginetest
