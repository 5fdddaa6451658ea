/*
 * Builds object trees from JSON templates and checks them through the objects made, a journal of
 * component callbacks and the captured log. The test component Label reads one field of each kind
 * in Deserialize and journals its Awake, OnEnable and Start, so Take() shows both what binding
 * delivered and the order in which callbacks ran. Label has to be registered before a template
 * names it, which the fixture does ahead of each test body. Templates come from inline JSON or,
 * once the resource roots point at a temporary folder, from files. Several tests also count log
 * lines, so an extra warning fails them.
 */
#include "platform/engine/templates.h"

#include "platform/json/json.h"
#include "tests/platform/engine/engine_fixture.h"

namespace enginetest {
namespace {

using eng::Color;
using eng::Component;
using eng::Json;
using eng::SceneObject;
using eng::Templates;
using eng::TemplateFields;
using eng::Vec2;

// Label objects are built from a type name in the template, so the test cannot hand them a journal
// directly. SetUp must point this at the fixture's journal before any Label wakes, since the
// callbacks write through it.
Lines* gJournal = nullptr;

// A component with one field of each kind; Awake reports what binding gave it.
class Label final : public Component {
public:
    // The fallbacks given here (12, -1, {9, 9}) differ from the member initialisers, so a test can
    // tell a field that fell back from one that was not read at all.
    void Deserialize(const TemplateFields& f) override {
        text = f.String("text");
        size = f.Float("size", 12);
        count = f.Int("count", -1);
        bold = f.Bool("bold", false);
        offset = f.Vector2("offset", {9, 9});
        color = f.Colour("color");
        target = f.ObjectRef("target");
        buddy = f.ComponentRef<Label>("buddy");
        list = f.ObjectRefList("list");
        sprite = f.SpriteRef("sprite");
    }
    // The target and buddy parts are added only when those references were bound, so a missing
    // binding shows as a shorter journal line.
    void Awake() override {
        std::string note = "Awake " + text;
        if (target) note += " target=" + target->name();
        if (buddy) note += " buddy=" + buddy->text;  // bound before any Awake ran
        gJournal->push_back(note);
    }
    void OnEnable() override { gJournal->push_back("OnEnable " + text); }
    void Start() override { gJournal->push_back("Start " + text); }

    std::string text;
    float size = 0;
    int count = 0;
    bool bold = false;
    Vec2 offset;
    Color color;
    SceneObject* target = nullptr;
    Label* buddy = nullptr;
    // Entries keep their positions: one that does not resolve becomes null instead of being
    // dropped.
    std::vector<SceneObject*> list;
    std::shared_ptr<eng::Sprite> sprite;
};

class TemplatesTest : public EngineTest {
protected:
    void SetUp() override {
        gJournal = &journal;
        // Template "type" strings are looked up by this name; an unregistered type is skipped with
        // a warning.
        eng::ComponentRegistry::Register<Label>("Label");
        canvas = engine.CreateObject("CanvasUI");
    }
    // The roots are set through a static call and outlast the test, while the TempDir they may
    // point at is local to one test body. Clearing them keeps the next test from looking there.
    void TearDown() override { eng::Resources::SetRoots({}); }
    SceneObject* canvas = nullptr;
};

// References are slash-separated paths from the template root, with the root's own name left out:
// "BG/Button (1)" means UIAttire/BG/Button (1), and "" means the root itself. The type "Mystery"
// and the path "BG/Nope" do not resolve, and each should cost one warning.
const char* kPanel = R"json({
  "name": "UIAttire",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pos": [0, 5], "size": [-10, -20], "scale": [2, 2], "rot": 15},
  "components": [{"type": "Label", "text": "root", "target": {"ref": "BG/Button (1)"}, "buddy": {"ref": "BG/Button (1)"}}],
  "children": [
    {"name": "BG", "children": [
      {"name": "Button (1)", "active": false, "components": [{"type": "Label", "text": "btn", "target": {"ref": ""}}]},
      {"name": "Icon", "components": [
        {"type": "Mystery"},
        {"type": "Label", "text": "icon", "list": [{"ref": "BG"}, {"ref": "BG/Nope"}, null]}]}
    ]}
  ]
})json";

TEST_F(TemplatesTest, InstantiateBindsFieldsAndReferencesBeforeAwake) {
    SceneObject* panel = Templates::InstantiateJson(Json::parse(kPanel), canvas, "UIPrefab/UIAttire");
    ASSERT_TRUE(panel) << log.All();
    EXPECT_EQ(panel->Path(), "CanvasUI/UIAttire") << "the root keeps its template name";
    // The root's Awake already sees the text of a Label deeper in the tree, so fields must be read
    // and references bound for the whole tree before the first Awake. Awake and OnEnable then run
    // object by object, not in two passes, and an inactive object still gets its Awake.
    EXPECT_EQ(Take(), (Lines{"Awake root target=Button (1) buddy=btn", "OnEnable root", "Awake btn target=UIAttire",
                             "Awake icon", "OnEnable icon"}))
        << "tree order, parents first; the hidden button gets no OnEnable";

    const auto& t = panel->transform();
    EXPECT_EQ(t.anchorMax, (Vec2{1, 1}));
    EXPECT_EQ(t.anchoredPosition, (Vec2{0, 5}));
    EXPECT_EQ(t.sizeDelta, (Vec2{-10, -20}));
    EXPECT_EQ(t.localScale.x, 2);
    EXPECT_EQ(t.localEulerZ, 15);
    SceneObject* button = panel->FindChild("BG/Button (1)");
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->activeSelf());

    auto* icon = panel->FindChild("BG/Icon")->GetComponent<Label>();
    // The three entries cover a path that resolves, a path that does not, and a JSON null.
    ASSERT_EQ(icon->list.size(), 3u);
    EXPECT_EQ(icon->list[0], panel->FindChild("BG"));
    EXPECT_EQ(icon->list[1], nullptr);
    EXPECT_EQ(icon->list[2], nullptr);
    EXPECT_EQ(panel->FindChild("BG/Icon")->components().size(), 1u) << "the unknown type is skipped";
    EXPECT_TRUE(log.Has("UIPrefab/UIAttire: UIAttire/BG/Icon: unknown component type \"Mystery\", skipped")) << log.All();
    EXPECT_TRUE(log.Has("Label field \"list[1]\" refers to \"BG/Nope\", which is not in the template"));
    // One line is for "Mystery" and one for list[1]; the null in list[2] is accepted without a
    // warning.
    EXPECT_EQ(log.Lines().size(), 2u) << log.All();

    // Start waits for a Step after enabling, so instantiation alone journals none. The button is
    // still inactive and is passed over.
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Lines{"Start root", "Start icon"}));
    // The button had its Awake at instantiation, so activating it now brings only OnEnable and
    // Start.
    button->SetActive(true);
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Lines{"OnEnable btn", "Start btn"}));
}

// A field of the wrong type does not reject the template, unlike the structural faults in the next
// test: the object is built and the field falls back.
TEST_F(TemplatesTest, FieldsOfTheWrongTypeWarnAndKeepTheirDefaults) {
    // A count of 2.5 must not be rounded and a bold of 1 must not pass as true. The colour is the
    // one valid value here.
    const char* tree = R"({"name": "T", "components": [{"type": "Label",
        "text": 5, "size": "big", "count": 2.5, "bold": 1, "offset": [1], "color": "#FF000080", "target": "BG"}]})";
    SceneObject* o = Templates::InstantiateJson(Json::parse(tree), canvas, "UIPrefab/T");
    ASSERT_TRUE(o);
    auto* l = o->GetComponent<Label>();
    EXPECT_EQ(l->text, "");
    EXPECT_EQ(l->size, 12);
    EXPECT_EQ(l->count, -1);
    EXPECT_FALSE(l->bold);
    EXPECT_EQ(l->offset, (Vec2{9, 9}));
    // The colour text has two hex digits per channel with alpha last; 80 is 128, hence 128/255.
    EXPECT_EQ(l->color, (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(l->target, nullptr);
    // Seven fields are given and six are wrong. The absent ones (buddy, list, sprite) take their
    // defaults silently, so the exact count below also proves that absence is not reported.
    const char* expected[] = {
        "Templates: UIPrefab/T: Label field \"text\" should be a string, not a number",
        "Label field \"size\" should be a number, not a string",
        "Label field \"count\" should be a whole number, not a fraction",
        "Label field \"bold\" should be true or false, not a number",
        "Label field \"offset\" should be two numbers",
        "Label field \"target\" should be an object reference",
    };
    for (const char* line : expected) EXPECT_TRUE(log.Has(line)) << line << "\n" << log.All();
    EXPECT_EQ(log.Lines().size(), std::size(expected));
}

TEST_F(TemplatesTest, BrokenTemplatesLogOneLineAndBuildNothing) {
    std::string deep = R"({"name": "n"})";
    // The innermost node is wrapped 210 times, which makes 211 levels and passes the limit of 200.
    for (int i = 0; i < 210; ++i) deep = R"({"name": "n", "children": [)" + deep + "]}";
    struct Case {
        std::string json;
        const char* fault;
    };
    // The text before the colon is the path of the faulty node. A child without a name is given by
    // its index, so {"nme": "C"}, the second child of A, is reported as R/A/children[1].
    const Case cases[] = {
        {R"([1, 2])", "Broken: a node must be an object, not an array"},
        {R"({"active": true})", "Broken: \"name\" (a string) is missing"},
        {R"({"name": 7})", "\"name\" (a string) is missing"},
        {R"({"name": "R", "active": "yes"})", "R: \"active\" must be true or false, not a string"},
        {R"({"name": "R", "rect": [0, 0]})", "R: \"rect\" must be an object"},
        {R"({"name": "R", "rect": {"pos": [1, 2, 3]}})", "R: rect \"pos\" must be two numbers"},
        {R"({"name": "R", "rect": {"scale": "big"}})", "R: rect \"scale\" must be two or three numbers"},
        {R"({"name": "R", "rect": {"rot": [1]}})", "R: rect \"rot\" must be a number"},
        {R"({"name": "R", "components": {"type": "Label"}})", "R: \"components\" must be an array"},
        {R"({"name": "R", "components": [{"text": "x"}]})", "R: component 0 needs a \"type\" string"},
        {R"({"name": "R", "children": {}})", "R: \"children\" must be an array"},
        {R"({"name": "R", "children": [{"name": "A", "children": [{"name": "B"}, {"nme": "C"}]}]})",
         "R/A/children[1]: \"name\" (a string) is missing"},
        {deep, "nested deeper than 200 levels"},
    };
    for (const Case& c : cases) {
        // Without this, lines from earlier cases would break the check for exactly one line.
        log.Clear();
        EXPECT_EQ(Templates::InstantiateJson(Json::parse(c.json), canvas, "Broken"), nullptr) << c.fault;
        ASSERT_EQ(log.Lines().size(), 1u) << log.All();
        EXPECT_NE(log.Lines()[0].find("Templates: Broken: "), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.fault), std::string::npos) << log.Lines()[0] << "\nwanted: " << c.fault;
    }
    // This includes the case where R, A and B are well formed and the fault only comes after them:
    // no partial tree may stay on the canvas.
    EXPECT_EQ(canvas->ChildCount(), 0u);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TemplatesTest, FileTemplatesNameTheFileWhenMissingOrBroken) {
    TempDir dir;
    // Template paths are resolved under these roots and given without the ".json" ending.
    eng::Resources::SetRoots({dir.path()});
    dir.Write("UIPrefab/tips.json", R"({"name": "tips", "components": [{"type": "Label", "text": "hi"}]})");
    dir.Write("UIPrefab/Bad.json", R"({"name": "Bad", "children": [}")");
    dir.Write("UIPrefab/NoName.json", R"({"children": []})");

    SceneObject* tips = Templates::Instantiate("UIPrefab/tips", canvas);
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->name(), "tips");
    SceneObject* again = Templates::Instantiate("UIPrefab/tips", canvas);
    EXPECT_EQ(again->name(), "tips") << "no suffix on a second copy";
    EXPECT_TRUE(log.Lines().empty()) << log.All();

    struct Case {
        const char* path;
        const char* line;
    };
    // The message separates a missing file, one that does not parse, and one that parses but
    // breaks the template rules. In the last, the template path stands where the node's name would
    // be.
    const Case cases[] = {
        {"UIPrefab/Missing", "no JSON resource \"UIPrefab/Missing\""},
        {"UIPrefab/Bad", "UIPrefab/Bad.json is not valid JSON"},
        {"UIPrefab/NoName", "Templates: UIPrefab/NoName.json: UIPrefab/NoName: \"name\" (a string) is missing"},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_EQ(Templates::Instantiate(c.path, canvas), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u) << log.All();
        EXPECT_NE(log.Lines()[0].find(c.line), std::string::npos) << log.Lines()[0];
    }
    // These are the two good copies of tips; the failed loads added nothing.
    EXPECT_EQ(canvas->ChildCount(), 2u);
}

TEST_F(TemplatesTest, SpriteFieldsLoadFromAtlases) {
    TempDir dir;
    eng::Resources::SetRoots({dir.path()});
    // A blank image is enough, since the test looks only at the sprite's name; the 8x8 frame below
    // lies within its 16x16 pixels.
    eng::Texture tex(16, 16);
    std::vector<std::uint8_t> png = eng::Resources::EncodePng(tex);
    dir.Write("Atlas/Body.png", std::string(png.begin(), png.end()));
    dir.Write("Atlas/Body.json", R"({"frames": {"16.1": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}},
                                     "meta": {"image": "Body.png"}})");
    // The part before the colon is the atlas path without extension and the rest is the frame
    // name, so "Atlas/Body:16.1" asks for frame "16.1" of Atlas/Body.json.
    const char* tree = R"({"name": "S", "children": [
        {"name": "a", "components": [{"type": "Label", "sprite": "Atlas/Body:16.1"}]},
        {"name": "b", "components": [{"type": "Label", "sprite": "Atlas/Body:99"}]}]})";
    SceneObject* s = Templates::InstantiateJson(Json::parse(tree), canvas, "UIPrefab/S");
    ASSERT_TRUE(s);
    auto sprite = s->FindChild("a")->GetComponent<Label>()->sprite;
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "16.1");
    EXPECT_EQ(s->FindChild("b")->GetComponent<Label>()->sprite, nullptr);
    EXPECT_TRUE(log.Has("Label field \"sprite\" names sprite \"99\", which atlas \"Atlas/Body\" lacks")) << log.All();
}

TEST_F(TemplatesTest, CloneRebuildsTheSubtreeAndCopiesNameFlagAndRect) {
    const char* tree = R"({"name": "UICloset", "children": [
        {"name": "Title", "components": [{"type": "Label", "text": "title"}]},
        {"name": "Scroll", "children": [{"name": "Content", "children": [
          {"name": "Cell", "rect": {"pos": [1, 1]}, "components": [
            {"type": "Label", "text": "cell", "target": {"ref": "Scroll/Content/Cell/Icon"}, "buddy": {"ref": "Title"}}],
           "children": [{"name": "Icon"}]}]}]}]})";
    SceneObject* panel = Templates::InstantiateJson(Json::parse(tree), canvas, "UIPrefab/UICloset");
    ASSERT_TRUE(panel);
    SceneObject* content = panel->FindChild("Scroll/Content");
    SceneObject* cell = content->FindChild("Cell");
    // These edits touch only the live objects. Clone rebuilds from the template node and then
    // takes the root's name, flag and rect from the live cell, so the copy sits at {5, 6} instead
    // of {1, 1} while its child is still called Icon.
    cell->SetName("Cell (proto)");
    cell->transform().anchoredPosition = {5, 6};
    cell->FindChild("Icon")->SetName("Renamed");
    cell->SetActive(false);
    // Drops the callbacks of the first build, so the later check sees only those of the clone.
    Take();

    SceneObject* copy = Templates::Clone(*cell, content);
    ASSERT_TRUE(copy) << log.All();
    EXPECT_EQ(copy->name(), "Cell (proto)");
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform().anchoredPosition, (Vec2{5, 6}));
    EXPECT_TRUE(copy->FindChild("Icon")) << "only name, flag and rect of the root are copied";
    auto* label = copy->GetComponent<Label>();
    EXPECT_EQ(label->target, copy->FindChild("Icon")) << "references inside point into the clone";
    EXPECT_EQ(label->buddy, panel->FindChild("Title")->GetComponent<Label>()) << "references outside keep the original";
    // There is no OnEnable because the copied inactive flag is already in force when the callbacks
    // run.
    EXPECT_EQ(Take(), (Lines{"Awake cell target=Icon buddy=title"}));
    EXPECT_TRUE(log.Lines().empty()) << log.All();

    // An object from CreateObject has no template node to rebuild from, so Clone returns null and
    // warns.
    SceneObject* plain = engine.CreateObject("Plain");
    EXPECT_EQ(Templates::Clone(*plain, nullptr), nullptr);
    EXPECT_TRUE(log.Has("cannot clone \"Plain\": it was not made from a template"));
}

}  // namespace
}  // namespace enginetest
