#pragma once

#include <memory>
#include <optional>
#include <string>

#include "dressing/UIMain.h"
#include "platform/engine/ref.h"

namespace eng {
class Button;
class Text;
struct Sprite;
}  // namespace eng

// One saved doll in the dressup tab: its photo and name, and the four actions delete, edit
// on the dress-up screen, place the photo on the stage, rename. The doll's record is the
// first in PlayerData::ListData whose photo path names the cell's photo file (by file
// name in this data folder's photo folder; see InformationManager::PhotoFile).
class UIMainSaveItem final : public UIMain {
public:
    UIMainSaveItem() = default;

    eng::Ref<eng::Button> delItem;     // "save/close"
    eng::Ref<eng::Button> editItem;    // "save/change"
    eng::Ref<eng::Button> changeName;  // "changeName"
    eng::Ref<eng::Button> selectItem;  // "save", the photo
    eng::Ref<eng::Text> nameText;      // "changeName/Text"
    std::string befoPathString;        // the photo path as listed
    std::string itemString;            // the same with "/" for every "\"
    // The photo shown, as a small copy; none while its file is missing or no PNG.
    std::shared_ptr<eng::Sprite> photo;

    void Deserialize(const eng::TemplateFields&) override {}

    void Init() override;
    void InitStartAddEvent() override;
    void RefrshUI() override {}
    void InitActive() override {}
    void UIDestroy() override {}

    // Takes the photo path and shows the record's name (the template's text when none).
    void SetInfo(const std::string& path);
    // Shows the photo at "save/SaveItem", sized to its frame's height.
    void SetPhoto(std::shared_ptr<eng::Sprite> sprite);
    // The ListData key of the cell's doll; none for a photo without a record.
    std::optional<std::string> RecordKey() const;

private:
    void DeleteDoll();
    void EditDoll();
    void PlaceOnStage();
    void Rename();
    // The photo at its size on the stage, shared by the stickers placed from this cell.
    std::shared_ptr<eng::Sprite> StagePhoto();

    std::weak_ptr<eng::Sprite> stagePhoto_;
};
