#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/device/device.h"
#include "platform/files/files.h"

// Files of the persistent data folder. Each path is the data folder as it stands when asked
// (start-up sets it before anything asks) followed by its suffix.
class InformationManager {
public:
    InformationManager() = delete;

    static std::string SavePath() { return eng::Device::PersistentDataPath() + "/Data.txt"; }
    static std::string PhonePatg() { return eng::Device::PersistentDataPath() + "/zarnPhone"; }
    static std::string DIYPatg() { return eng::Device::PersistentDataPath() + "/DIY"; }

    // The photo file a saved doll's stored path stands for: the file of that name in this
    // data folder's photo folder, wherever the path was recorded (the data folder may have
    // moved since); none for a path that names no file. Records come from disk and may
    // carry anything: only the name is used.
    static std::optional<std::string> PhotoFile(std::string_view stored) {
        return eng::Files::EntryIn(PhonePatg(), stored);
    }

    // Removes what writes cut short by a kill left in the data folder and its subfolders
    // (photos, designs, caches); start-up calls it before anything reads or lists them.
    static void RemoveLeftovers() { eng::Files::RemoveTemporaries(eng::Device::PersistentDataPath()); }
};
