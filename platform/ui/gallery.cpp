/*
 * Builds a demo screen of widgets from a template and connects each one to a label that reports
 * its state. BuildGallery makes a canvas if it got none, instantiates the template, hands
 * generated pictures to the images, adds the listeners and fills the scroll list last. Find logs a
 * missing widget and gives null, so that widget stays unwired while the rest still works. The
 * listeners keep Ref handles to their labels and ask Get on each event, so an event that finds no
 * label changes nothing.
 */
#include "platform/ui/gallery.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/templates.h"
#include "platform/ui/ui.h"

namespace eng {
namespace {

// A rounded 48x48 frame with 16-pixel borders: shows what slicing keeps.
std::shared_ptr<Sprite> FrameSprite() {
    auto tex = std::make_shared<Texture>(48, 48);
    tex->path = "(gallery frame)";
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // dx and dy measure how far the pixel centre lies outside the central 20x20 square,
            // and are 0 inside it. For x = 0 that is |0.5 - 24| - 10 = 13.5.
            const float dx = std::fmax(0.0f, std::fabs(x + 0.5f - 24) - 10), dy = std::fmax(0.0f, std::fabs(y + 0.5f - 24) - 10);
            const float d = std::sqrt(dx * dx + dy * dy);  // distance outside the inner square
            // Alpha fades from 1 to 0 as d goes from 13.5 to 14.5, which smooths the round
            // corners. The middle of an edge has d = 13.5 and stays opaque; the corner pixel has d
            // of about 19 and is clear.
            const float a = std::clamp(14.5f - d, 0.0f, 1.0f);
            // On a straight side x = 3 gives d = 10.5 and x = 4 gives 9.5, so the rim is four
            // pixels wide.
            const float shade = d > 10 ? 0.75f : 1.0f;  // a darker rim
            tex->SetPixel(x, y, {shade, shade, shade, a});
        }
    auto s = std::make_shared<Sprite>();
    s->name = "frame";
    s->texture = tex;
    s->w = s->h = 48;
    s->sourceSize = {48, 48};
    // The corner curves end 14 pixels in, so 16-pixel borders hold them whole and only straight
    // parts get stretched.
    s->borderL = s->borderB = s->borderR = s->borderT = 16;
    return s;
}

std::shared_ptr<Texture> Checkerboard() {
    auto tex = std::make_shared<Texture>(64, 64);
    tex->path = "(gallery checkerboard)";
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Squares are 8 pixels wide: (0, 0) sums to 0 and is dark, (8, 0) sums to 1 and is
            // white.
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            tex->SetPixel(x, y, dark ? Color{0.45f, 0.45f, 0.95f, 1} : Color{1, 1, 1, 1});
        }
    return tex;
}

template <class T>
T* Find(SceneObject& root, std::string_view path) {
    // Null covers both a missing object and an object without the component; callers must check.
    SceneObject* o = root.FindChild(path);
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (!c) LogWarning("Gallery: no " + std::string(path));
    return c;
}

// Rounds to whole pixels: (12.4, 99.5) becomes "(12, 100)".
std::string Point(Vec2 p) {
    return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + ", " +
           std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

void FillList(SceneObject& root) {
    SceneObject* proto = root.FindChild("Scroll View/Viewport/Cell");
    SceneObject* content = root.FindChild("Scroll View/Viewport/Content");
    if (!proto || !content) {
        LogWarning("Gallery: no list prototype or content");
        return;
    }
    for (int i = 0; i < 30; ++i) {
        SceneObject* cell = Templates::Clone(*proto, content);
        if (!cell) return;
        cell->SetName("Cell " + std::to_string(i));
        // Makes the copy active whatever state the prototype is kept in.
        cell->SetActive(true);
        if (auto* t = cell->FindChild("Name")->GetComponent<Text>()) t->text = "Item " + std::to_string(i + 1);
        if (auto* t = cell->FindChild("Info")->GetComponent<Text>()) t->text = "Score " + std::to_string((i + 1) * 10);
        if (auto* icon = cell->FindChild("Icon")->GetComponent<Image>()) {
            // Turns the index into an angle, one full turn over 30 cells. Three cosines about a
            // third of a turn apart keep each channel between 0.25 and 0.95; cell 0 comes out
            // reddish at about (0.95, 0.42, 0.43).
            const float h = i / 30.0f * 6.2831853f;
            icon->color = {0.6f + 0.35f * std::cos(h), 0.6f + 0.35f * std::cos(h + 2.1f), 0.6f + 0.35f * std::cos(h + 4.2f), 1};
        }
        auto* info = cell->FindChild("Info")->GetComponent<Text>();
        Ref<Text> infoRef(info);
        // The listener keeps its own copy of the plain text, so switching the toggle off restores
        // it exactly.
        const std::string score = "Score " + std::to_string((i + 1) * 10);
        if (auto* toggle = cell->FindChild("Toggle")->GetComponent<Toggle>())
            toggle->onValueChanged.AddListener([infoRef, score](bool on) {
                if (Text* t = infoRef.Get()) t->text = on ? score + " · picked" : score;
            });
    }
}

}  // namespace

SceneObject* BuildGallery(SceneObject* canvas) {
    if (!Engine::Exists()) {
        LogError("Gallery: needs an engine");
        return nullptr;
    }
    RegisterUiComponents();
    if (!canvas) {
        canvas = Engine::Get().CreateObject("GalleryCanvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
    }
    SceneObject* root = Templates::Instantiate("UIPrefab/Gallery", canvas);
    if (!root) {
        LogError("Gallery: cannot build UIPrefab/Gallery");
        return nullptr;
    }
    SceneObject& g = *root;

    // Pictures made here, so the gallery needs no art pack.
    const auto frame = FrameSprite();
    for (const char* path : {"Images/Sliced", "Images/Filled", "Button"})
        if (auto* image = Find<Image>(g, path)) image->sprite = frame;
    if (auto* raw = Find<RawImage>(g, "Images/Raw")) raw->texture = Checkerboard();

    Ref<Text> count = Find<Text>(g, "ButtonCount");
    if (auto* button = Find<Button>(g, "Button")) {
        // The count sits behind a shared_ptr so that copies of the listener share one number, and
        // it lives as long as they do.
        auto clicks = std::make_shared<int>(0);
        button->onClick.AddListener([count, clicks] {
            if (Text* t = count.Get()) t->text = "Clicks: " + std::to_string(++*clicks);
        });
    }

    Ref<Text> toggleState = Find<Text>(g, "ToggleState");
    for (const char* name : {"A", "B", "C"})
        if (auto* toggle = Find<Toggle>(g, std::string("Toggles/") + name))
            toggle->onValueChanged.AddListener([toggleState, name = std::string(name)](bool on) {
                // Only a toggle that turns on writes, so one turning off cannot overwrite the new
                // name, whichever reports first.
                if (Text* t = toggleState.Get(); t && on) t->text = "Selected: " + name;
            });
    Ref<Text> musicLabel = Find<Text>(g, "Music/Label");
    if (auto* music = Find<Toggle>(g, "Music"))
        music->onValueChanged.AddListener([musicLabel](bool on) {
            if (Text* t = musicLabel.Get()) t->text = on ? "Music" : "Muted";
        });

    Ref<Text> sliderValue = Find<Text>(g, "SliderValue");
    if (auto* slider = Find<Slider>(g, "Slider"))
        slider->onValueChanged.AddListener([sliderValue](float v) {
            if (Text* t = sliderValue.Get()) t->text = std::to_string(static_cast<int>(std::lround(v)));
        });

    Ref<Text> echo = Find<Text>(g, "InputEcho");
    if (auto* field = Find<InputField>(g, "InputField"))
        field->onValueChanged.AddListener([echo](const std::string& s) {
            if (Text* t = echo.Get()) t->text = "You typed: " + s;
        });

    Ref<Text> padLabel = Find<Text>(g, "Pad/Label");
    if (auto* pad = Find<EventTrigger>(g, "Pad")) {
        // Makes one listener per caption. Entries receive a BaseEventData, so the position needs
        // the cast, and data of another type is ignored.
        auto show = [padLabel](std::string what) {
            return [padLabel, what](BaseEventData& d) {
                auto* p = dynamic_cast<PointerEventData*>(&d);
                if (Text* t = padLabel.Get(); t && p) t->text = what + " " + Point(p->position);
            };
        };
        pad->Add(EventTriggerType::PointerDown, show("Down at"));
        pad->Add(EventTriggerType::Drag, show("Dragging at"));
        pad->Add(EventTriggerType::PointerUp, show("Up at"));
    }

    FillList(g);
    return root;
}

}  // namespace eng
