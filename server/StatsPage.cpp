// Seven pictures: the funnel, the real win rate beside the bot's, attempts before the first win,
// where players stop, tools used per level, leaves bought and spent per day, daily active installs.
#include "StatsPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "AdminPage.h"
#include "Payloads.h"
#include "SvgChart.h"

namespace svc {
namespace {

// Both ends of the default range count, so the first day is today minus 29.
constexpr int64_t kDefaultDays = 30;
// The longest range in days, both ends counted; it also bounds the number of columns the daily
// charts can get.
constexpr int64_t kMaxRangeDays = 3660;
// "Where players stop" counts installs not seen for this many days unless the page asks otherwise.
constexpr int64_t kDefaultGoneDays = 7;
// Three digits at most, which the length check in section() relies on.
constexpr int64_t kMaxGoneDays = 365;

// Rounds to one decimal before formatting: 66.666 becomes 66.7.
std::string percentText(double v) { return figureText(std::round(v * 10) / 10); }

// Builds one labelled input of the filter form. Only the value is escaped, because it can come
// from the request; label, name, id and type go in as they are and must be fixed text from this
// file.
std::string field(const std::string& label, const char* name, const char* id, const char* type,
                  const std::string& value) {
    return "<label>" + label + " <input type=\"" + type + "\" name=\"" + name + "\" id=\"" + id +
           "\" value=\"" + htmlEscape(value) + "\"></label>";
}

// Wraps a chart with its caption. Title and explanation are escaped here, while the result of
// svgChart() is inserted as markup.
std::string figure(const Chart& chart, const std::string& explanation) {
    return "<figure><figcaption><b>" + htmlEscape(chart.title) + "</b> <span class=\"muted\">" +
           htmlEscape(explanation) + "</span></figcaption>" + svgChart(chart) + "</figure>";
}

}  // namespace

// Works in three steps: the query is checked into a filter, the store is asked once for all
// figures, and the charts are appended to one string. A refused parameter never stops the page: it
// adds a line to the problems and its default stays in force. Every return closes the section
// element that was opened at the top.
std::string StatsPage::section(const std::string& game, const FormFields& query, int64_t now) {
    std::vector<std::string> problems;
    // Whole days since 1970 in UTC: second 86,399 is still day 0, second 86,400 begins day 1.
    const int64_t today = now / 86'400;
    // The starting filter is the last 30 days with every channel. With today as day 20,000 it
    // covers days 19,971 to 20,000.
    StatsFilter filter{today - kDefaultDays + 1, today, true, ""};
    const std::string* from = query.find("from");
    const std::string* to = query.find("to");
    const std::string* channel = query.find("channel");
    const std::string* gone = query.find("gone");
    int64_t goneDays = kDefaultGoneDays;
    // A form sent with the field left blank counts as no wish and keeps the default.
    if (gone && !gone->empty()) {
        char* end = nullptr;
        const long long n = std::strtoll(gone->c_str(), &end, 10);
        // The whole text must be a number: "7x" leaves the end pointer on the x and is refused,
        // and text without digits leaves it at the start. The length limit also refuses padded
        // forms such as "0007".
        if (end == gone->c_str() || *end != '\0' || n < 0 || n > kMaxGoneDays || gone->size() > 3)
            problems.push_back("The days an install is gone for are a whole number from 0 to 365.");
        else goneDays = n;
    }
    // Parsed into copies, so that the filter changes only when the pair as a whole is good. With a
    // valid first day and a broken last day, both defaults stay.
    int64_t first = filter.firstDay, last = filter.lastDay;
    bool datesOk = true;
    // An absent or empty date is not parsed and keeps its default, which is then checked together
    // with the other date.
    if (from && !from->empty() && !parseDay(*from, first)) {
        problems.push_back("The first day is not a date (YYYY-MM-DD).");
        datesOk = false;
    }
    if (to && !to->empty() && !parseDay(*to, last)) {
        problems.push_back("The last day is not a date (YYYY-MM-DD).");
        datesOk = false;
    }
    // A span of 3,659 between the two days is 3,660 days and passes; 3,660 is refused. A single
    // given date can fail here too: a last day before the default first day makes the range run
    // backwards.
    if (datesOk && (first > last || last - first >= kMaxRangeDays)) {
        problems.push_back("The days must run forwards, over at most ten years.");
        datesOk = false;
    }
    if (datesOk) {
        filter.firstDay = first;
        filter.lastDay = last;
    }
    // An empty channel means every channel, so the filter cannot ask for installs whose channel is
    // empty.
    if (channel && !channel->empty()) {
        if (isStorableText(*channel, kMaxSubjectBytes)) {
            filter.anyChannel = false;
            filter.channel = *channel;
        } else {
            problems.push_back("The channel is longer than 64 bytes or not UTF-8.");
        }
    }

    std::string out =
        "<style>#statistics figure{margin:14px 0}#statistics svg.chart{width:100%;height:auto;display:block}"
        "#statistics figcaption{font-size:14px;margin-bottom:4px}</style>"
        "<section id=\"statistics\"><h2>Play statistics</h2>";
    // The fields show the values in effect, not the refused input. The game travels as a hidden
    // field because a GET form replaces the query of its address, and the game would otherwise be
    // lost on submit.
    out += "<form method=\"get\" action=\"/admin\"><input type=\"hidden\" name=\"game\" value=\"" +
           htmlEscape(game) + "\">" + field("From", "from", "stats-from", "date", dayText(filter.firstDay)) +
           field("to", "to", "stats-to", "date", dayText(filter.lastDay)) +
           field("Channel", "channel", "stats-channel", "text", filter.channel) +
           field("gone for (days)", "gone", "stats-gone", "number", std::to_string(goneDays)) +
           "<button type=\"submit\" id=\"stats-filter\">Show</button></form>";
    for (const auto& p : problems) out += "<p class=\"error stats-problem\">" + htmlEscape(p) + "</p>";
    out +=
        "<p class=\"muted\">Days are UTC days of the devices' clocks; " +
        std::string(filter.anyChannel ? "every channel" : "channel \"" + htmlEscape(filter.channel) + "\"") +
        ". Per-level figures count on the day of each report.</p>";

    StatsFigures f;
    // The last argument is the moment before which an install counts as gone: 7 days put it
    // 604,800 seconds before now, and 0 days put it at now itself. The limit of 365 days keeps the
    // product small.
    if (!m_store.figures(game, filter, now - goneDays * 86'400, f)) {
        return out + "<p class=\"error\">The database did not answer.</p></section>";
    }
    // Stops are not bound to the chosen days, so they alone can be enough to draw the page for a
    // range without reports.
    if (f.levels.empty() && f.days.empty() && f.stops.empty()) {
        return out + "<p class=\"muted\" id=\"stats-empty\">No statistics in this range.</p></section>";
    }

    // Levels 1 to the highest with figures (or with installs stopped there).
    int maxLevel = 0;
    // Both lists must raise the maximum, because each is later used to index arrays of this size.
    // It stays 0 when only daily figures exist, and the level charts then have no columns.
    for (const auto& l : f.levels) maxLevel = std::max(maxLevel, l.level);
    for (const auto& s : f.stops) maxLevel = std::max(maxLevel, s.level);
    std::vector<std::string> levels;
    for (int l = 1; l <= maxLevel; ++l) levels.push_back(std::to_string(l));
    // One slot per level, null where the store gave no figures. The pointers lead into f.levels,
    // so that vector must not change while the charts are built. Level l sits at index l - 1,
    // which needs levels that start at 1.
    std::vector<const LevelCounts*> byLevel(static_cast<size_t>(maxLevel), nullptr);
    for (const auto& l : f.levels) byLevel[static_cast<size_t>(l.level - 1)] = &l.counts;
    // Turns a function on one level's counts into a full row of points. A level without counts
    // never reaches the function, and an empty result from it leaves the same kind of gap, so
    // every series keeps one entry per label.
    auto perLevel = [&](auto pick) {
        std::vector<std::optional<ChartPoint>> points(static_cast<size_t>(maxLevel));
        for (int l = 1; l <= maxLevel; ++l) {
            const LevelCounts* c = byLevel[static_cast<size_t>(l - 1)];
            if (c) points[static_cast<size_t>(l - 1)] = pick(l, *c);
        }
        return points;
    };
    const std::string L = "level ";

    Chart funnel{"funnel", "Funnel", levels, false, {}};
    // A level nobody started gets no bar, which also keeps the share below from dividing by zero.
    // With 200 started and 150 won the text says 75 % got past it.
    funnel.series.push_back({"installs that started it", "started", ChartSeries::Bars, "#a9c4e0",
                             perLevel([&](int l, const LevelCounts& c) -> std::optional<ChartPoint> {
                                 if (!c.started) return std::nullopt;
                                 const double past =
                                     100.0 * static_cast<double>(c.won) / static_cast<double>(c.started);
                                 return ChartPoint{static_cast<double>(c.started), 0, 0,
                                                   L + std::to_string(l) + ": " + std::to_string(c.started) +
                                                       " installs started it, " + std::to_string(c.won) +
                                                       " won it (" + percentText(past) + " % got past it)"};
                             })});
    // Tests the started count, not the won count, so both bars of a level appear or are missing
    // together; a level that was started but never won still gets a point of value 0.
    funnel.series.push_back({"installs that won it", "won", ChartSeries::Bars, "#2b6cb0",
                             perLevel([&](int l, const LevelCounts& c) -> std::optional<ChartPoint> {
                                 if (!c.started) return std::nullopt;
                                 return ChartPoint{
                                     static_cast<double>(c.won), 0, 0,
                                     L + std::to_string(l) + ": " + std::to_string(c.won) + " won it"};
                             })});
    out += figure(
        funnel,
        "installs that started each level, and of them those that won it (the share that got past it)");

    Chart rate{"winrate", "Win rate", levels, true, {}};
    std::vector<std::optional<ChartPoint>> bot(static_cast<size_t>(maxLevel));
    // The break keeps the index within the array and is right only while the report's levels come
    // in ascending order. Levels past the highest one with player figures are left out, so a long
    // bot report does not stretch the chart.
    for (const auto& [level, b] : m_bot.levels) {
        if (level > maxLevel) break;
        bot[static_cast<size_t>(level - 1)] = ChartPoint{
            b.winPercent, b.lowPercent, b.highPercent,
            L + std::to_string(level) + ": the bot won " + figureText(b.winPercent) + " % (95 % interval " +
                figureText(b.lowPercent) + "-" + figureText(b.highPercent) + " %)"};
    }
    // Of all the series on the page, only this one fills the low and high ends of its points; the
    // others leave both at 0.
    rate.series.push_back({"the bot, with its 95 % interval", "bot", ChartSeries::Interval, "#9a9a9a", bot});
    rate.series.push_back(
        {"players", "players", ChartSeries::Line, "#c05621",
         perLevel([&](int l, const LevelCounts& c) -> std::optional<ChartPoint> {
             // Counts plays, not installs as the funnel does, and a start without a win or fail is
             // not in it. With 30 wins and 15 fails the rate is 66.666 and the point is drawn at
             // 66.7.
             const int64_t plays = c.wins + c.fails;
             if (!plays) return std::nullopt;
             const double r = 100.0 * static_cast<double>(c.wins) / static_cast<double>(plays);
             return ChartPoint{std::round(r * 10) / 10, 0, 0,
                               L + std::to_string(l) + ": players won " + std::to_string(c.wins) + " of " +
                                   std::to_string(plays) + " plays (" + percentText(r) + " %)"};
         })});
    out += figure(rate,
                  "wins among finished plays (wins and fails), beside the bot's from its difficulty report");
    // Without bot levels the chart above is still drawn with the players' line; this note tells
    // the operator why the other series is empty.
    if (m_bot.levels.empty())
        out += "<p class=\"muted\" id=\"bot-missing\">The bot's report " + htmlEscape(m_bot.path) + " " +
               htmlEscape(m_bot.problem) +
               ": only the players' rates are drawn (glim-server --bot-report FILE).</p>";

    Chart attempts{"attempts", "Attempts before the first win", levels, false, {}};
    attempts.series.push_back({"starts per first win", "attempts", ChartSeries::Bars, "#6b46c1",
                               perLevel([&](int l, const LevelCounts& c) -> std::optional<ChartPoint> {
                                   // The count is the divisor, so a level without it has no mean
                                   // and gets a gap. A sum of 45 starts over 20 installs gives
                                   // 2.25.
                                   if (!c.attemptsCount) return std::nullopt;
                                   const double mean = static_cast<double>(c.attemptsSum) /
                                                       static_cast<double>(c.attemptsCount);
                                   return ChartPoint{std::round(mean * 100) / 100, 0, 0,
                                                     L + std::to_string(l) + ": " + figureText(mean) +
                                                         " starts on average up to the first win, over " +
                                                         std::to_string(c.attemptsCount) + " installs"};
                               })});
    out += figure(attempts, "the mean number of starts up to and including the first win");

    Chart stops{"stops", "Where players stop", levels, false, {}};
    // Filled by hand because stops come as a list of their own, outside the level counts that
    // perLevel reads. The index fits because the stops took part in finding the highest level.
    std::vector<std::optional<ChartPoint>> stopPoints(static_cast<size_t>(maxLevel));
    for (const auto& s : f.stops) {
        stopPoints[static_cast<size_t>(s.level - 1)] = ChartPoint{
            static_cast<double>(s.installs), 0, 0,
            L + std::to_string(s.level) + ": " + std::to_string(s.installs) + " installs stopped here"};
    }
    stops.series.push_back({"installs not seen for " + std::to_string(goneDays) + " days", "stopped",
                            ChartSeries::Bars, "#b83280", stopPoints});
    out += figure(stops, "the last level started by installs not seen for " + std::to_string(goneDays) +
                             " days (whatever the days above)");

    Chart tools{"tools", "Tools used per level", levels, false, {}};
    tools.series.push_back({"tools used", "tools", ChartSeries::Bars, "#2f855a",
                            perLevel([&](int l, const LevelCounts& c) -> std::optional<ChartPoint> {
                                // A level without tool use shows a gap, not a bar of height 0.
                                if (!c.tools) return std::nullopt;
                                return ChartPoint{
                                    static_cast<double>(c.tools), 0, 0,
                                    L + std::to_string(l) + ": " + std::to_string(c.tools) + " tools used"};
                            })});
    out += figure(tools, "item uses, on the level the install last started");

    if (!f.days.empty()) {
        // The axis is cut to the days that have figures: a range of days 1 to 30 with figures from
        // 10 to 20 gives 11 columns. Taking front and back as the ends relies on the store
        // returning the days in ascending order.
        const int64_t d0 = std::max(filter.firstDay, f.days.front().day);
        const int64_t d1 = std::min(filter.lastDay, f.days.back().day);
        std::vector<std::string> days;
        // Days in between get a label even without figures, so the time axis stays even. The cut
        // drops the year and its dash, leaving month and day.
        for (int64_t d = d0; d <= d1; ++d) days.push_back(dayText(d).substr(5));
        const size_t n = days.size();
        // Days without a row keep an empty point, which is not the same as a point of 0.
        std::vector<std::optional<ChartPoint>> bought(n), spent(n), used(n), active(n);
        for (const auto& d : f.days) {
            // Keeps the index below inside the arrays, whatever days the store returned.
            if (d.day < d0 || d.day > d1) continue;
            const size_t i = static_cast<size_t>(d.day - d0);
            const std::string on = dayText(d.day) + ": ";
            const DayCounts& c = d.counts;
            bought[i] = ChartPoint{static_cast<double>(c.coinsBought), 0, 0,
                                   on + std::to_string(c.coinsBought) + " leaves bought for " +
                                       figureText(c.cashPaid) + " in cash"};
            spent[i] = ChartPoint{c.leavesSpent, 0, 0,
                                  on + figureText(c.leavesSpent) + " leaves spent on " +
                                      std::to_string(c.itemsBought) + " items"};
            used[i] = ChartPoint{c.usedWorth, 0, 0,
                                 on + std::to_string(c.itemsUsed) + " tools used, worth " +
                                     figureText(c.usedWorth) + " leaves"};
            active[i] = ChartPoint{static_cast<double>(c.active), 0, 0,
                                   on + std::to_string(c.active) + " active installs"};
        }
        // The three lines share one chart because all are measured in leaves; cash and item counts
        // appear only in the texts of the points.
        Chart leaves{"leaves", "Leaves bought and spent", days, false, {}};
        leaves.series.push_back({"bought with money (pay)", "bought", ChartSeries::Line, "#2b6cb0", bought});
        leaves.series.push_back({"spent on items (buy)", "spent", ChartSeries::Line, "#c05621", spent});
        leaves.series.push_back({"worth of tools used (use)", "used", ChartSeries::Line, "#2f855a", used});
        out += figure(leaves, "per day, in leaves");
        // Kept apart from the leaves because it counts installs, which would not fit that scale.
        Chart daily{"active", "Daily active installs", days, false, {}};
        daily.series.push_back({"active installs", "active", ChartSeries::Bars, "#4a5568", active});
        out += figure(daily, "installs that sent any report of the day");
    }
    return out + "</section>";
}

}  // namespace svc
