/*
 * Runs the rename dialog as two views, the text input and a preview button showing the cleaned
 * name, of which ShowInput shows one and hides the other. No separate mode is stored: Sure reads
 * whether the input object is active and either switches to the preview or goes on to apply.
 * SetName(key) has to come before that, because thisKey selects the record that receives the text.
 * Applying writes the name, removes the panel and tells the screen to refresh.
 */
#include "dressing/UISetName.h"

#include "core/AdGate.h"
#include "core/PanelKit.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "tables/TextIds.h"

namespace {

// Line breaks and other control characters have no place in a one-line label.
std::string CleanName(const std::string& typed) {
    // Filters byte by byte, so "Ann\tB\n" becomes "AnnB". The cast to unsigned keeps the bytes of
    // multi-byte UTF-8 characters (0x80 and up), which would count as negative where char is
    // signed.
    std::string out;
    for (char c : typed) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) out += c;
    }
    return out;
}

}  // namespace

void UISetName::Deserialize(const eng::TemplateFields& f) {
    Title = f.ComponentRef<eng::Text>("Title");
    preview = f.ComponentRef<eng::Button>("preview");
}

void UISetName::Init() {
    eng::SceneObject& root = gameObject();
    eng::SceneObject* o = root.FindChild("InputField");
    inputField = o ? o->GetComponent<eng::InputField>() : nullptr;
    o = root.FindChild("Image/close");
    close = o ? o->GetComponent<eng::Button>() : nullptr;
    o = root.FindChild("Image/sure");
    sure = o ? o->GetComponent<eng::Button>() : nullptr;
    if (!inputField || !close || !sure) eng::LogWarning("UISetName: " + root.Path() + " lacks its input or buttons");
    ShowInput(true);
}

void UISetName::InitStartAddEvent() {
    RefrshUI();
    eng::Ref<UISetName> self(this);
    if (eng::Button* b = close.Get())
        b->onClick.AddListener([] {
            PlayClick();
            RemovePanel(UIPanelType::UISetName);
        });
    if (eng::Button* b = sure.Get())
        b->onClick.AddListener([self] {
            if (UISetName* dialog = self.Get()) dialog->Sure();
        });
    if (eng::Button* b = preview.Get())
        b->onClick.AddListener([self] {
            PlayClick();
            if (UISetName* dialog = self.Get(); dialog && !dialog->applying_) dialog->ShowInput(true);
        });
}

void UISetName::RefrshUI() {
    PanelKit::SetText(Title, kTextSaveFirst);
}

void UISetName::SetName(const std::string& key) {
    thisKey = key;
    // An unknown key is still kept in thisKey; the field then stays as it was, and a later
    // SetName() only logs.
    if (const ItemData* record = playerData.ListData.Find(key))
        if (eng::InputField* field = inputField.Get()) field->SetTextWithoutNotify(record->name);
}

void UISetName::SetName() {
    ItemData* record = playerData.ListData.Find(thisKey);
    if (!record) {
        eng::LogWarning("UISetName: no saved doll \"" + thisKey + "\" to rename");
        return;
    }
    eng::InputField* field = inputField.Get();
    record->name = CleanName(field ? field->text() : std::string());
    PanelKit::SaveRecord();
}

void UISetName::ShowInput(bool shown) {
    eng::InputField* field = inputField.Get();
    if (field) field->gameObject().SetActive(shown);
    if (eng::Button* b = preview.Get()) {
        b->gameObject().SetActive(!shown);
        if (auto* label = b->gameObject().GetComponentInChildren<eng::Text>(true); label && field)
            label->text = CleanName(field->text());
    }
}

void UISetName::Sure() {
    eng::InputField* field = inputField.Get();
    // An active input means the name has not been previewed yet, so this tap only switches views.
    if (field && field->gameObject().activeSelf()) {
        PlayClick();
        ShowInput(false);
        return;
    }
    // The flag is not cleared again: one accepted confirmation ends in Apply, which removes the
    // dialog. It also blocks the preview's return to editing.
    if (applying_) return;
    applying_ = true;
    PlayClick();
    eng::Ref<UISetName> self(this);
    AdGate::Interstitial(this, "int_rename_ready", "int_rename_play", [self] {
        if (UISetName* dialog = self.Get()) dialog->Apply();
    });
}

void UISetName::Apply() {
    SetName();
    RemovePanel(UIPanelType::UISetName);
    if (UIMain* screen = Screen()) screen->ToRefrsh();
}
