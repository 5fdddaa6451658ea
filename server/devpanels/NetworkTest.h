#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace eng {
class Button;
class Image;
class InputField;
class Slider;
class Sprite;
class TemplateFields;
class Text;
}  // namespace eng

namespace BrenloFW {
class Network;
}

// Developer panel with one button per game-server request, and a resumable download with
// pause. Nothing in the game creates it; the template "UIPrefab/DevNetworkTest" places it and
// binds the widget fields. Everything it learns goes to the log; answers arrive on the main
// thread and find the panel through a handle, so closing it mid-request is safe.
class NetworkTest final : public eng::Component {
public:
    // [Widgets] bound by the template; a missing one only disables its control.
    eng::Ref<eng::Slider> ProgressBar;
    eng::Ref<eng::Text> SliderValue;
    eng::Ref<eng::Button> startBtn, pauseBtn, loginBtn, regBtn, serlistBtn, btnlogser, btnNickname, btnGetTime,
        btnuploadpm, btngetpm, btnappstore, btncheckversion, btnGetMail, btnLibaoCard, btngetexcel, btngethuodong,
        btndownloadab, btngetlevel;
    eng::Ref<eng::InputField> userField, pwdField, inNickname, inLibaoCard;
    // The test download; empty means the sample video on the static host of the settings.
    std::string Url;
    eng::Ref<eng::SceneObject> ImgGrid;
    std::vector<eng::Ref<eng::Image>> imgList;
    int imgIndex = 0;
    BrenloFW::Network* net = nullptr;  // the client, taken at the first frame
    bool _isStop = false;

    static constexpr const char* kSampleFile = "sample_video.mp4";

    NetworkTest() = default;
    NetworkTest(const NetworkTest&) = delete;
    NetworkTest& operator=(const NetworkTest&) = delete;

    void Start() override;  // runs before the first frame: images, progress, client, buttons
    void Deserialize(const eng::TemplateFields& fields) override;

    // Puts the sprite on the next image of the grid while images remain.
    void ShowImage(std::shared_ptr<eng::Sprite> sprite);
    void CallBack();

    // [Download target]
    // - DownloadUrl: Url, or the sample video address when Url is empty.
    // - DownloadPath: the data folder + "/" + the address's last path segment (query and
    //   fragment cut off); nullopt, logged, when that segment is no usable file name.
    std::string DownloadUrl() const;
    static std::optional<std::string> DownloadPath(const std::string& url);

private:
    void StartDownload();
    void TogglePause();
    void TestLogin();
    void TestRegister();
    void GetServerList();
    void LoginServer();
    void GetServerTime();
    void TestCloudSave();
    void UploadPM();
    void GetPM();
    void CheckVersion();
    void GetMailAndNotice();
    void UseGiftCode();
    void GetExcel();
    void GetHuodong();
    void DownloadBundles();
    void GetLevel();

    // received / total on the slider and as a whole percentage; a total of 0 shows 0.
    void ShowProgress(std::int64_t received, std::int64_t total);
};
