#pragma once

#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace eng {
class Button;
class TemplateFields;
}  // namespace eng

// Developer button that asks for the storage permissions the player has not granted yet.
// Nothing in the game creates it; the template "UIPrefab/DevPermission" places it.
class ccccccccc final : public eng::Component {
public:
    eng::Ref<eng::Button> btn;
    std::vector<std::string> strs{"android.permission.READ_EXTERNAL_STORAGE",
                                  "android.permission.WRITE_EXTERNAL_STORAGE"};

    ccccccccc() = default;
    ccccccccc(const ccccccccc&) = delete;
    ccccccccc& operator=(const ccccccccc&) = delete;

    void Start() override;  // runs before the first frame: wires the button
    void Deserialize(const eng::TemplateFields& fields) override;

    // What a click does: one request per permission still missing.
    void RequestMissing();
};
