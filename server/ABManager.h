#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/json/json.h"

namespace BrenloFW {

// A loaded asset bundle. On this platform a bundle is a JSON document
//   {"assets": {"assets/resources/ui/icon.png": {"base64": "..."}, "assets/text/a.json": {"text": "..."}}}
// whose asset paths are kept in lower case.
class AssetBundle {
public:
    std::string name;
    std::map<std::string, eng::Json> assets;

    std::vector<std::string> GetAllAssetNames() const;
    const eng::Json* Find(const std::string& path) const;  // lower-case path; nullptr when absent
};

// Loads asset bundles from the persistent data folder (downloaded updates) or the app's
// packed resources, and assets from them by path, falling back to packed resources.
// Assets come as the engine's types: eng::Texture and eng::Sprite (".png"), eng::AudioClip
// (".mp3"), text assets as std::string and templates as eng::Json (both ".json").
// This platform has no animation clips or skeletal data, so no bundle asset is read as those.
// Main thread only.
class ABManager {
public:
    ABManager() = delete;

    static inline std::map<std::string, std::shared_ptr<AssetBundle>> DicAssetBundle;
    static inline std::map<std::string, std::string> listAssets;  // lower-case asset path -> bundle name
    static constexpr const char* TypeSkeletonDataAsset = nullptr;  // no skeletal animation here

    // The loaded bundle, or the file loaded now; nullptr (not recorded) when it does not load.
    static std::shared_ptr<AssetBundle> LoadAssetBundle(const std::string& assetBundleName);
    static std::string GetStreamingAssetsPath();
    // Forgets a bundle and its asset paths; assets already taken from it stay alive.
    static void UnLoadResource(const std::string& assetBundleName);
    static void UnLoadAll();

    // By path through the bundles' asset lists, else the packed resource of that name (not
    // for names starting with "Assets"); nullptr when neither has it.
    template <class T>
    static std::shared_ptr<T> LoadResource(const std::string& assetName);
    template <class T>
    static std::shared_ptr<T> LoadResource(const std::string& assetName, const std::string& assetBundleName);
};

}  // namespace BrenloFW
