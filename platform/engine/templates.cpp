/*
 * Builds live scene objects with their components from a JSON tree of nodes, and clones such
 * objects from the same tree. The whole tree is validated first, then objects and components are
 * created parent first, then the components read their fields, and last they are awakened. Field
 * readers warn and use a fallback instead of failing. Built objects share ownership of their tree
 * and point at their node in it, which is what cloning starts from. Component types come from a
 * table of named factories, filled before a tree that uses them is built.
 */
#include "platform/engine/templates.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/engine_impl.h"
#include "platform/engine/log.h"
#include "platform/json/json.h"

namespace eng {

// Shared by every object of one instantiation; Clone rebuilds from `tree`.
struct TemplateOrigin {
    // Shared ownership keeps the nodes that templateNode_ points at alive as long as an object
    // built from them exists.
    std::shared_ptr<const Json> tree;
    std::string name;  // for logs: the template path or the caller's name
};

namespace {

// The root is depth 0, so depth 200 passes and 201 is refused. Node and PathOfNode recurse without
// a check of their own because their trees have passed ValidateNode.
constexpr int kMaxDepth = 200;

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

const char* KindOf(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

// Both bounds are inclusive. Once this holds, callers index the elements and read them as floats
// without further checks.
bool IsNumbers(const Json& j, std::size_t minCount, std::size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
    for (const auto& v : j)
        if (!v.is_number()) return false;
    return true;
}

// [Validation] the whole tree is checked before anything is built, so a bad file builds nothing.
std::optional<std::string> ValidateNode(const Json& node, const std::string& where, int depth) {
    if (depth > kMaxDepth) return where + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
    if (!node.is_object()) return where + ": a node must be an object, not " + KindOf(node);
    auto name = node.find("name");
    if (name == node.end() || !name->is_string()) return where + ": \"name\" (a string) is missing";
    // For the root, `where` is the log name and gives way to the root's own name. Root "Panel"
    // with child "BG" yields "Panel", then "Panel/BG".
    std::string path = depth == 0 ? name->get<std::string>() : where + "/" + name->get<std::string>();
    if (auto a = node.find("active"); a != node.end() && !a->is_boolean())
        return path + ": \"active\" must be true or false, not " + KindOf(*a);
    if (auto r = node.find("rect"); r != node.end()) {
        if (!r->is_object()) return path + ": \"rect\" must be an object";
        for (const char* key : {"anchorMin", "anchorMax", "pivot", "pos", "size"})
            if (auto f = r->find(key); f != r->end() && !IsNumbers(*f, 2, 2))
                return path + ": rect " + Quote(key) + " must be two numbers";
        if (auto f = r->find("scale"); f != r->end() && !IsNumbers(*f, 2, 3))
            return path + ": rect \"scale\" must be two or three numbers";
        for (const char* key : {"z", "rot"})
            if (auto f = r->find(key); f != r->end() && !f->is_number())
                return path + ": rect " + Quote(key) + " must be a number";
    }
    if (auto cs = node.find("components"); cs != node.end()) {
        if (!cs->is_array()) return path + ": \"components\" must be an array";
        for (std::size_t i = 0; i < cs->size(); ++i) {
            const Json& c = (*cs)[i];
            // An unregistered type name passes here; Node later skips that component with a
            // warning.
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                return path + ": component " + std::to_string(i) + " needs a \"type\" string";
        }
    }
    if (auto ch = node.find("children"); ch != node.end()) {
        if (!ch->is_array()) return path + ": \"children\" must be an array";
        for (std::size_t i = 0; i < ch->size(); ++i) {
            const Json& child = (*ch)[i];
            // A child without a usable name is reported by index, as in "Panel/children[2]";
            // otherwise it gets the parent's path and adds its own name.
            std::string childWhere = path;
            if (!child.is_object() || !child.contains("name") || !child["name"].is_string())
                childWhere = path + "/children[" + std::to_string(i) + "]";
            if (auto fault = ValidateNode(child, childWhere, depth + 1)) return fault;
        }
    }
    return std::nullopt;
}

Vec2 Two(const Json& r, const char* key, Vec2 fallback) {
    auto f = r.find(key);
    return f == r.end() ? fallback : Vec2{(*f)[0].get<float>(), (*f)[1].get<float>()};
}

// A key left out keeps the Transform's present value. ValidateNode has already checked the shapes,
// so elements are indexed directly; a two-number scale gets z 1.
void ApplyRect(const Json& r, Transform& t) {
    t.anchorMin = Two(r, "anchorMin", t.anchorMin);
    t.anchorMax = Two(r, "anchorMax", t.anchorMax);
    t.pivot = Two(r, "pivot", t.pivot);
    t.anchoredPosition = Two(r, "pos", t.anchoredPosition);
    t.sizeDelta = Two(r, "size", t.sizeDelta);
    if (auto f = r.find("z"); f != r.end()) t.localZ = f->get<float>();
    if (auto f = r.find("rot"); f != r.end()) t.localEulerZ = f->get<float>();
    if (auto f = r.find("scale"); f != r.end())
        t.localScale = {(*f)[0].get<float>(), (*f)[1].get<float>(), f->size() > 2 ? (*f)[2].get<float>() : 1.0f};
}

// Template-relative path of `target` inside `node` ("" for node itself); false when absent.
bool PathOfNode(const Json& node, const Json* target, std::string& path) {
    // Matched by address, not content, so `target` has to point into this very tree.
    if (&node == target) return true;
    auto ch = node.find("children");
    if (ch == node.end()) return false;
    for (const Json& child : *ch) {
        std::string sub;
        if (PathOfNode(child, target, sub)) {
            std::string name = child["name"].get<std::string>();
            // The path grows on the way back up: for Content under BG, the innermost call leaves
            // it empty, BG's loop makes it "Content" and the root's loop "BG/Content". The root's
            // own name is left out, as FindChild expects.
            path = sub.empty() ? name : name + "/" + sub;
            return true;
        }
    }
    return false;
}

// Created on the first call, so Register works even from static initialisers in other files,
// whatever their order.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Registry() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> registry;
    return registry;
}

}  // namespace

// [TemplateFields]

TemplateFields::TemplateFields(const Json& fields, SceneObject& root, std::string templateName)
    : fields_(fields), root_(root), templateName_(std::move(templateName)) {}

// Only logs; the caller picks the fallback. The component type is read back from its own JSON,
// with "?" when there is none.
void TemplateFields::Warn(std::string_view key, std::string_view fault) const {
    std::string type = fields_.is_object() && fields_.contains("type") && fields_["type"].is_string()
                           ? fields_["type"].get<std::string>()
                           : std::string("?");
    LogWarning("Templates: " + templateName_ + ": " + type + " field " + Quote(key) + " " + std::string(fault));
}

bool TemplateFields::Has(std::string_view key) const { return fields_.is_object() && fields_.contains(std::string(key)); }

namespace {
// Null means the key is absent. An explicit JSON null comes back as a value: the plain readers
// warn about it, the reference readers take it as no reference.
const Json* Field(const Json& fields, std::string_view key) {
    if (!fields.is_object()) return nullptr;
    auto it = fields.find(std::string(key));
    return it == fields.end() ? nullptr : &*it;
}
}  // namespace

// The plain readers share this pattern: an absent key gives the fallback silently, a wrong type
// gives the fallback and a warning.
float TemplateFields::Float(std::string_view key, float fallback) const {
    const Json* v = Field(fields_, key);
    if (!v) return fallback;
    if (v->is_number()) return v->get<float>();
    Warn(key, std::string("should be a number, not ") + KindOf(*v));
    return fallback;
}

int TemplateFields::Int(std::string_view key, int fallback) const {
    const Json* v = Field(fields_, key);
    if (!v) return fallback;
    if (v->is_number_integer()) return v->get<int>();
    // Takes floats without a fraction: 3.0 gives 3, while 2.5 differs from its truncated 2 and is
    // warned about.
    if (v->is_number_float() && v->get<double>() == static_cast<double>(static_cast<long long>(v->get<double>())))
        return static_cast<int>(v->get<double>());
    Warn(key, std::string("should be a whole number, not ") + (v->is_number() ? "a fraction" : KindOf(*v)));
    return fallback;
}

bool TemplateFields::Bool(std::string_view key, bool fallback) const {
    const Json* v = Field(fields_, key);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    Warn(key, std::string("should be true or false, not ") + KindOf(*v));
    return fallback;
}

std::string TemplateFields::String(std::string_view key, std::string fallback) const {
    const Json* v = Field(fields_, key);
    if (!v) return fallback;
    if (v->is_string()) return v->get<std::string>();
    Warn(key, std::string("should be a string, not ") + KindOf(*v));
    return fallback;
}

Vec2 TemplateFields::Vector2(std::string_view key, Vec2 fallback) const {
    const Json* v = Field(fields_, key);
    if (!v) return fallback;
    if (IsNumbers(*v, 2, 2)) return {(*v)[0].get<float>(), (*v)[1].get<float>()};
    Warn(key, "should be two numbers [x, y]");
    return fallback;
}

Vec3 TemplateFields::Vector3(std::string_view key, Vec3 fallback) const {
    const Json* v = Field(fields_, key);
    if (!v) return fallback;
    if (IsNumbers(*v, 2, 3))
        return {(*v)[0].get<float>(), (*v)[1].get<float>(), v->size() > 2 ? (*v)[2].get<float>() : 0.0f};
    Warn(key, "should be three numbers [x, y, z]");
    return fallback;
}

// Array channels are passed on as they stand, without scaling or clamping, and a missing alpha is
// 1; only hex values are divided by 255.
Color TemplateFields::Colour(std::string_view key, Color fallback) const {
    const Json* v = Field(fields_, key);
    if (!v) return fallback;
    if (IsNumbers(*v, 3, 4))
        return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), v->size() > 3 ? (*v)[3].get<float>() : 1.0f};
    if (v->is_string()) {
        std::string hex = v->get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        int n = 0;
        // The digits are checked first because sscanf's %x would also take blanks or a sign. Six
        // digits leave `a` at 255: "#FF8000" gives n = 3 and the colour 1, 0.502, 0, 1. Eight
        // digits set alpha too.
        bool shapeOk = !hex.empty() && hex[0] == '#' && (hex.size() == 7 || hex.size() == 9) &&
                       hex.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (shapeOk) n = std::sscanf(hex.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a);
        if (shapeOk && n >= 3) return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    Warn(key, "should be a colour [r, g, b, a] or \"#RRGGBB\"");
    return fallback;
}

std::shared_ptr<Sprite> TemplateFields::SpriteRef(std::string_view key) const {
    const Json* v = Field(fields_, key);
    if (!v || v->is_null()) return nullptr;
    if (!v->is_string()) {
        Warn(key, std::string("should be a sprite \"atlas:sprite\", not ") + KindOf(*v));
        return nullptr;
    }
    std::string ref = v->get<std::string>();
    if (ref.empty()) return nullptr;
    std::size_t colon = ref.find(':');
    if (colon == std::string::npos) {  // a whole texture used as a sprite
        // Width and height are known before the picture is decoded, so the sprite can cover the
        // full image at once. Resources has already logged a failed load.
        auto tex = Resources::LoadTexture(ref);
        if (!tex) return nullptr;
        auto s = std::make_shared<Sprite>();
        s->name = ref;
        s->texture = tex;
        s->w = tex->width, s->h = tex->height;
        s->sourceSize = {float(tex->width), float(tex->height)};
        return s;
    }
    // Split at the first colon: "Atlas/Body:hair" asks atlas "Atlas/Body" for "hair", and later
    // colons stay in the sprite name.
    auto atlas = Resources::LoadAtlas(std::string_view(ref).substr(0, colon));
    if (!atlas) return nullptr;
    auto sprite = atlas->GetSprite(std::string_view(ref).substr(colon + 1));
    if (!sprite) Warn(key, "names sprite " + Quote(ref.substr(colon + 1)) + ", which atlas " + Quote(ref.substr(0, colon)) + " lacks");
    return sprite;
}

// Paths count from the template's root, but a clone's root may sit deeper, so its prefix is cut
// off. With prefix "List/Item", that path is the clone itself, "List/Item/Icon" is looked up as
// "Icon" inside it, and "List/Title" goes to the original instance.
SceneObject* TemplateFields::Resolve(const std::string& path) const {
    if (!clone_) return root_.FindChild(path);
    if (path == clonePrefix_) return &root_;
    if (clonePrefix_.empty()) return root_.FindChild(path);
    // The slash test keeps a sibling such as "List/Items" from passing as something inside
    // "List/Item".
    if (path.size() > clonePrefix_.size() && path.compare(0, clonePrefix_.size(), clonePrefix_) == 0 &&
        path[clonePrefix_.size()] == '/')
        return root_.FindChild(std::string_view(path).substr(clonePrefix_.size() + 1));
    return outerRoot_ ? outerRoot_->FindChild(path) : nullptr;
}

namespace {
bool IsRef(const Json& v) { return v.is_object() && v.contains("ref") && v["ref"].is_string(); }
}  // namespace

// During instantiation every object already exists, but the target's own components may not have
// read their fields yet.
SceneObject* TemplateFields::ObjectRef(std::string_view key) const {
    const Json* v = Field(fields_, key);
    if (!v || v->is_null()) return nullptr;
    if (!IsRef(*v)) {
        Warn(key, std::string("should be an object reference {\"ref\": \"path\"}, not ") + KindOf(*v));
        return nullptr;
    }
    std::string path = (*v)["ref"].get<std::string>();
    SceneObject* o = Resolve(path);
    if (!o) Warn(key, "refers to " + Quote(path) + ", which is not in the template");
    return o;
}

std::vector<SceneObject*> TemplateFields::ObjectRefList(std::string_view key) const {
    std::vector<SceneObject*> out;
    const Json* v = Field(fields_, key);
    if (!v || v->is_null()) return out;
    if (!v->is_array()) {
        Warn(key, std::string("should be a list of object references, not ") + KindOf(*v));
        return out;
    }
    // Unresolved entries stay as nullptr so indexes keep their meaning.
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Json& e = (*v)[i];
        if (e.is_null()) {
            out.push_back(nullptr);
            continue;
        }
        std::string at = std::string(key) + "[" + std::to_string(i) + "]";
        if (!IsRef(e)) {
            Warn(at, "should be an object reference {\"ref\": \"path\"}");
            out.push_back(nullptr);
            continue;
        }
        std::string path = e["ref"].get<std::string>();
        SceneObject* o = Resolve(path);
        if (!o) Warn(at, "refers to " + Quote(path) + ", which is not in the template");
        out.push_back(o);
    }
    return out;
}

// [ComponentRegistry]

void ComponentRegistry::Register(std::string typeName, Factory factory) {
    Registry().insert_or_assign(std::move(typeName), std::move(factory));
}

bool ComponentRegistry::Has(std::string_view typeName) { return Registry().find(typeName) != Registry().end(); }

// An unknown name gives null silently, since Node reports it with the object's path. A throwing
// factory is logged and gives null too, so it costs one component, not the tree.
std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
    auto it = Registry().find(typeName);
    if (it == Registry().end() || !it->second) return nullptr;
    try {
        return it->second();
    } catch (const std::exception& e) {
        LogError("ComponentRegistry: creating " + Quote(typeName) + " threw: " + e.what());
    } catch (...) {
        LogError("ComponentRegistry: creating " + Quote(typeName) + " threw");
    }
    return nullptr;
}

// [Templates]

namespace {

// What Node gathers for Run. The Json pointers lead into the tree `origin` keeps alive, and the
// Refs show Run which components an earlier callback destroyed.
struct Build {
    std::shared_ptr<const TemplateOrigin> origin;
    std::vector<std::pair<Ref<Component>, const Json*>> bound;  // tree order
};

}  // namespace

// Nested in Templates, a friend of SceneObject and Component, so it can write their private fields
// and attach components without running Awake.
struct Templates::Builder {
    static SceneObject* Node(const Json& node, SceneObject* parent, Build& b, const std::string& where,
                             const SceneObject* copyFrom) {
        Engine::Impl& impl = Engine::Get().impl();
        SceneObject* o = Engine::Get().CreateObject(node["name"].get<std::string>(), parent);
        // Set directly, not through SetActive, because no activity callback should run before the
        // fields are bound.
        o->activeSelf_ = node.contains("active") ? node["active"].get<bool>() : true;
        if (auto r = node.find("rect"); r != node.end()) ApplyRect(*r, o->transform());
        if (copyFrom) {  // a clone's root takes the original's live name, flag and rect
            o->name_ = copyFrom->name_;
            o->activeSelf_ = copyFrom->activeSelf_;
            const Transform& f = copyFrom->transform();
            Transform& t = o->transform();
            t.anchorMin = f.anchorMin, t.anchorMax = f.anchorMax, t.pivot = f.pivot;
            t.anchoredPosition = f.anchoredPosition, t.sizeDelta = f.sizeDelta, t.localZ = f.localZ;
            t.localScale = f.localScale, t.localEulerZ = f.localEulerZ;
        }
        // Computed by hand because SetActive was bypassed. The parent's state is settled before
        // its children are built, so an inactive parent gives false even where activeSelf_ is
        // true.
        o->activeInHierarchy_ = o->activeSelf_ && (!parent || parent->activeInHierarchy());
        o->templateOrigin_ = b.origin;
        o->templateNode_ = &node;
        std::string path = where.empty() ? o->name_ : where + "/" + o->name_;
        if (auto cs = node.find("components"); cs != node.end()) {
            for (const Json& c : *cs) {
                std::string type = c["type"].get<std::string>();
                std::unique_ptr<Component> component = ComponentRegistry::Create(type);
                if (!component) {
                    LogWarning("Templates: " + b.origin->name + ": " + path + ": unknown component type " + Quote(type) +
                               ", skipped");
                    continue;
                }
                // Attached without Awake: fields are bound first, over the whole tree.
                Component* raw = component.get();
                raw->owner_ = o;
                o->components_.push_back(std::move(component));
                impl.Register(*raw);
                impl.pendingStart.emplace_back(raw);
                b.bound.emplace_back(Ref<Component>(raw), &c);
            }
        }
        // Descendants get no copyFrom, so a clone builds them from the template, without changes
        // made to the original's children since.
        if (auto ch = node.find("children"); ch != node.end())
            for (const Json& child : *ch) Node(child, o, b, path, nullptr);
        return o;
    }

    // Three passes in a fixed order: build, bind, awaken. A field can thus refer to an object
    // later in the tree, and by the first Awake the surviving components have all been through
    // Deserialize.
    static SceneObject* Run(const Json& node, SceneObject* parent, std::shared_ptr<const TemplateOrigin> origin,
                            const SceneObject* copyFrom, const std::string& clonePrefix, SceneObject* outerRoot) {
        Build b;
        b.origin = std::move(origin);
        SceneObject* root = Node(node, parent, b, {}, copyFrom);
        // A callback may destroy the new root; the result is then null instead of a dangling
        // pointer.
        Ref<SceneObject> rootRef(root);
        for (auto& [ref, fields] : b.bound) {
            Component* c = ref.Get();
            if (!c || !rootRef) continue;
            TemplateFields tf(*fields, *root, b.origin->name);
            if (copyFrom) {
                tf.clone_ = true;
                tf.clonePrefix_ = clonePrefix;
                tf.outerRoot_ = outerRoot;
            }
            Guarded(*c, "Deserialize", [&] { c->Deserialize(tf); });
        }
        Engine::Impl& impl = Engine::Get().impl();
        for (auto& [ref, fields] : b.bound)
            if (Component* c = ref.Get()) impl.Awaken(*c);
        return rootRef.Get();
    }
};

SceneObject* Templates::InstantiateJson(const Json& tree, SceneObject* parent, std::string_view nameForLogs) {
    if (!Engine::Exists()) {
        LogError("Templates: cannot instantiate " + std::string(nameForLogs) + " without an engine");
        return nullptr;
    }
    if (auto fault = ValidateNode(tree, std::string(nameForLogs), 0)) {
        LogError("Templates: " + std::string(nameForLogs) + ": " + *fault);
        return nullptr;
    }
    auto origin = std::make_shared<TemplateOrigin>();
    // Copied because the caller's tree may not outlive the objects. The build must walk this copy,
    // not `tree`, since objects keep the addresses of their nodes.
    origin->tree = std::make_shared<const Json>(tree);
    origin->name = std::string(nameForLogs);
    const Json& root = *origin->tree;
    return Builder::Run(root, parent, std::move(origin), nullptr, {}, nullptr);
}

// The template's root serves only as a container: its children become scene roots and it is
// destroyed. Awake has already run by then, with the children still under it.
bool Templates::InstantiateScene(std::string_view templatePath) {
    SceneObject* scene = Instantiate(templatePath, nullptr);
    if (!scene) return false;
    // Collected first, since SetParent takes entries out of the list being looped over. The
    // container is destroyed only after they have left, or it would take them along.
    std::vector<SceneObject*> tops;
    for (auto& child : scene->children()) tops.push_back(child.get());
    for (SceneObject* top : tops) top->SetParent(nullptr, true);
    Engine::Get().DestroyImmediate(scene);
    return true;
}

SceneObject* Templates::Instantiate(std::string_view templatePath, SceneObject* parent) {
    if (!Engine::Exists()) {
        LogError("Templates: cannot instantiate " + std::string(templatePath) + " without an engine");
        return nullptr;
    }
    std::shared_ptr<const Json> tree = Resources::LoadJsonShared(templatePath);  // logs a missing or broken file
    if (!tree) return nullptr;
    if (auto fault = ValidateNode(*tree, std::string(templatePath), 0)) {
        LogError("Templates: " + std::string(templatePath) + ".json: " + *fault);
        return nullptr;
    }
    auto origin = std::make_shared<TemplateOrigin>();
    // Shared with the cache, not copied, so instances of one cached template use the same nodes.
    origin->tree = tree;
    origin->name = std::string(templatePath);
    return Builder::Run(*tree, parent, std::move(origin), nullptr, {}, nullptr);
}

// Rebuilds from the template node instead of copying live state: component fields are read from
// the JSON again, and only the root's name, active flag and rect come from the original.
SceneObject* Templates::Clone(const SceneObject& original, SceneObject* parent) {
    if (!Engine::Exists()) return nullptr;
    if (!original.templateOrigin_ || !original.templateNode_) {
        LogWarning("Templates: cannot clone " + Quote(original.Path()) + ": it was not made from a template");
        return nullptr;
    }
    const auto& origin = original.templateOrigin_;
    const Json* node = static_cast<const Json*>(original.templateNode_);
    std::string prefix;
    if (!PathOfNode(*origin->tree, node, prefix)) {
        LogWarning("Templates: cannot clone " + Quote(original.Path()) + ": its template node is gone");
        return nullptr;
    }
    // The original instance's root, for references that leave the cloned subtree.
    const SceneObject* outer = &original;
    // Climbs one live parent per step of the prefix: "List/Item" has one slash, so depth is 2.
    // With an empty prefix the original is itself the instance's root.
    if (!prefix.empty()) {
        std::size_t depth = 1 + static_cast<std::size_t>(std::count(prefix.begin(), prefix.end(), '/'));
        for (std::size_t i = 0; i < depth && outer; ++i) outer = outer->parent();
    }
    // The origin is passed by value, so the build holds its own share of the tree even if a
    // callback destroys the original.
    return Builder::Run(*node, parent, origin, &original, prefix, const_cast<SceneObject*>(outer));
}

}  // namespace eng
