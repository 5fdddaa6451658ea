#pragma once

#include <string>

#include "platform/engine/ref.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace eng {

class Text;

// A one-line (or multi-line) text entry. A press selects it and starts editing; typed text
// (EventSystem::TextInput) is appended, Backspace removes the last character, Return ends a
// single-line edit, a press elsewhere ends it too. The shown text goes into textComponent
// (masked for Password, with a caret while editing); the placeholder shows while empty.
// - onValueChanged runs on every change of the text, from code (SetText) too.
// - onEndEdit runs when editing ends, onSubmit when it ends with Return.
class InputField final : public Selectable, public IPointerClickHandler, public ISelectHandler,
                         public IDeselectHandler, public ITextInputHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, Password, Pin };
    enum class LineType { SingleLine, MultiLineNewline };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;  // code points; 0 for no limit
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    UIEvent<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    // Replaces the text (filtered by contentType, cut at characterLimit).
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnTextInput(std::string_view utf8) override;
    void OnKey(UiKey key) override;

    void OnDisable() override;
    void LateUpdate() override;
    void Deserialize(const TemplateFields& fields) override;

private:
    std::string Filter(std::string_view input, std::size_t existingCodePoints) const;
    void Change(std::string value, bool notify);
    void EndEdit(bool submit);
    void UpdateLabel();

    std::string text_;
    bool focused_ = false;
};

}  // namespace eng
