// RequestUtil: the cloud save's client of the game's web service. loadData asks "loaddata.php" for
// a player's document on a worker of its own (three attempts) and hands the answer to the data
// listener on the main thread through its poller; saveData sends "savedata.php" with its verify
// string, saves one after the other, the newest document of a player replacing one still waiting.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "online/RequestFrame.h"

class ResultChecker2;

class RequestUtil {
public:
    static constexpr const char* kGameId = "com.game.glim";
    // Until init() names the deployment's service.
    static constexpr const char* kDefaultBaseUrl = "http://127.0.0.1:8080/commonserver/service/";

    using DataListener = std::function<void(const std::string& result)>;

    static RequestUtil* getInstance();
    // Drops the instance (tests, the service list's stop); answers still on their way are dropped.
    static void resetInstance();

    virtual ~RequestUtil();

    // A non-empty base URL replaces the default; the key is the one shared with the service.
    virtual void init(const std::string& baseUrl, const std::string& key);

    // One attempt (see online::postRequest).
    static bool postRequest(const std::string& url, const std::string& body, std::string& response);
    // MD5 of payload#game#facebookId#key.
    std::string genVerifyString(const std::string& facebookId, const std::string& payload) const;

    // The answer of the newest load reaches the listener; an older load still running is dropped.
    void loadData(const std::string& facebookId);
    void saveData(const std::string& facebookId, const std::string& document);

    // The newest load has finished with an answer (any HTTP status).
    bool isDataLoaded() const;
    const std::string& getLoadDataResult() const { return m_loadDataResult; }
    void setDataListener(DataListener listener) { m_listener = std::move(listener); }

    const std::string& getBaseUrl() const { return m_baseUrl; }

protected:
    RequestUtil();

private:
    bool loadFinished() const;
    void deliver();

    std::string m_baseUrl = kDefaultBaseUrl;
    std::string m_key;
    std::string m_gameId = kGameId;
    std::shared_ptr<online::PendingLoad> m_load;
    std::string m_loadDataResult;
    bool m_dataLoaded = false;
    DataListener m_listener;
    ResultChecker2* m_checker = nullptr;
    online::UploadQueue m_uploads{true};
};
