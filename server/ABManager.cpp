/*
 * Loads assets by path from bundles, which are JSON documents with an "assets" object, and can
 * fall back to the packed resources. DicAssetBundle caches loaded bundles by name, and listAssets
 * maps each lowercased path to the bundle that supplies it. A look-up by path alone finds bundled
 * assets only through listAssets, so their bundle has to be loaded first; a look-up that names the
 * bundle loads it on demand. Kind then turns the entry into the wanted type. Unloading must keep
 * both tables in step.
 */
#include "server/ABManager.h"

#include <algorithm>
#include <cctype>

#include "platform/crypto/base64.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/files/file_names.h"
#include "platform/files/files.h"

namespace BrenloFW {
namespace {

// Paths are lowercased both when stored and when looked up, which makes asset look-ups ignore
// case. The unsigned char parameter matters: std::tolower is undefined for most negative values.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// An unreadable file gives nullptr without a warning here, a document of the wrong shape gives it
// with one. Of two keys that differ only in case, the one read later wins.
std::shared_ptr<AssetBundle> ReadBundle(const std::string& name, const std::string& file) {
    std::optional<std::string> text = eng::Files::ReadText(file);
    if (!text) return nullptr;
    eng::Json doc = eng::ParseJson(*text);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("assets") || !doc["assets"].is_object()) {
        eng::LogWarning("ABManager: " + name + " is not an asset bundle");
        return nullptr;
    }
    auto bundle = std::make_shared<AssetBundle>();
    bundle->name = name;
    for (auto it = doc["assets"].begin(); it != doc["assets"].end(); ++it)
        if (it.value().is_object()) bundle->assets[Lower(it.key())] = it.value();
    return bundle;
}

// A "base64" string takes precedence: once present, its decoding result is final and "text" is not
// tried.
std::optional<std::vector<std::uint8_t>> BytesOf(const eng::Json& entry) {
    if (entry.contains("base64") && entry["base64"].is_string()) return eng::Base64Decode(entry["base64"].get<std::string>());
    if (entry.contains("text") && entry["text"].is_string()) {
        const std::string& t = entry["text"].get_ref<const std::string&>();
        return std::vector<std::uint8_t>(t.begin(), t.end());
    }
    return std::nullopt;
}

std::shared_ptr<eng::Sprite> WholeSprite(std::shared_ptr<eng::Texture> texture, const std::string& name) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->name = name;
    sprite->w = texture->width;
    sprite->h = texture->height;
    sprite->sourceSize = {static_cast<float>(texture->width), static_cast<float>(texture->height)};
    sprite->texture = std::move(texture);
    return sprite;
}

// [Per type] the default extension, reading from a bundle entry, and the packed fallback.
template <class T> struct Kind;
// Kind has no general definition, so loading a type without a specialization fails to compile.
template <> struct Kind<eng::Texture> {
    static constexpr const char* ext = ".png";
    static std::shared_ptr<eng::Texture> FromEntry(const eng::Json& e, const std::string&) {
        auto bytes = BytesOf(e);
        return bytes ? eng::Resources::DecodePng(*bytes) : nullptr;
    }
    static std::shared_ptr<eng::Texture> Packed(const std::string& name) { return eng::Resources::LoadTexture(name); }
};
template <> struct Kind<eng::Sprite> {
    static constexpr const char* ext = ".png";
    static std::shared_ptr<eng::Sprite> FromEntry(const eng::Json& e, const std::string& path) {
        return WholeSprite(Kind<eng::Texture>::FromEntry(e, path), eng::FileStem(path));
    }
    static std::shared_ptr<eng::Sprite> Packed(const std::string& name) {
        return WholeSprite(eng::Resources::LoadTexture(name), eng::FileName(name));
    }
};
template <> struct Kind<eng::AudioClip> {
    static constexpr const char* ext = ".mp3";
    static std::shared_ptr<eng::AudioClip> FromEntry(const eng::Json& e, const std::string& path) {
        auto bytes = BytesOf(e);
        if (!bytes) return nullptr;
        auto clip = std::make_shared<eng::AudioClip>();
        clip->name = eng::FileStem(path);
        clip->path = path;
        clip->bytes = std::move(*bytes);
        return clip;
    }
    static std::shared_ptr<eng::AudioClip> Packed(const std::string& name) { return eng::Resources::LoadSound(name); }
};
template <> struct Kind<std::string> {
    static constexpr const char* ext = ".json";
    static std::shared_ptr<std::string> FromEntry(const eng::Json& e, const std::string&) {
        auto bytes = BytesOf(e);
        return bytes ? std::make_shared<std::string>(bytes->begin(), bytes->end()) : nullptr;
    }
    static std::shared_ptr<std::string> Packed(const std::string& name) {
        auto text = eng::Resources::LoadText(name);
        return text ? std::make_shared<std::string>(std::move(*text)) : nullptr;
    }
};
template <> struct Kind<eng::Json> {
    static constexpr const char* ext = ".json";
    static std::shared_ptr<eng::Json> FromEntry(const eng::Json& e, const std::string&) {
        auto bytes = BytesOf(e);
        if (!bytes) return nullptr;
        eng::Json j = eng::ParseJson(*bytes);
        return j.is_discarded() ? nullptr : std::make_shared<eng::Json>(std::move(j));
    }
    static std::shared_ptr<eng::Json> Packed(const std::string& name) {
        auto shared = eng::Resources::LoadJsonShared(name);
        // A copy, so that callers can change their result without touching the shared document.
        return shared ? std::make_shared<eng::Json>(*shared) : nullptr;
    }
};

}  // namespace

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& [path, entry] : assets) names.push_back(path);
    return names;
}

// Matches the exact key, so callers pass a lowercased path. The pointer refers into the bundle and
// must not outlive it.
const eng::Json* AssetBundle::Find(const std::string& path) const {
    auto it = assets.find(path);
    return it == assets.end() ? nullptr : &it->second;
}

std::string ABManager::GetStreamingAssetsPath() { return "jar:file://" + eng::Device::PersistentDataPath() + "!/assets/"; }

std::shared_ptr<AssetBundle> ABManager::LoadAssetBundle(const std::string& name) {
    if (auto it = DicAssetBundle.find(name); it != DicAssetBundle.end()) return it->second;
    std::shared_ptr<AssetBundle> bundle;
    std::optional<std::string> local = eng::Files::UnderBase(eng::Device::PersistentDataPath(), name);
    if (!local) return nullptr;
    // A file in the persistent folder wins over the packed one of the same name. If it exists but
    // cannot be read as a bundle, the packed one is not tried.
    if (eng::Files::IsFile(*local)) bundle = ReadBundle(name, *local);
    // Inside the app: the packed resources stand where the package's assets would be.
    else if (std::optional<std::string> packed = eng::Resources::Locate(name)) bundle = ReadBundle(name, *packed);
    // Failures are not cached, so a later call tries the files again.
    if (!bundle) return nullptr;
    DicAssetBundle[name] = bundle;
    // A path found in several bundles goes to the one loaded last.
    for (const std::string& path : bundle->GetAllAssetNames()) listAssets[path] = name;
    return bundle;
}

void ABManager::UnLoadResource(const std::string& name) {
    auto it = DicAssetBundle.find(name);
    if (it == DicAssetBundle.end()) return;
    for (const std::string& path : it->second->GetAllAssetNames()) {
        auto entry = listAssets.find(path);
        // A bundle loaded later may have taken over the path. If A and B both hold "assets/x.png"
        // and B was loaded second, the path points to B and unloading A must leave it.
        if (entry != listAssets.end() && entry->second == name) listAssets.erase(entry);
    }
    DicAssetBundle.erase(it);
}

void ABManager::UnLoadAll() {
    DicAssetBundle.clear();
    listAssets.clear();
}

template <class T>
std::shared_ptr<T> ABManager::LoadResource(const std::string& assetName) {
    std::string lookup = assetName;
    if (eng::FileExtension(lookup).empty()) lookup += Kind<T>::ext;
    lookup = Lower(lookup);
    // For a texture, "UI/Coin" is tried as "ui/coin.png", "assets/ui/coin.png" and
    // "assets/resources/ui/coin.png". The first path listed decides: if its entry cannot be
    // decoded the result is nullptr, with no further candidate and no packed fallback.
    for (const std::string& candidate : {lookup, "assets/" + lookup, "assets/resources/" + lookup}) {
        auto hit = listAssets.find(candidate);
        if (hit == listAssets.end()) continue;
        std::shared_ptr<AssetBundle> bundle = LoadAssetBundle(hit->second);
        const eng::Json* entry = bundle ? bundle->Find(candidate) : nullptr;
        return entry ? Kind<T>::FromEntry(*entry, candidate) : nullptr;
    }
    // Names that start with "Assets", in this exact case, stop here. Others reach the packed
    // resources as the caller wrote them, without the lowercasing or the added extension.
    if (assetName.rfind("Assets", 0) == 0) return nullptr;
    return Kind<T>::Packed(assetName);
}

// Needs the full path with its extension, since no prefix or default extension is added, though
// case is still ignored. Loading the bundle here also lists its assets for the look-up by path
// alone.
template <class T>
std::shared_ptr<T> ABManager::LoadResource(const std::string& assetName, const std::string& assetBundleName) {
    if (assetBundleName.empty()) return nullptr;
    std::shared_ptr<AssetBundle> bundle = LoadAssetBundle(assetBundleName);
    if (!bundle) return nullptr;
    const std::string path = Lower(assetName);
    const eng::Json* entry = bundle->Find(path);
    return entry ? Kind<T>::FromEntry(*entry, path) : nullptr;
}

// The template bodies live in this source file, so other code can link only against the types
// listed here. A new type needs a Kind specialization and a line in both groups.
template std::shared_ptr<eng::Texture> ABManager::LoadResource<eng::Texture>(const std::string&);
template std::shared_ptr<eng::Sprite> ABManager::LoadResource<eng::Sprite>(const std::string&);
template std::shared_ptr<eng::AudioClip> ABManager::LoadResource<eng::AudioClip>(const std::string&);
template std::shared_ptr<std::string> ABManager::LoadResource<std::string>(const std::string&);
template std::shared_ptr<eng::Json> ABManager::LoadResource<eng::Json>(const std::string&);
template std::shared_ptr<eng::Texture> ABManager::LoadResource<eng::Texture>(const std::string&, const std::string&);
template std::shared_ptr<eng::Sprite> ABManager::LoadResource<eng::Sprite>(const std::string&, const std::string&);
template std::shared_ptr<eng::AudioClip> ABManager::LoadResource<eng::AudioClip>(const std::string&, const std::string&);
template std::shared_ptr<std::string> ABManager::LoadResource<std::string>(const std::string&, const std::string&);
template std::shared_ptr<eng::Json> ABManager::LoadResource<eng::Json>(const std::string&, const std::string&);

}  // namespace BrenloFW
