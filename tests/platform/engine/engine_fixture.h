/*
 * Shared helpers for the engine tests: a log collector, a component that journals its callbacks, a
 * fixture that joins both to a fresh engine, and a scratch folder. Recorders append to a journal
 * owned by the test, which takes the lines out between steps and compares them. Clean-up sits in
 * destructors, so the order in which these objects are declared matters.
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

namespace enginetest {

// Collects log lines of one kind and above while alive; keeps stderr quiet.
class LogCapture {
public:
    explicit LogCapture(eng::LogKind minimum = eng::LogKind::Warning) : minimum_(minimum) {
        eng::SetLogEchoLevel(eng::LogKind::Assert);
        // The listener captures this, so the object has to stay at its address until the
        // destructor removes the listener.
        id_ = eng::AddLogListener([this](const eng::LogEvent& e) {
            if (e.kind >= minimum_) lines.push_back(e.message);
        });
    }
    ~LogCapture() {
        eng::RemoveLogListener(id_);
        // Sets the level to Log, whatever it was before the capture began.
        eng::SetLogEchoLevel(eng::LogKind::Log);
    }
    bool Has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::string All() const {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
    std::vector<std::string> lines;

private:
    eng::LogKind minimum_;
    int id_ = 0;
};

// Writes "<tag>:<callback>" into a shared journal for every lifecycle callback.
class Recorder : public eng::Component {
public:
    // Keeps a reference to the journal, which therefore has to outlive the component.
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

// A fresh engine per test with a journal and a log capture.
class EngineTest : public ::testing::Test {
protected:
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // The swap leaves the journal empty, so each call returns only what was noted since the
        // one before.
        out.swap(journal);
        return out;
    }
    // Members are destroyed in reverse order: the engine goes first, while the journal and the log
    // its components may still write to exist.
    LogCapture log;
    std::vector<std::string> journal;
    eng::Engine engine;
};

using Lines = std::vector<std::string>;

// A scratch folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "engine_test_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, hence the writable string; on failure
        // the path is left empty.
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        // The error_code overload reports failures without throwing, which a destructor needs.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path file = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps the bytes as given, and the temporary stream closes the file before
        // the path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

private:
    std::string path_;
};

}  // namespace enginetest
