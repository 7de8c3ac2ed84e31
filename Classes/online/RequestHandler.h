// RequestHandler: the friends' client of the game's web service. loadScores asks "loadscore.php"
// for the best scores of a list of players, saveScores sends "savescore.php" with its verify string
// (every save sent, in order), and downloadPics fetches profile pictures into the picture folder,
// each named by the MD5 of its URL. Answers reach their listeners on the main thread through the
// poller. The one instance is of the platform's subclass (RequestHandlerAndroid).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "online/RequestFrame.h"

class ResultChecker;

class RequestHandler {
public:
    // A user whose picture is wanted: id and picture URL in; the local file out ("" when none).
    struct Picture {
        std::string facebookId;
        std::string url;
        std::string path;
    };
    using ScoresListener = std::function<void(const std::string& result)>;
    using PicturesListener = std::function<void(const std::vector<Picture>& pictures)>;

    static RequestHandler* getInstance();
    static void resetInstance();

    virtual ~RequestHandler();

    // A non-empty base URL replaces the default; the picture folder is created (mode 0750).
    virtual void init(const std::string& baseUrl, const std::string& key, const std::string& picFolder);

    static bool postRequest(const std::string& url, const std::string& body, std::string& response);
    std::string genVerifyString(const std::string& facebookId, const std::string& payload) const;

    // `facebookIds` is the JSON array of ids; the newest load's answer reaches the listener.
    void loadScores(const std::string& facebookIds);
    // `scores` is the JSON object of level -> score.
    void saveScores(const std::string& facebookId, const std::string& scores);
    void downloadPics(std::vector<Picture> users);

    // On a worker: keeps the file only for a 2xx answer with a body, so that a failed download
    // never leaves a file that would later count as already downloaded.
    static bool download(const std::string& url, const std::string& path);
    static bool fileExist(const std::string& path);

    bool isScoresLoaded() const { return m_scoresLoaded; }
    bool isPicsDownloaded() const { return m_picsDownloaded; }
    const std::string& getLoadScoresResult() const { return m_loadScoresResult; }
    void setScoresListener(ScoresListener listener) { m_scoresListener = std::move(listener); }
    void setPicturesListener(PicturesListener listener) { m_picturesListener = std::move(listener); }

    const std::string& getGameId() const { return m_gameId; }
    const std::string& getPicFolder() const { return m_picFolder; }

protected:
    RequestHandler();
    std::string m_gameId = "com.game.glim";

private:
    struct PendingPictures {
        std::vector<Picture> users;
        std::atomic<bool> done{false};
    };
    ResultChecker* checker();
    bool finished(int kind) const;
    void deliver(int kind);

    std::string m_baseUrl;
    std::string m_key;
    std::string m_picFolder;
    std::shared_ptr<online::PendingLoad> m_scores;
    std::shared_ptr<PendingPictures> m_pictures;
    std::string m_loadScoresResult;
    bool m_scoresLoaded = false;
    bool m_picsDownloaded = false;
    ScoresListener m_scoresListener;
    PicturesListener m_picturesListener;
    ResultChecker* m_checker = nullptr;
    online::UploadQueue m_uploads{false};
};

// The platform's subclass: init() also takes the game id from the platform layer.
class RequestHandlerAndroid : public RequestHandler {
public:
    void init(const std::string& baseUrl, const std::string& key, const std::string& picFolder) override;

private:
    friend class RequestHandler;
    RequestHandlerAndroid() = default;
};
