// Every button label of the main screen and the dress-up screen fits its button in every
// language: the label shrinks (best fit), and no glyph is drawn outside the label's rect,
// the button or the screen, and no line is dropped.
#include <cmath>

#include "main_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_geometry.h"
#include "platform/ui/text.h"

namespace maintest {
namespace {

class ButtonLabelsTest : public MainTest {};

struct Box {
    float x0, y0, x1, y1;
    bool Holds(eng::Vec2 p, float slack) const {
        return p.x >= x0 - slack && p.x <= x1 + slack && p.y >= y0 - slack && p.y <= y1 + slack;
    }
};

Box WorldBox(const eng::SceneObject& o) {
    eng::Vec2 c[4];
    o.transform().GetWorldCorners(c);
    return {std::fmin(c[0].x, c[2].x), std::fmin(c[0].y, c[2].y), std::fmax(c[0].x, c[2].x), std::fmax(c[0].y, c[2].y)};
}

// Active texts under the buttons of a panel, each with its button.
void Labels(eng::SceneObject& o, eng::SceneObject* button, std::vector<std::pair<eng::SceneObject*, eng::SceneObject*>>& out) {
    if (!o.activeInHierarchy()) return;
    if (o.GetComponent<eng::Button>()) button = &o;
    if (button && o.GetComponent<eng::Text>()) out.push_back({&o, button});
    for (const auto& child : o.children()) Labels(*child, button, out);
}

std::string PathOf(const eng::SceneObject& o) {
    std::string path = o.name();
    for (const eng::SceneObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

TEST_F(ButtonLabelsTest, EveryLabelFitsItsButtonInEveryLanguage) {
    RegisterDressingComponents();
    Boot();
    PutOthersAway(UIPanelType::UIAttire);
    eng::SceneObject* attire = UIBase::GetPanelObject(UIPanelType::UIAttire);
    ASSERT_NE(Main(), nullptr);
    ASSERT_NE(attire, nullptr);
    const Box screen = WorldBox(*Main());
    // The drop target rests on screen, whole.
    ASSERT_NE(At("delete"), nullptr);
    const Box del = WorldBox(*At("delete"));
    EXPECT_TRUE(screen.Holds({del.x0, del.y0}, 0) && screen.Holds({del.x1, del.y1}, 0));

    for (int language = 0; language < 15; ++language) {
        UIBase::playerData.currLanague = language;
        UIBase::SendAllMsg();
        Step();
        std::vector<std::pair<eng::SceneObject*, eng::SceneObject*>> labels;
        Labels(*Main(), nullptr, labels);
        Labels(*attire, nullptr, labels);
        // The drop target is no button but is labelled the same way.
        if (eng::SceneObject* del = At("delete/Text")) labels.push_back({del, del});
        ASSERT_GE(labels.size(), 15u);
        for (auto [label, button] : labels) {
            eng::Text* text = label->GetComponent<eng::Text>();
            if (text->text.empty()) continue;
            SCOPED_TRACE("language " + std::to_string(language) + ": " + PathOf(*label) + " \"" + text->text + "\"");
            const eng::Rect rect = eng::LocalRectOf(label->transform());
            const Box own{rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
            const Box outer = WorldBox(*button);
            const auto& mesh = text->GetMesh();
            EXPECT_EQ(mesh.size(), 4 * text->GetLayout()->glyphs.size()) << "a line was dropped";
            EXPECT_FALSE(text->GetLayout()->cutWord);
            for (const auto& v : mesh) {
                EXPECT_TRUE(own.Holds(v.position, 1)) << "outside its rect at " << v.position.x << "," << v.position.y;
                const eng::Vec2 world = label->transform().TransformPoint(v.position);
                EXPECT_TRUE(outer.Holds(world, 1)) << "outside its button";
                EXPECT_TRUE(screen.Holds(world, 0)) << "off screen";
            }
        }
    }
}

}  // namespace
}  // namespace maintest
