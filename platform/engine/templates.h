#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/math.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/json/json_fwd.h"

namespace eng {

class Component;
class SceneObject;

// Templates are JSON object trees (assets/UIPrefab/*.json):
//   { "name": "UIAttire", "active": true,
//     "rect": { "anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5],
//               "pos": [0,0], "size": [0,0], "z": 0, "scale": [1,1,1], "rot": 0 },
//     "components": [ { "type": "Image", "sprite": "Atlas/Body:16.1", "color": [1,1,1,1] },
//                     { "type": "UIAttire", "model": { "ref": "BG/model" } } ],
//     "children": [ ... ] }
// Every key is optional but "name". A component's other keys are its serialised fields.
// Sprite references are "atlas path:sprite name"; object references are {"ref": "path"}
// relative to the template root ("" is the root itself).

// Read access to one component's serialised fields, with reference resolution.
// - Getters return the default when the key is missing or of the wrong type, and log one
//   warning naming the template, the component and the key when it is present but wrong.
class TemplateFields {
public:
    TemplateFields(const Json& fields, SceneObject& root, std::string templateName);

    const Json& raw() const { return fields_; }
    bool Has(std::string_view key) const;
    float Float(std::string_view key, float fallback = 0) const;
    int Int(std::string_view key, int fallback = 0) const;
    bool Bool(std::string_view key, bool fallback = false) const;
    std::string String(std::string_view key, std::string fallback = {}) const;
    Vec2 Vector2(std::string_view key, Vec2 fallback = {}) const;
    Vec3 Vector3(std::string_view key, Vec3 fallback = {}) const;
    Color Colour(std::string_view key, Color fallback = Color::White()) const;
    std::shared_ptr<Sprite> SpriteRef(std::string_view key) const;  // null when absent
    SceneObject* ObjectRef(std::string_view key) const;             // null when absent
    template <class T> T* ComponentRef(std::string_view key) const;
    std::vector<SceneObject*> ObjectRefList(std::string_view key) const;

private:
    friend class Templates;
    void Warn(std::string_view key, std::string_view fault) const;
    SceneObject* Resolve(const std::string& path) const;

    const Json& fields_;
    SceneObject& root_;
    std::string templateName_;
    // Set for clones: paths under `clonePrefix_` name objects of the clone (rooted at root_),
    // other paths name objects of the original instance (rooted at outerRoot_).
    bool clone_ = false;
    std::string clonePrefix_;
    SceneObject* outerRoot_ = nullptr;
};

// Component types that templates may name. Game modules register their components once
// at start-up (a static registrar per type is fine).
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(std::string typeName, Factory factory);
    template <class T> static void Register(std::string typeName) {
        Register(std::move(typeName), [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    static bool Has(std::string_view typeName);
    static std::unique_ptr<Component> Create(std::string_view typeName);
};

// Instantiation: builds the whole tree inactive-safe, binds fields (Deserialize) on every
// component, then runs Awake / OnEnable of the tree's components in tree order (parents
// first), as a created object's callbacks run; Start follows on the next frame. The root keeps
// its template name (no suffix).
// - Returns nullptr (and logs the template name and the fault) for a missing template or a
//   malformed tree; an unknown component type is logged and skipped.
class Templates {
public:
    // "UIPrefab/UIAttire" -> resource "<root>/UIPrefab/UIAttire.json".
    static SceneObject* Instantiate(std::string_view templatePath, SceneObject* parent);
    static SceneObject* InstantiateJson(const Json& tree, SceneObject* parent, std::string_view nameForLogs);
    // A scene: the template's top-level children become roots, so paths read "CanvasUI/...",
    // and its own root is freed. False (logged) for a missing or broken template.
    static bool InstantiateScene(std::string_view templatePath);
    // Clones an instantiated object (panels copy a cell prototype): rebuilds it from the
    // template subtree it was made from, then copies the live name, active flag and rect.
    // Other live changes are not copied. nullptr for an object not made from a template.
    // References inside the cloned subtree point into the clone; references outside it keep
    // pointing at the original's objects.
    static SceneObject* Clone(const SceneObject& original, SceneObject* parent);

private:
    struct Builder;
};

template <class T> T* TemplateFields::ComponentRef(std::string_view key) const {
    SceneObject* o = ObjectRef(key);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace eng
