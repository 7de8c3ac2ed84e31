// FacebookHelper: the game's side of the social network. The host performs the login and the feed
// posts; the game asks through here and hears the results through the host's callbacks, which reach
// the one registered listener of each kind. The instance is of the platform's subclass, which
// forwards each request to the host.
#pragma once

#include <functional>
#include <string>

class FacebookHelper {
public:
    using ShareResult = int;  // the host's code; the game does not read it
    using LoginListener = std::function<void(bool success)>;
    using LogoutListener = std::function<void(bool success)>;
    using ShareListener = std::function<void(ShareResult result)>;

    static FacebookHelper* getInstance();
    static void resetInstance();
    virtual ~FacebookHelper() = default;

    virtual void login() {}
    virtual void logout() {}
    virtual void share(const std::string& /*title*/, const std::string& /*caption*/,
                       const std::string& /*description*/, const std::string& /*link*/,
                       const std::string& /*picture*/) {}
    virtual void shareWithLogin(const std::string& /*title*/, const std::string& /*caption*/,
                                const std::string& /*description*/, const std::string& /*link*/,
                                const std::string& /*picture*/) {}

    void registerOnLoginListener(LoginListener listener) { m_login = std::move(listener); }
    void registerOnLogoutListener(LogoutListener listener) { m_logout = std::move(listener); }
    void registerOnShareListener(ShareListener listener) { m_share = std::move(listener); }

    void onLogin(bool success);
    void onLogout(bool success);
    void onShare(ShareResult result);

    void setToken(std::string token) { m_token = std::move(token); }
    const std::string& getToken() const { return m_token; }

protected:
    FacebookHelper() = default;

private:
    std::string m_token;
    LoginListener m_login;
    LogoutListener m_logout;
    ShareListener m_share;
};

class FacebookHelperAndroid : public FacebookHelper {
public:
    void login() override;
    void logout() override;
    void share(const std::string& title, const std::string& caption, const std::string& description,
               const std::string& link, const std::string& picture) override;
    void shareWithLogin(const std::string& title, const std::string& caption, const std::string& description,
                        const std::string& link, const std::string& picture) override;

private:
    friend class FacebookHelper;
    FacebookHelperAndroid() = default;
};

// The feed posts of the win and postcard dialogs: `share` for a known player, else `shareWithLogin`.
namespace feedpost {
enum class Source { WinDialog, PostcardDialog };
void post(Source source, bool playerKnown);
}  // namespace feedpost
