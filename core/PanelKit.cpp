/*
 * Gives panels one route to text, child objects, the saved record and the two sounds. The
 * functions keep no state: they work on UIBase::playerData, the objects passed in and the live
 * GameManager. SaveRecord writes the record as it stands, so a change must be in
 * UIBase::playerData before the call.
 */
#include "core/PanelKit.h"

#include <charconv>

#include "core/GameManager.h"
#include "core/InformationManager.h"
#include "core/UIBase.h"
#include "core/Utility.h"
#include "platform/engine/engine.h"
#include "platform/engine/templates.h"
#include "platform/json/json.h"
#include "platform/ui/text.h"

namespace PanelKit {

// The language is read on each call, so a label set earlier keeps its old text until it is set
// again.
std::string Text(int id) { return Utility::GetLanguage(id, UIBase::playerData.currLanague); }

void SetText(const eng::Ref<eng::Text>& label, int id) {
    if (eng::Text* t = label.Get()) t->text = Text(id);
}

void SetText(const eng::Ref<eng::Text>& label, std::string value) {
    if (eng::Text* t = label.Get()) t->text = std::move(value);
}

void ClearChildren(eng::SceneObject& parent, std::size_t keep) {
    // Collected first, so that hiding and destroying cannot shift the indexes being walked. With
    // keep 1 and four children, 1, 2 and 3 go.
    std::vector<eng::SceneObject*> old;
    for (std::size_t i = keep; i < parent.ChildCount(); ++i) old.push_back(parent.GetChild(i));
    for (eng::SceneObject* child : old) {
        child->SetActive(false);
        eng::engine().Destroy(child);
    }
}

void SetChildActive(eng::SceneObject* parent, std::string_view name, bool active) {
    if (eng::SceneObject* child = parent ? parent->FindChild(name) : nullptr) child->SetActive(active);
}

bool SaveRecord() { return UIBase::UniversalSaveDataByBF(InformationManager::SavePath(), UIBase::playerData); }

bool StillLocked(const std::string& id) {
    const std::string* state = UIBase::playerData.UnLock.Find(id);
    return state && *state != "false";
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars succeeds on the digits of "12a" and stops at the letter; the end test refuses it.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::shared_ptr<eng::Sprite>> SpriteList(const eng::TemplateFields& fields, std::string_view key,
                                                     eng::SceneObject& owner) {
    std::vector<std::shared_ptr<eng::Sprite>> out;
    const eng::Json& raw = fields.raw();
    auto it = raw.find(key);
    if (it == raw.end() || !it->is_array()) return out;
    // Each entry goes through the template's own sprite rules, one field at a time.
    for (const eng::Json& entry : *it) {
        // Wrapped as a one-field object because SpriteRef looks a field up by key.
        const eng::Json one = {{"sprite", entry}};
        out.push_back(eng::TemplateFields(one, owner, owner.name()).SpriteRef("sprite"));
    }
    return out;
}

void PlayClick() {
    if (GameManager* gm = GameManager::instance.Get()) gm->addBtnMusic(gm->Trf, gm->btn);
}

void PlayChange() {
    if (GameManager* gm = GameManager::instance.Get()) gm->addBtnMusic(gm->Trf, gm->huanzhuang);
}

}  // namespace PanelKit
