#pragma once

#include <string>

#include "platform/device/device.h"

// Files of the persistent data folder. Each path is the data folder as it stands when asked
// (start-up sets it before anything asks) followed by its suffix.
class InformationManager {
public:
    InformationManager() = delete;

    static std::string SavePath() { return eng::Device::PersistentDataPath() + "/Data.txt"; }
    static std::string PhonePatg() { return eng::Device::PersistentDataPath() + "/zarnPhone"; }
    static std::string DIYPatg() { return eng::Device::PersistentDataPath() + "/DIY"; }
};
