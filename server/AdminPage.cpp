// The operator page, written out as plain HTML forms (no script), every stored text escaped.
#include "AdminPage.h"

#include <cstdio>

#include "Digest.h"
#include "Json.h"
#include "Log.h"
#include "Payloads.h"
#include "StatsPage.h"

namespace svc {
namespace {

constexpr const char* kCookie = "glim_operator";
constexpr int64_t kSessionSeconds = 12 * 3600;
// About 256 bits from A-Z a-z 0-9.
constexpr size_t kSessionLength = 43;

const char* const kStyle =
    "body{font-family:sans-serif;margin:24px auto;max-width:860px;color:#222;background:#f6f4ef}"
    "h1{font-size:22px;margin:0 0 16px}h2{font-size:17px;margin:0 0 10px}"
    "section{background:#fff;border:1px solid #ddd;border-radius:8px;padding:14px 18px;margin:0 0 16px}"
    "table{border-collapse:collapse}td,th{padding:3px 12px;text-align:right;border-bottom:1px solid #eee}"
    "th:first-child,td:first-child{text-align:left}"
    "pre{background:#f3f3f3;padding:8px;overflow:auto;max-height:320px}"
    "label{margin-right:16px}input[type=number]{width:70px}"
    ".note{color:#2a7a2a}.error{color:#b00020}.muted{color:#777}"
    "header{display:flex;justify-content:space-between;align-items:center}";

// The title goes in unescaped, so callers pass fixed text. The body is left open, and each caller
// has to close body and html itself.
std::string pageStart(const char* title) {
    return std::string("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>") + title +
           "</title><style>" + kStyle + "</style></head><body>";
}

// Every answer of this page is built here, redirects included, so they all carry the same headers.
// The inline style is allowed because pageStart() writes kStyle into the page itself.
PageAnswer htmlAnswer(int status, std::string body) {
    PageAnswer a;
    a.status = status;
    a.body = std::move(body);
    // No script, no outside resource, no framing: the page shows stored player text.
    a.headers.emplace_back(
        "Content-Security-Policy",
        "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'; "
        "base-uri 'none'");
    a.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // The pages hold player data and a form signature tied to the session, so browsers and proxies
    // are told to keep no copy.
    a.headers.emplace_back("Cache-Control", "no-store");
    a.headers.emplace_back("Referrer-Policy", "no-referrer");
    return a;
}

PageAnswer redirect(const std::string& to) {
    // Status 303 makes the browser fetch the target with GET, so reloading the page after a form
    // does not send the form again.
    PageAnswer a = htmlAnswer(303, "");
    a.headers.emplace_back("Location", to);
    return a;
}

// Walks the header part by part, split at semicolons. In "a=1; glim_operator=5.ab" the second part
// loses its leading space and gives "5.ab". The first match wins, a value may itself contain '=',
// and a missing cookie gives an empty string.
std::string cookieValue(const std::string& cookies, const char* name) {
    std::string_view rest(cookies);
    while (!rest.empty()) {
        size_t end = rest.find(';');
        std::string_view part = rest.substr(0, end);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        size_t eq = part.find('=');
        if (eq != std::string_view::npos && part.substr(0, eq) == name)
            return std::string(part.substr(eq + 1));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return {};
}

std::string prettyJson(const std::string& text) {
    rapidjson::Document doc;
    // Text that does not parse is returned as it is, so the operator still sees what is stored.
    // The result is not escaped; show() does that.
    if (!parseJson(text, doc)) return text;
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    doc.Accept(w);
    return {buffer.GetString(), buffer.GetSize()};
}

std::string formatMedian(double m) {
    char buffer[32];
    // A whole median is printed without decimals and others with one: 120.0 gives "120" and 120.5
    // gives "120.5".
    snprintf(buffer, sizeof buffer, m == static_cast<double>(static_cast<int64_t>(m)) ? "%.0f" : "%.1f", m);
    return buffer;
}

}  // namespace

// Works in one pass over the input, so the ampersands it writes are not escaped again. With both
// kinds of quotes replaced, the result fits inside attribute values as well as between tags.
std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string AdminPage::sessionId(const std::string& cookie) const {
    // Keyed by the operator token, so that a new token also ends every session.
    return hmacSha256Hex(m_settings.operatorToken, "operator-session:" + cookie);
}

std::string AdminPage::session(const std::string& cookies, int64_t now) const {
    std::string value = cookieValue(cookies, kCookie);
    if (value.size() != kSessionLength) return {};
    for (char c : value) {
        bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum) return {};
    }
    std::optional<int64_t> expiresAt;
    if (!m_store.loadSession(sessionId(value), expiresAt) || !expiresAt || *expiresAt < now) return {};
    return value;
}

// Derived from the full session value, so a form signed in one session is refused in another with
// a different expiry, and nothing has to be remembered between show() and saveSwitches().
std::string AdminPage::formSignature(const std::string& session) const {
    return hmacSha256Hex(m_settings.operatorToken, "operator-form:" + session);
}

// Picks what to display: the requested game if its name can be stored, else the first configured
// one, else a fixed name. saveSwitches() does not use this fallback, so a form without a game
// changes nothing.
std::string AdminPage::gameOf(const FormFields& fields) const {
    const std::string* game = fields.find("game");
    if (game && isStorableText(*game, kMaxGameBytes)) return *game;
    return m_settings.games.empty() ? "com.game.glim" : m_settings.games.front();
}

PageAnswer AdminPage::loginPage(int status, const char* message) const {
    std::string body = pageStart("Glim service: operator");
    body += "<h1>Glim service: operator</h1><section><h2>Sign in</h2>";
    // The message is written unescaped, so callers pass fixed text; null leaves the paragraph out.
    if (message) body += std::string("<p class=\"error\" id=\"message\">") + message + "</p>";
    body +=
        "<form method=\"post\" action=\"/admin/login\"><label>Operator token "
        "<input type=\"password\" name=\"token\" id=\"token\" autocomplete=\"current-password\" "
        "autofocus></label>"
        "<button type=\"submit\" id=\"login\">Sign in</button></form></section></body></html>";
    return htmlAnswer(status, std::move(body));
}

PageAnswer AdminPage::show(const std::string& cookies, const FormFields& query, int64_t now) {
    std::string s = session(cookies, now);
    if (s.empty()) return loginPage(200, nullptr);
    const std::string game = gameOf(query);
    const std::string sig = formSignature(s);

    std::string body = pageStart("Glim service: operator");
    body +=
        "<header><h1>Glim service: operator</h1><form method=\"post\" action=\"/admin/logout\">"
        "<button type=\"submit\" id=\"logout\">Sign out</button></form></header>";

    // Game choice.
    body += "<section><form method=\"get\" action=\"/admin\"><label>Game <select name=\"game\" id=\"game\">";
    bool listed = false;
    for (const auto& g : m_settings.games) {
        listed = listed || g == game;
        body += "<option" + std::string(g == game ? " selected" : "") + ">" + htmlEscape(g) + "</option>";
    }
    if (!listed) body += "<option selected>" + htmlEscape(game) + "</option>";
    body += "</select></label><button type=\"submit\">Show</button></form></section>";

    // Switches.
    std::optional<Switches> stored;
    bool loaded = m_store.loadSwitches(game, stored);
    Switches sw = stored.value_or(Switches{m_settings.defaultShowRate, m_settings.defaultShowAd});
    body += "<section><h2>Switches</h2>";
    if (query.find("saved")) body += "<p class=\"note\" id=\"saved\">Switches saved.</p>";
    if (!loaded)
        body += "<p class=\"error\">The database did not answer; the values below are the defaults.</p>";
    else if (!stored) body += "<p class=\"muted\">Not set yet: the game gets the defaults below.</p>";
    body +=
        "<form method=\"post\" action=\"/admin/switches\">"
        "<input type=\"hidden\" name=\"game\" value=\"" +
        htmlEscape(game) +
        "\">"
        "<input type=\"hidden\" name=\"form\" value=\"" +
        sig +
        "\">"
        "<label><input type=\"checkbox\" name=\"showrate\" id=\"showrate\" value=\"1\"" +
        (sw.showRate ? " checked" : "") +
        "> Ask for a rating (showrate)</label>"
        "<label>Adverts from level (showad) <input type=\"number\" name=\"showad\" id=\"showad\" min=\"0\" "
        "max=\"1000000\" value=\"" +
        std::to_string(sw.showAd) +
        "\"></label>"
        "<button type=\"submit\" id=\"save-switches\">Save switches</button></form></section>";

    // Player lookup.
    const std::string* player = query.find("player");
    body +=
        "<section><h2>Player</h2><form method=\"get\" action=\"/admin\">"
        "<input type=\"hidden\" name=\"game\" value=\"" +
        htmlEscape(game) +
        "\">"
        "<label>Facebook id <input type=\"text\" name=\"player\" id=\"player\" value=\"" +
        htmlEscape(player ? *player : "") +
        "\"></label><button type=\"submit\" id=\"lookup\">Look up</button></form>";
    if (player && !player->empty()) {
        std::optional<std::string> document;
        std::vector<PlayerScores> scores;
        bool ok = isStorableText(*player, kMaxIdBytes) && m_store.loadDocument(game, *player, document) &&
                  m_store.loadScores(game, {*player}, scores);
        if (!ok) {
            body += "<p class=\"error\">The lookup failed.</p>";
        } else {
            body += "<div id=\"player-result\"><h3>Cloud document</h3>";
            body += document ? "<pre id=\"document\">" + htmlEscape(prettyJson(*document)) + "</pre>"
                             : "<p class=\"muted\" id=\"document\">No cloud document.</p>";
            body += "<h3>Best scores</h3>";
            if (scores.empty()) {
                body += "<p class=\"muted\" id=\"scores\">No scores.</p>";
            } else {
                body += "<table id=\"scores\"><tr><th>Level</th><th>Best score</th></tr>";
                std::vector<LevelScore> levels;
                std::string why;
                readScores(scores.front().scores, levels, why);
                for (const auto& sc : levels) {
                    body += "<tr><td>" + std::to_string(sc.level) + "</td><td>" + std::to_string(sc.score) +
                            "</td></tr>";
                }
                body += "</table>";
            }
            body += "</div>";
        }
    }
    body += "</section>";

    // Level figures.
    std::vector<LevelFigure> figures;
    body += "<section><h2>Levels</h2>";
    if (!m_store.levelFigures(game, figures)) {
        body += "<p class=\"error\">The database did not answer.</p>";
    } else if (figures.empty()) {
        body += "<p class=\"muted\">No scores yet.</p>";
    } else {
        body += "<table id=\"levels\"><tr><th>Level</th><th>Players</th><th>Best</th><th>Median</th></tr>";
        for (const auto& f : figures) {
            body += "<tr><td>" + std::to_string(f.level) + "</td><td>" + std::to_string(f.players) +
                    "</td><td>" + std::to_string(f.best) + "</td><td>" + formatMedian(f.median) +
                    "</td></tr>";
        }
        body += "</table>";
    }
    body += "</section>";
    if (m_stats) body += m_stats->section(game, query, now);
    body += "</body></html>";
    return htmlAnswer(200, std::move(body));
}

PageAnswer AdminPage::login(const FormFields& form, const std::string& from, int64_t now) {
    if (int64_t wait = m_limit.waitFor(from, now)) {
        logLine("operator sign-in from %s refused: too many failed sign-ins (429)", from.c_str());
        PageAnswer a = loginPage(429, "Too many failed sign-ins from this address; try again later.");
        a.headers.emplace_back("Retry-After", std::to_string(wait));
        return a;
    }
    const std::string* token = form.find("token");
    if (!token || !equalConstantTime(*token, m_settings.operatorToken)) {
        m_limit.failed(from, now);
        logLine("operator sign-in refused from %s", from.c_str());
        return loginPage(403, "That is not the operator token.");
    }
    m_limit.succeeded(from);
    const std::string value = randomAlphanumeric(kSessionLength);
    if (value.size() != kSessionLength ||
        !m_store.saveSession(sessionId(value), now + kSessionSeconds, now)) {
        return loginPage(503, "The session could not be stored; try again.");
    }
    logLine("operator signed in from %s", from.c_str());
    PageAnswer a = redirect("/admin");
    a.headers.emplace_back("Set-Cookie", std::string(kCookie) + "=" + value + "; Path=/admin; Max-Age=" +
                                             std::to_string(kSessionSeconds) + "; HttpOnly; SameSite=Strict");
    return a;
}

PageAnswer AdminPage::logout(const std::string& cookies) {
    const std::string value = cookieValue(cookies, kCookie);
    if (!value.empty() && !m_store.deleteSession(sessionId(value))) {
        return htmlAnswer(
            503, pageStart("Not signed out") +
                     "<p class=\"error\">The session could not be ended; try again.</p></body></html>");
    }
    if (!value.empty()) logLine("operator signed out");
    PageAnswer a = redirect("/admin");
    a.headers.emplace_back("Set-Cookie",
                           std::string(kCookie) + "=; Path=/admin; Max-Age=0; HttpOnly; SameSite=Strict");
    return a;
}

// Checks run in a fixed order: the session, then the form's signature, then the values. The store
// is touched only when all three hold, and each refusal has its own status: 403, 403 and 400.
PageAnswer AdminPage::saveSwitches(const std::string& cookies, const FormFields& form, int64_t now) {
    std::string s = session(cookies, now);
    if (s.empty()) return loginPage(403, "Sign in first.");
    const std::string* signature = form.find("form");
    if (!signature || !equalConstantTime(*signature, formSignature(s))) {
        return htmlAnswer(
            403, pageStart("Refused") +
                     "<p class=\"error\">This form did not come from the operator page.</p></body></html>");
    }
    const std::string* game = form.find("game");
    const std::string* showAd = form.find("showad");
    Switches sw;
    sw.showRate = form.find("showrate") != nullptr;
    int value = -1;
    // `value` stays -1 for a missing, empty, overlong or non-numeric field, and the range test
    // below refuses it. Seven digits are enough for 1000000 and cannot overflow std::stoi;
    // "9999999" passes here and fails on the range.
    if (showAd && !showAd->empty() && showAd->size() <= 7 &&
        showAd->find_first_not_of("0123456789") == std::string::npos) {
        value = std::stoi(*showAd);
    }
    if (!game || !isStorableText(*game, kMaxGameBytes) || value < 0 || value > 1'000'000) {
        return htmlAnswer(400, pageStart("Refused") +
                                   "<p class=\"error\">The switches need a game and a level from 0 to "
                                   "1000000.</p></body></html>");
    }
    sw.showAd = value;
    // The redirect, with its "saved" note, is sent only after the store accepted the switches;
    // otherwise the operator gets a 503 and can try again.
    if (!m_store.saveSwitches(*game, sw)) {
        return htmlAnswer(
            503,
            pageStart("Not saved") +
                "<p class=\"error\">The database did not take the switches; try again.</p></body></html>");
    }
    logLine("operator set the switches of %s: showrate %s, showad %d", game->c_str(),
            sw.showRate ? "true" : "false", sw.showAd);
    // The game name is encoded because it may hold characters with a meaning in a query. show()
    // then opens on the same game, and its note depends only on "saved" being there.
    return redirect("/admin?game=" + formEncode(*game) + "&saved=1");
}

}  // namespace svc
