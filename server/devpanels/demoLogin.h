#pragma once

#include <string>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace eng {
class Slider;
class TemplateFields;
class Text;
}  // namespace eng

namespace BrenloFW {
class Network;
}

// Developer component that replays the start-up login chain with its own log lines: SDK
// init state, guest login, member login (registering when needed), area list, area "s4".
// Nothing in the game creates it; the template "UIPrefab/DevLogin" places it.
// - The SDK answers on its own thread; its answers only queue their continuation on the
//   main-thread queue, which Update drains (the developer scene has no GameManager), so
//   every game-server request starts on the main thread.
// - Failed steps repeat at once, paced only by the SDK's and the transport's own waits.
// - SetBuildData, EnterGameToMain and CloseUI are also named methods, for a button or a
//   message to reach.
class demoLogin final : public eng::Component {
public:
    eng::Ref<eng::Slider> progress;
    float timer = 5;
    eng::Ref<eng::Text> txtTips;
    eng::Ref<eng::Text> txtVersion;
    BrenloFW::Network* network;  // the client, taken at construction

    demoLogin();
    demoLogin(const demoLogin&) = delete;
    demoLogin& operator=(const demoLogin&) = delete;

    void Start() override;   // runs before the first frame: asks the SDK for its init state
    void Update() override;  // runs each frame: one action of the main-thread queue
    void Deserialize(const eng::TemplateFields& fields) override;

    // [The chain] in the order it runs.
    void Result();
    void SdkLogin();
    void LoginServer(const std::string& uid);
    void Register(const std::string& uid);
    void GetServer();
    void SetServer();
    void GetData();

    // [No caller in code]
    void SetBuildData();
    void EnterGameToMain();
    void CloseUI();

    void ChangeTips(const std::string& tips) {}
    void SetServerData() {}
    void GetVersion() {}
    std::string GetMacAddress() const { return ""; }
};
