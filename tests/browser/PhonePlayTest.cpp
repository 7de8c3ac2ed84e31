// The game on a phone's screen in the browser, by touch: the cover, the guest's way in through the
// loading screen to the map, level 1's target dialog, links made with a finger until the level is
// won, and the map again with level 2 open, as it is again after a reload. Each screen is kept as a
// picture (docs/screens/web-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PageFixture.h"

namespace webtest {
namespace {

struct Cell {
    int row, col;
};

// Pieces the player links: the ten colours (type 101-110).
bool linkable(int type) { return type >= 101 && type <= 110; }

// The longest chain of one colour through side-by-side cells (a simple path, up to 8 pieces),
// preferring `preferred` pieces; only cells `allowed` says yes to. Empty when no pair exists. Cells
// are in board coordinates (row 0 at the bottom); the dump's grid lists the top row first.
std::vector<Cell> bestLink(const rapidjson::Value& grid, int preferred,
                           const std::function<bool(Cell)>& allowed) {
    const int rows = static_cast<int>(grid.Size());
    std::vector<Cell> best, path;
    int bestScore = 0;
    std::vector<std::vector<bool>> used(rows);
    for (int r = 0; r < rows; ++r) used[r].assign(grid[r].Size(), false);
    auto typeAt = [&](int r, int c) {
        if (r < 0 || r >= rows || c < 0 || c >= static_cast<int>(grid[r].Size())) return 0;
        const rapidjson::Value& cell = grid[rows - 1 - r][c];
        return cell.IsObject() && cell.HasMember("type") ? cell["type"].GetInt() : 0;
    };
    std::function<void(int, int, int)> walk = [&](int r, int c, int type) {
        used[r][c] = true;
        path.push_back({r, c});
        const int score = static_cast<int>(path.size()) * (type == preferred ? 10 : 1);
        if (path.size() >= 2 && score > bestScore) {
            bestScore = score;
            best = path;
        }
        if (path.size() < 8) {
            const int dr[] = {0, 0, 1, -1}, dc[] = {1, -1, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const int nr = r + dr[k], nc = c + dc[k];
                if (typeAt(nr, nc) == type && !used[nr][nc] && allowed({nr, nc})) walk(nr, nc, type);
            }
        }
        path.pop_back();
        used[r][c] = false;
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < static_cast<int>(grid[r].Size()); ++c)
            if (linkable(typeAt(r, c)) && allowed({r, c})) walk(r, c, typeAt(r, c));
    return best;
}

class PhonePlay : public PageFixture {
protected:
    // Links until the level is decided or `moves` links were made; false when no link was possible.
    void playLevelByTouch(int moves) {
        for (int move = 0; move < moves; ++move) {
            ASSERT_TRUE(waitFor("glimDump().counters.moving == 0 && !glimDump().locked", 20));
            rapidjson::Document state, view;
            ASSERT_TRUE(dump(state));
            if (std::string(state["outcome"].GetString()) != "playing") return;
            ASSERT_TRUE(screen(view));
            const rapidjson::Value& cells = view["cells"];
            const rapidjson::Value& lesson = state["lesson"];
            const bool covered = lesson["shown"].GetBool();
            const double hx = lesson["hole"]["x"].GetDouble(), hy = lesson["hole"]["y"].GetDouble(),
                         hw = lesson["hole"]["w"].GetDouble(), hh = lesson["hole"]["h"].GetDouble();
            auto allowed = [&](Cell cell) {
                const rapidjson::Value& p = cells[cell.row][cell.col];
                if (!p.IsObject()) return false;
                if (!covered) return true;
                const double x = p["dx"].GetDouble(), y = p["dy"].GetDouble();
                // The hole's x, y is its centre.
                return std::abs(x - hx) <= hw / 2 && std::abs(y - hy) <= hh / 2;
            };
            int preferred = 0;
            for (const auto& target : state["targets"].GetArray())
                if (target["type"].GetInt() == 1 && target["progress"].GetInt() < target["value"].GetInt())
                    preferred = 100 + target["id"].GetInt();
            const std::vector<Cell> link = bestLink(state["grid"], preferred, allowed);
            ASSERT_GE(link.size(), 2u) << "no link on the board: " << js("JSON.stringify(glimDump().lesson)")
                                       << js("JSON.stringify(glimScreen().cells.map(r => r[2]))")
                                       << js("JSON.stringify(glimDump().grid.map(r => r.map(c => c.type)))");
            std::vector<FramePoint> points;
            for (Cell cell : link) {
                const rapidjson::Value& p = cells[cell.row][cell.col];
                points.push_back({p["x"].GetDouble(), p["y"].GetDouble()});
            }
            const std::string movesBefore = js("glimDump().step");
            const std::string taken =
                "glimDump().step != " + movesBefore + " || glimDump().outcome != 'playing'";
            ASSERT_TRUE(touchPath(points));
            if (move == 0) keepScreenshot("web-link.png");
            // The move was taken: the step count moved on, or the level was decided. A lesson
            // takes its link only in the finger's direction: the other way round, then.
            if (covered && !waitFor(taken, 3)) {
                std::reverse(points.begin(), points.end());
                ASSERT_TRUE(touchPath(points));
            }
            std::string cellsText;
            for (Cell cell : link)
                cellsText += " " + std::to_string(cell.row) + "," + std::to_string(cell.col);
            ASSERT_TRUE(waitFor(taken, 20))
                << "move " << move << ":" << cellsText << " " << js("JSON.stringify(glimDump().lesson)")
                << "the link was not taken";
        }
    }
};

TEST_F(PhonePlay, CoverToAWinByTouchAndBackToTheMap) {
    ASSERT_TRUE(openGame("?seed=7"));
    ASSERT_TRUE(waitFor("glimScreen().screen == 'cover' && glimScreen().buttons['cover.guest']", 30));
    // The canvas fills the phone's screen at its device pixel ratio.
    EXPECT_EQ(js("document.getElementById('canvas').width"), "1071");
    EXPECT_EQ(js("document.getElementById('canvas').height"), "2379");
    // The game draws through WebGL 1 (a canvas holding a WebGL 2 context would give no "webgl" one).
    EXPECT_EQ(js("document.getElementById('canvas').getContext('webgl') instanceof WebGLRenderingContext"),
              "true");
    keepScreenshot("web-cover.png");

    ASSERT_TRUE(pressUntil("cover.guest", "glimScreen().screen == 'loading'"));
    keepScreenshot("web-loading.png");
    // A first day's entry brings the daily present over the map.
    ASSERT_TRUE(waitFor("glimScreen().screen == 'map' && glimScreen().buttons['daily.reward']", 30))
        << js("JSON.stringify(glimScreen())");
    ASSERT_TRUE(pressUntil("daily.reward", "glimScreen().buttons['level.1']"));
    EXPECT_EQ(js("glimScreen().open.join(',')"), "\"1\"");
    keepScreenshot("web-map.png");

    ASSERT_TRUE(pressUntil("level.1", "glimScreen().buttons['start.start']"));
    keepScreenshot("web-start-dialog.png");
    ASSERT_TRUE(
        pressUntil("start.start", "glimScreen().screen == 'play' && glimScreen().buttons['target.close']"))
        << js("JSON.stringify(glimScreen())");
    keepScreenshot("web-target-dialog.png");
    ASSERT_TRUE(pressUntil("target.close", "!glimScreen().buttons['target.close']"));

    playLevelByTouch(30);
    ASSERT_TRUE(waitFor("glimDump().outcome == 'won'", 30)) << js("glimDump().outcome");
    ASSERT_TRUE(waitFor("glimScreen().buttons['win.next']", 30));
    keepScreenshot("web-win.png");
    // Every program the board and its dialogs use compiled and linked under WebGL 1's GLSL ES 1.00.
    const std::string lines = log();
    EXPECT_EQ(lines.find("does not compile"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("does not link"), std::string::npos) << lines;
    ASSERT_TRUE(pressUntil("win.next", "glimScreen().screen == 'map' && glimScreen().open.includes(2)"))
        << js("JSON.stringify(glimScreen())");
    ASSERT_TRUE(waitFor("glimScreen().dialogs.length == 0 || glimScreen().buttons['start.start']", 10));
    keepScreenshot("web-map-level-2.png");

    // The progress is the browser's: after a reload the map opens with level 2 open again.
    ASSERT_TRUE(waitFor("!Module.glimPersisting", 10));
    ASSERT_TRUE(openGame("?seed=7"));
    ASSERT_TRUE(pressUntil("cover.guest", "glimScreen().screen == 'loading'"));
    ASSERT_TRUE(waitFor("glimScreen().screen == 'map' && glimScreen().open.includes(2)", 30))
        << js("JSON.stringify(glimScreen())");
}

// The browser's back gesture is the game's Back key: on a board it asks whether to leave.
TEST_F(PhonePlay, TheBackGestureIsTheBackKey) {
    ASSERT_TRUE(openGame("?level=3"));
    ASSERT_TRUE(waitFor("glimScreen().screen == 'play' && glimScreen().buttons['target.close']", 30));
    ASSERT_TRUE(pressUntil("target.close", "!glimScreen().buttons['target.close']"));
    ASSERT_TRUE(waitFor("glimDump().counters.moving == 0 && !glimDump().locked", 20));
    js("history.back()");
    ASSERT_TRUE(waitFor("glimScreen().dialogs.includes('leave')", 10)) << js("JSON.stringify(glimScreen())");
    // The page keeps its own history entry: a second gesture is the game's again.
    ASSERT_TRUE(pressUntil("leave.close", "!glimScreen().dialogs.includes('leave')"));
    js("history.back()");
    EXPECT_TRUE(waitFor("glimScreen().dialogs.includes('leave')", 10)) << js("JSON.stringify(glimScreen())");
}

// The page hidden (another tab in front, as the phone's home button hides it) is the game in the
// background, and shown again its foreground; frames go on then.
TEST_F(PhonePlay, AHiddenPageIsTheGameInTheBackground) {
    ASSERT_TRUE(openGame("?level=3"));
    ASSERT_TRUE(waitFor("glimScreen().screen == 'play' && !glimStatus().background", 30));
    // What the game shows just after it heard of each change.
    js("(window.glimSeen = [], document.addEventListener('visibilitychange', () => "
       "glimSeen.push(document.visibilityState + ':' + glimStatus().background)), true)");
    const std::string game = browser().currentWindow();
    const std::string other = browser().newTab();
    ASSERT_FALSE(other.empty());
    ASSERT_TRUE(browser().switchTo(other));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(browser().switchTo(game));
    ASSERT_TRUE(waitFor("glimSeen.length == 2", 10)) << js("JSON.stringify(glimSeen)");
    EXPECT_EQ(js("glimSeen.join(' ')"), "\"hidden:true visible:false\"");
    const std::string frames = js("glimStatus().frames");
    EXPECT_TRUE(waitFor("glimStatus().frames > " + frames, 10)) << "frames go on in the foreground";
}

}  // namespace
}  // namespace webtest
