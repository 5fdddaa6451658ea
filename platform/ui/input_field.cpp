/*
 * Keeps one UTF-8 string that typing and Backspace edit at its end, and shows it through a Text
 * and a placeholder. Typed text goes from OnTextInput through Filter to Change, which stores it,
 * updates the label and then raises onValueChanged; SetText takes the same path but replaces the
 * string. Editing follows the EventSystem selection: OnSelect starts it, OnDeselect ends it, and
 * ending it gives the selection up. Deserialize writes the string directly, so its label waits for
 * a later UpdateLabel, at the latest from LateUpdate.
 */
#include "platform/ui/input_field.h"

#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fields.h"

namespace eng {
namespace {

// Splits UTF-8 into code points (as byte strings); invalid bytes stand alone.
std::vector<std::string_view> CodePoints(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 >> 5 is 0x6, so two bytes; 0xE2 >> 4 is 0xE, so
        // three. A stray continuation byte falls through to 1.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the input is split into single bytes; without this the
        // loop below would read past the end.
        if (i + n > s.size()) n = 1;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                n = 1;
                break;
            }
        // The pieces are views into s, usable only while its bytes stay unchanged.
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

bool IsDigit(std::string_view cp) { return cp.size() == 1 && cp[0] >= '0' && cp[0] <= '9'; }
bool IsAsciiAlnum(std::string_view cp) {
    if (cp.size() != 1) return false;
    const char c = cp[0];
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// Returns the part of input that may follow existingCodePoints code points. Zero means the text is
// being replaced, so text_ is ignored; otherwise the count must be that of text_. With
// characterLimit 5 and 3 existing, "abcd" gives "ab".
std::string InputField::Filter(std::string_view input, std::size_t existingCodePoints) const {
    std::string out;
    std::size_t count = existingCodePoints;
    const std::string existing = existingCodePoints ? text_ : std::string();
    bool hasDot = existing.find('.') != std::string::npos;
    for (std::string_view cp : CodePoints(input)) {
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
        if (cp == "\r") continue;
        if (cp == "\n" && lineType == LineType::SingleLine) continue;
        if (cp.size() == 1 && static_cast<unsigned char>(cp[0]) < 0x20 && cp != "\n") continue;
        // Rejected code points are not counted, so "a-5" as IntegerNumber becomes "-5".
        const bool atStart = count == 0;
        switch (contentType) {
            case ContentType::IntegerNumber:
                if (!IsDigit(cp) && !(cp == "-" && atStart)) continue;
                break;
            case ContentType::DecimalNumber:
                if (cp == ".") {
                    // One dot for the whole text, text_ included: "1.2.3" becomes "1.23".
                    if (hasDot) continue;
                    hasDot = true;
                } else if (!IsDigit(cp) && !(cp == "-" && atStart)) {
                    continue;
                }
                break;
            case ContentType::Alphanumeric:
                if (!IsAsciiAlnum(cp)) continue;
                break;
            case ContentType::Pin:
                if (!IsDigit(cp)) continue;
                break;
            case ContentType::Standard:
            case ContentType::Name:
            case ContentType::Password:
                break;
        }
        out.append(cp);
        ++count;
    }
    return out;
}

void InputField::SetText(std::string value) { Change(Filter(value, 0), true); }
void InputField::SetTextWithoutNotify(std::string value) { Change(Filter(value, 0), false); }

void InputField::Change(std::string value, bool notify) {
    // An equal text raises no event; listeners run after text_ and the label are up to date.
    if (value == text_) return;
    text_ = std::move(value);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (focused_ || !IsUsable()) return;
    // Set before selecting, so an OnSelect that arrives from it returns at once.
    focused_ = true;
    if (EventSystem::currentSelectedGameObject() != &gameObject()) EventSystem::SetSelectedGameObject(&gameObject());
    UpdateLabel();
}

void InputField::DeactivateInputField() { EndEdit(false); }

void InputField::EndEdit(bool submit) {
    if (!focused_) return;
    // Cleared before the events and the deselection, so an OnDeselect or a listener that calls
    // DeactivateInputField cannot end the same edit twice.
    focused_ = false;
    UpdateLabel();
    onEndEdit.Invoke(text_);
    if (submit) onSubmit.Invoke(text_);
    if (HasOwner() && EventSystem::currentSelectedGameObject() == &gameObject())
        EventSystem::SetSelectedGameObject(nullptr);
}

void InputField::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (eventData.button != InputButton::Left || !IsUsable()) return;
    // Selecting starts the edit through OnSelect; a field that is already selected has to be
    // activated directly.
    if (EventSystem::currentSelectedGameObject() != &gameObject())
        EventSystem::SetSelectedGameObject(&gameObject());
    else
        ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnSelect(BaseEventData&) { ActivateInputField(); }
void InputField::OnDeselect(BaseEventData&) { DeactivateInputField(); }

void InputField::OnTextInput(std::string_view utf8) {
    if (!focused_ || readOnly) return;
    const std::string add = Filter(utf8, CodePoints(text_).size());
    if (!add.empty()) Change(text_ + add, true);
}

void InputField::OnKey(UiKey key) {
    if (!focused_) return;
    switch (key) {
        case UiKey::Backspace:
            if (!readOnly && !text_.empty()) {
                // Removes a whole code point: "aé" is three bytes and its last piece two, so "a"
                // stays.
                const auto cps = CodePoints(text_);
                Change(text_.substr(0, text_.size() - cps.back().size()), true);
            }
            break;
        case UiKey::Return:
            // Return submits a single-line field even when readOnly; in a multi-line one the
            // newline passes the same filter and limit as typed text.
            if (lineType == LineType::SingleLine)
                EndEdit(true);
            else if (!readOnly)
                OnTextInput("\n");
            break;
        case UiKey::Escape:
            EndEdit(false);
            break;
        case UiKey::Delete:
        case UiKey::Tab:
            break;
    }
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.Get()) {
        std::string shown;
        // One star per code point, not per byte. The caret is added afterwards, so it is not
        // masked.
        if (contentType == ContentType::Password)
            shown.assign(CodePoints(text_).size(), '*');
        else
            shown = text_;
        // The caret sits at the end: typing only appends.
        if (focused_) shown += "|";
        if (t->text != shown) t->text = std::move(shown);
    }
    if (Graphic* p = placeholder.Get()) {
        // Starting to edit hides the placeholder even while the text is empty.
        const bool show = text_.empty() && !focused_;
        if (p->enabled() != show) p->SetEnabled(show);
    }
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    EndEdit(false);
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    UpdateLabel();
}

void InputField::Deserialize(const TemplateFields& f) {
    Selectable::Deserialize(f);
    static constexpr std::pair<const char*, ContentType> kTypes[] = {
        {"Standard", ContentType::Standard}, {"IntegerNumber", ContentType::IntegerNumber},
        {"DecimalNumber", ContentType::DecimalNumber}, {"Alphanumeric", ContentType::Alphanumeric},
        {"Name", ContentType::Name}, {"Password", ContentType::Password}, {"Pin", ContentType::Pin}};
    static constexpr std::pair<const char*, LineType> kLines[] = {
        {"SingleLine", LineType::SingleLine}, {"MultiLineNewline", LineType::MultiLineNewline}};
    if (SceneObject* o = f.ObjectRef("textComponent")) textComponent = o->GetComponent<Text>();
    if (SceneObject* o = f.ObjectRef("placeholder")) placeholder = o->GetComponent<Graphic>();
    uifields::Int(f, "characterLimit", characterLimit);
    uifields::Enum(f, "InputField", "contentType", kTypes, contentType);
    uifields::Enum(f, "InputField", "lineType", kLines, lineType);
    uifields::Bool(f, "readOnly", readOnly);
    // Comes last because Filter uses the limit, content type and line type read above. No event is
    // raised.
    if (f.Has("text")) text_ = Filter(f.String("text"), 0);
}

}  // namespace eng
