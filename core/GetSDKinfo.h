#pragma once

#include <string>

// The SDK init result as the game uses it: the settings panel shows `adid`, the ad-removal
// store puts `useName`, `chanel` and `adid` into its orders. Set by GameManager::Result.
class GetSDKinfo {
public:
    GetSDKinfo() = delete;

    static inline std::string adid;
    static inline std::string useName;
    static inline std::string passWord;
    static inline std::string chanel;
    static inline bool isZrl = false;
};
