// The operator page at /admin: a login with the operator token from the settings, then one page to
// set a game's switches, look a player up (cloud document and best scores) and read per-level
// figures. A session is a random cookie whose keyed digest the database keeps (so it holds in every
// service process on the database, and signing out ends it everywhere); forms carry a signature that
// a page on another site cannot know. Failed sign-ins are limited per client address.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "FormFields.h"
#include "ServiceSettings.h"
#include "SignInLimit.h"
#include "storage/Store.h"

namespace svc {

class StatsPage;

struct PageAnswer {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

class AdminPage {
public:
    AdminPage(Store& store, const ServiceSettings& settings) : m_store(store), m_settings(settings) {}

    bool enabled() const { return !m_settings.operatorToken.empty(); }
    // Adds the play statistics' section to the page.
    void showStatistics(StatsPage& stats) { m_stats = &stats; }

    // GET /admin[?game=G&player=P]: the login form without a session, the page with one.
    PageAnswer show(const std::string& cookies, const FormFields& query, int64_t now);
    // POST /admin/login (token=...)
    PageAnswer login(const FormFields& form, const std::string& from, int64_t now);
    // POST /admin/logout: ends the cookie's session.
    PageAnswer logout(const std::string& cookies);
    // POST /admin/switches (game, showrate, showad, form)
    PageAnswer saveSwitches(const std::string& cookies, const FormFields& form, int64_t now);

private:
    // The session cookie's value when `cookies` holds one of a session that has not ended; else "".
    std::string session(const std::string& cookies, int64_t now) const;
    // What the database keeps of a session cookie.
    std::string sessionId(const std::string& cookie) const;
    std::string formSignature(const std::string& session) const;
    std::string gameOf(const FormFields& fields) const;
    PageAnswer loginPage(int status, const char* message) const;

    Store& m_store;
    const ServiceSettings& m_settings;
    SignInLimit m_limit;
    StatsPage* m_stats = nullptr;
};

// &, <, >, " and ' as entities, so that no stored text can become markup.
std::string htmlEscape(std::string_view text);

}  // namespace svc
