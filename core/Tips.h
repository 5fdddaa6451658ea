#pragma once

#include <string>

// The short toast "UIPrefab/tips": a copy of the text template under the UI canvas that
// removes itself. Several may show at once; each lives its own time.
class Tips final {
public:
    Tips() = delete;

    // Shows `text` for `seconds`. Logs and shows nothing when the template is missing.
    static void Show(const std::string& text, float seconds = 1.0f);
};
