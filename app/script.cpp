/*
 * Turns script text into a list of commands and plays them back as pointer input, spread over
 * frames. ParseScript checks the whole text up front and yields either all commands or one error,
 * so a script never starts half understood. ScriptRunner::Tick is a small state machine that
 * serves, in this order, a release still owed, a running drag, a wait, and then the next commands.
 * Coordinates pass through unchanged; the host converts them.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace {

// Stripping '\r' lets files with Windows line ends parse like any other.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A run of blanks counts as one separator. The views point into the caller's text, which has to
// outlive them.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    while (true) {
        s = Trim(s);
        if (s.empty()) break;
        std::size_t end = s.find_first_of(" \t");
        out.push_back(s.substr(0, end));
        if (end == std::string_view::npos) break;
        s.remove_prefix(end);
    }
    return out;
}

// A number of sensible size: "inf", "nan" or 1e300 would stall the run or overflow a
// coordinate.
bool Number(std::string_view word, double& out) {
    // strtod needs a terminated string, which a view does not promise.
    std::string copy(word);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    // The end check refuses trailing characters: "12x" stops at the x and is no number.
    return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(out) && std::fabs(out) <= 1e9;
}

}  // namespace

ScriptParse ParseScript(std::string_view text) {
    ScriptParse result;
    int lineNo = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        // A last line without a newline takes everything left and empties the text, which ends the
        // loop.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Counted before the skip below, so blank and comment lines keep error numbers in step
        // with the file.
        ++lineNo;
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;

        // Drops the commands already read, so a caller cannot play the good part of a bad script.
        auto fail = [&](const std::string& why) {
            result.error = "line " + std::to_string(lineNo) + ": " + why;
            result.commands.clear();
            return result;
        };
        std::size_t space = line.find_first_of(" \t");
        std::string_view verb = line.substr(0, space);
        // tap and screenshot use this unsplit remainder, which keeps a path such as "BG/Scroll
        // View" whole; the other commands use the split words.
        std::string_view rest = space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
        std::vector<std::string_view> args = Words(rest);

        ScriptCommand cmd;
        cmd.line = lineNo;
        std::vector<double> nums;
        // The count must match exactly, so "tapxy 10" and "tapxy 10 20 30" both fail. Index nums
        // only after this returned true, as the || checks below do.
        auto numbers = [&](std::size_t count) {
            if (args.size() != count) return false;
            nums.clear();
            for (auto a : args) {
                double v;
                if (!Number(a, v)) return false;
                nums.push_back(v);
            }
            return true;
        };
        if (verb == "wait") {
            if (!numbers(1) || nums[0] < 0) return fail("wait needs SECONDS (a number, 0 or more)");
            cmd.kind = ScriptCommand::Kind::Wait;
            cmd.seconds = nums[0];
        } else if (verb == "tap") {
            if (rest.empty()) return fail("tap needs a scene PATH");
            cmd.kind = ScriptCommand::Kind::Tap;
            cmd.text = std::string(rest);
        } else if (verb == "tapxy") {
            if (!numbers(2)) return fail("tapxy needs X Y");
            cmd.kind = ScriptCommand::Kind::TapXY;
            cmd.x1 = float(nums[0]), cmd.y1 = float(nums[1]);
        } else if (verb == "drag") {
            if (!numbers(5) || nums[4] < 0) return fail("drag needs X1 Y1 X2 Y2 SECONDS");
            cmd.kind = ScriptCommand::Kind::Drag;
            cmd.x1 = float(nums[0]), cmd.y1 = float(nums[1]), cmd.x2 = float(nums[2]), cmd.y2 = float(nums[3]);
            cmd.seconds = nums[4];
        } else if (verb == "screenshot") {
            if (rest.empty()) return fail("screenshot needs a FILE");
            cmd.kind = ScriptCommand::Kind::Screenshot;
            cmd.text = std::string(rest);
        } else if (verb == "quit") {
            if (!args.empty()) return fail("quit takes no arguments");
            cmd.kind = ScriptCommand::Kind::Quit;
        } else {
            return fail("unknown command '" + std::string(verb) + "'");
        }
        result.commands.push_back(std::move(cmd));
    }
    return result;
}

// An error is final: once set, each later call returns false and touches nothing.
bool ScriptRunner::Tick(double now, ScriptHost& host) {
    if (!error_.empty()) return false;
    // Comes before all else, so a new press cannot start while the last one is still held.
    if (pendingUp_) {
        host.PointerUp(upX_, upY_);
        pendingUp_ = false;
        return true;  // one input a frame keeps taps apart
    }
    if (dragging_) {
        // Share of the drag done: 0.5 s into a 2 s drag gives 0.25, so x from 100 to 300 stands at
        // 150. A drag of 0 seconds counts as complete, which also avoids dividing by zero.
        double t = drag_.seconds <= 0 ? 1 : (now - dragStart_) / drag_.seconds;
        // Ends on the exact target even if the last frame overshot the time; the release follows
        // on the next Tick.
        if (t >= 1) {
            host.PointerMove(drag_.x2, drag_.y2);
            upX_ = drag_.x2, upY_ = drag_.y2;
            pendingUp_ = true;
            dragging_ = false;
        } else {
            host.PointerMove(drag_.x1 + float(t) * (drag_.x2 - drag_.x1), drag_.y1 + float(t) * (drag_.y2 - drag_.y1));
        }
        return true;
    }
    if (waitUntil_ >= 0) {
        // The margin absorbs rounding in the summed clock, which could otherwise hold the wait one
        // frame longer.
        if (now + 1e-9 < waitUntil_) return true;
        waitUntil_ = -1;
    }
    // Only screenshot and quit go round again within the same Tick; each other command returns.
    // Commands after a quit are not played.
    while (next_ < commands_.size() && !quit_) {
        const ScriptCommand& cmd = commands_[next_++];
        switch (cmd.kind) {
            case ScriptCommand::Kind::Wait:
                // Counted from the Tick that reads the command, so even "wait 0" costs a frame.
                waitUntil_ = now + cmd.seconds;
                return true;
            case ScriptCommand::Kind::Tap: {
                // Looked up when the command plays, not when it is parsed, so the object may
                // appear during an earlier wait.
                auto centre = host.CentreOf(cmd.text);
                if (!centre) {
                    error_ = "line " + std::to_string(cmd.line) + ": no object on screen at " + cmd.text;
                    return false;
                }
                host.PointerDown(centre->first, centre->second);
                // The release goes to the point pressed, even if the object has moved by then.
                upX_ = centre->first, upY_ = centre->second;
                pendingUp_ = true;
                return true;
            }
            case ScriptCommand::Kind::TapXY:
                host.PointerDown(cmd.x1, cmd.y1);
                upX_ = cmd.x1, upY_ = cmd.y1;
                pendingUp_ = true;
                return true;
            case ScriptCommand::Kind::Drag:
                host.PointerDown(cmd.x1, cmd.y1);
                drag_ = cmd;
                dragStart_ = now;
                dragging_ = true;
                return true;
            case ScriptCommand::Kind::Screenshot:
                if (!host.Screenshot(cmd.text)) {
                    error_ = "line " + std::to_string(cmd.line) + ": cannot write " + cmd.text;
                    return false;
                }
                break;
            case ScriptCommand::Kind::Quit:
                quit_ = true;
                break;
        }
    }
    return true;
}
