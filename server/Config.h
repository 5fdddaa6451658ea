#pragma once

#include <string>

namespace BrenloFW {

// Error codes of the error objects that requests hand to callers in place of an answer.
class ErrorCode {
public:
    static constexpr int NoNetwork = -1;
    static constexpr int Resubmit = -2;
    static constexpr int Unknown = -3;
    static constexpr int Empty = -4;
    static constexpr int Busy = -5;
    static constexpr int Fail = -6;
    static constexpr int Ban = -7;
    static constexpr int NotExist = -8;
    static constexpr int Exists = -9;
    static constexpr int OK = 1;
};

// Addresses of the game servers, rebuilt from BnlFWSettings on every use (scheme, name N,
// domain D; D may carry a port, "localhost:8080"), and the signing key. Each request address is a base followed by a path.
class Config {
public:
    Config() = delete;

    static std::string Key();  // the settings' signing key
    // False for the addresses of a server the settings leave unset (an empty serverDomain,
    // serverName or sdkServerAddress): their bases are empty, so the address has no scheme.
    static bool IsServerAddress(const std::string& address);

    // [Bases]
    static std::string onlineUrl();  // API host:    "api." N "." D "/"
    static std::string mainUrl();    // member host: "member." N "." D "/"
    static std::string serverUrl();  // area template, "s1." N "." D "/"
    static std::string orderUrl();   // N "." D "/"
    static std::string staticUrl();  // N "." D "/uploadfiles/" app id "/"
    static std::string sdkUrl();       // the publisher's SDK host + "api/gameinit.php?act=init"
    static std::string gamelevelurl(); // the publisher's SDK host + "api/level.php?act=getpass"

    // [API host]
    static std::string getdate() { return onlineUrl() + "api/date.php?"; }
    static std::string getlevelconfig() { return onlineUrl() + "api/zsly.php?act=levelconfig"; }
    static std::string getversion() { return onlineUrl() + "api/zsly.php?act=verlist"; }
    static std::string log() { return onlineUrl() + "api/zsly.php?act=log"; }
    static std::string uploadlog() { return onlineUrl() + "api/zsly.php?act=uploadlog"; }
    static std::string card_use() { return onlineUrl() + "api/ddl_card.php?act=use3"; }
    static std::string mail() { return onlineUrl() + "api/mail.php?act=check"; }
    static std::string gonggao() { return onlineUrl() + "api/mail.php?act=gonggao"; }
    static std::string feedback() { return onlineUrl() + "api/feedback.php?act=feedback"; }
    static std::string savelevel() { return onlineUrl() + "api/level.php?act=savelevel"; }
    static std::string loadlevel() { return onlineUrl() + "api/level.php?act=loadlevel"; }
    static std::string getlevel() { return onlineUrl() + "api/level.php?act=getlevel"; }
    static std::string uploadsjpm() { return onlineUrl() + "api/gh.php?act=uploadsjpm"; }
    static std::string getsjpm() { return onlineUrl() + "api/gh.php?act=getsjpm"; }
    static std::string getsjpmhist() { return onlineUrl() + "api/gh.php?act=getsjpmhist"; }
    // [Member host]
    static std::string regurl() { return mainUrl() + "user.html?act=reg"; }
    static std::string loginurl() { return mainUrl() + "user.html?act=login"; }
    static std::string serlisturl() { return mainUrl() + "servers.html?act=serlist2"; }
    static std::string gameexcelurl() { return mainUrl() + "servers.html?act=gameexcel"; }
    static std::string huodongurl() { return mainUrl() + "servers.html?act=huodongv3"; }
    // [Order host]
    static std::string addorder() { return orderUrl() + "order.html?act=add"; }
    static std::string getorderurl() { return orderUrl() + "order.html?act=query"; }
};

// Paths on the area server of this run and its base address.
class ServerConfig {
public:
    ServerConfig() = delete;

    static constexpr const char* serloginurl = "server.html?act=login";
    static constexpr const char* savedataurl = "data.html?act=save4";
    static constexpr const char* loaddataurl = "data.html?act=load3";
    static constexpr const char* setnickname = "nickname.html?act=setnickname";
    static constexpr const char* uploadpm = "zl.html?act=uploadpm2";
    static constexpr const char* getpm = "zl.html?act=getpm2";
    static constexpr const char* getpmhist = "zl.html?act=getpmhist2";
    static constexpr const char* getmatch = "zl.html?act=getmatch";

    // Empty until the area login sets it.
    static inline std::string cur_serverurl;
};

}  // namespace BrenloFW
