/*
 * Works a slider and an input field through pointer, text and key events, and checks their values,
 * their visible parts and the callbacks they send. Each test builds its widget under the fixture's
 * canvas and collects callback arguments in a local vector, which the listener holds by reference
 * and which therefore must outlive the last event. Positions follow from the canvas centre (540,
 * 960): a 400-wide widget there spans x 340 to 740.
 */
#include "tests/platform/ui/ui_fixture.h"

namespace eng::uitest {
namespace {

class WidgetsTest : public UiTest {};

TEST_F(WidgetsTest, SliderFollowsThePointerAndDrivesItsFill) {
    SceneObject* root = &Graphic(canvasObject, "Slider", {0, 0}, {400, 40})->gameObject();
    auto* slider = root->AddComponent<Slider>();
    SceneObject* area = Box(root, "Fill Area", {0, 0}, {0, 0});
    area->transform().Stretch();
    SceneObject* fill = &Graphic(area, "Fill", {0, 0}, {0, 0})->gameObject();
    slider->fillRect = fill;
    slider->minValue = 0;
    slider->maxValue = 1000;
    slider->wholeNumbers = true;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    slider->SetValue(250);
    // 250 of 0..1000 is a quarter, shown by moving the fill's right anchor.
    EXPECT_FLOAT_EQ(fill->transform().anchorMax.x, 0.25f);
    Tap({340 + 300, 960});  // three quarters along the 400-wide area that starts at x 340
    EXPECT_FLOAT_EQ(slider->value(), 750);
    // A drag moves it at once, without the drag threshold.
    EventSystem::PointerDown(440, 960);
    Step();
    // The press at 440 is 100/400 along, giving 250; four pixels more is 104/400, giving 260.
    EventSystem::PointerMove(444, 960);
    Step();
    EventSystem::PointerUp(444, 960);
    Step();
    EXPECT_EQ(values, (std::vector<float>{250, 750, 250, 260}));
    // Clamped to the maximum of 1000, this still notifies and makes the fifth entry; the silent
    // set after it adds none.
    slider->SetValue(5000);
    EXPECT_FLOAT_EQ(slider->value(), 1000);
    slider->SetValueWithoutNotify(0);
    EXPECT_EQ(values.size(), 5u);
}

TEST_F(WidgetsTest, InputFieldEditsWhileSelected) {
    SceneObject* root = &Graphic(canvasObject, "InputField", {0, 0}, {400, 80})->gameObject();
    auto* field = root->AddComponent<InputField>();
    field->textComponent = Graphic<Text>(root, "Text", {0, 0}, {380, 70});
    field->placeholder = Graphic<Text>(root, "Placeholder", {0, 0}, {380, 70});
    field->characterLimit = 5;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

    EventSystem::TextInput("ignored");  // nothing selected
    Tap(kCentre);
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(EventSystem::WantsTextInput());
    EventSystem::TextInput("衣橱ab");
    EventSystem::KeyDown(UiKey::Backspace);
    // Backspace left three code points, so two more fit: "c" and "d" go in, "ef" is dropped.
    // Counting bytes would give another result, as the two Chinese characters take several each in
    // UTF-8.
    EventSystem::TextInput("cdef");  // cut at five code points
    Step();
    EXPECT_EQ(field->text(), "衣橱acd");
    // While focused, the text component also shows a caret, which is not part of `text()`.
    EXPECT_EQ(field->textComponent->text, "衣橱acd|");
    EXPECT_FALSE(field->placeholder->enabled());

    Tap({100, 100});  // a press elsewhere ends the edit
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(EventSystem::WantsTextInput());
    EXPECT_EQ(ended, std::vector<std::string>{"衣橱acd"});
    EXPECT_EQ(field->textComponent->text, "衣橱acd");

    field->contentType = InputField::ContentType::IntegerNumber;
    // The integer type drops the "a" and keeps the leading minus.
    field->SetText("-12a3");
    EXPECT_EQ(field->text(), "-123");
    Tap(kCentre);
    // Return ends the edit as a press elsewhere does, and the listener gets the final text.
    EventSystem::KeyDown(UiKey::Return);
    Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.back(), "-123");
}

}  // namespace
}  // namespace eng::uitest
