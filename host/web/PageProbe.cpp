// PageProbe: what the running screen shows, for the page's own tests in a
// real browser: which screen is up, where its buttons are, where a finger
// picks up a tray piece and lets go so it lands on the board (the bot's
// choice, and a careless player's, whose game ends soon), the board, the
// score and the leaderboard dialog's global board. Positions are in the
// page's CSS pixels, so the test touches the page exactly as a finger
// would; it never touches the game itself.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "core/NextGame.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/library/AutoplayScreen.h"
#include "screens/LeaderboardDialog.h"

namespace {

// Canvas points to CSS pixels, by inverting the director's own mapping.
std::string cssPoint(vm::Vec2 canvas) {
    vm::Director* d = vm::Director::getInstance();
    const vm::Vec2 o = d->windowToCanvas(vm::Vec2(0, 0));
    const vm::Vec2 ex = d->windowToCanvas(vm::Vec2(1, 0)) - o;
    const vm::Vec2 ey = d->windowToCanvas(vm::Vec2(0, 1)) - o;
    const float det = ex.x * ey.y - ex.y * ey.x;
    const vm::Vec2 c = canvas - o;
    float px = det != 0 ? (c.x * ey.y - c.y * ey.x) / det : 0;
    float py = det != 0 ? (ex.x * c.y - ex.y * c.x) / det : 0;
    const double ratio = emscripten_get_device_pixel_ratio();
    return "[" + std::to_string(px / ratio) + "," + std::to_string(py / ratio) + "]";
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

// JSON, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velmora_web_probe() {
    static std::string json;
    vm::Director* d = vm::Director::getInstance();
    json = "{\"frames\":" + std::to_string(d->getTotalFrames());
    vm::Node* screen = autoplay::settledScreen();
    const autoplay::LiveGame game = screen ? autoplay::liveGame() : autoplay::LiveGame{};
    const char* kind = !screen ? "changing" : autoplay::mainMenu() ? "menu" : game ? "game" : "other";
    json += ",\"screen\":\"" + std::string(kind) + "\",\"buttons\":{";
    bool first = true;
    const char* classic = autoplay::modeButtonName(0);
    for (const char* name :
         {classic, "btnplay", "btn_jump", "btnno", "btnreplay", "btnset", "btnleaderboard", "viewglobal", "btnclose"}) {
        if (!name || !screen) continue;
        if (vm::Button* b = autoplay::visibleButton(name)) {
            json += std::string(first ? "" : ",") + quoted(name == classic ? "classic" : name) + ":" +
                    cssPoint(autoplay::buttonCentre(b));
            first = false;
        }
    }
    json += "}";
    // The leaderboard dialog over the screen: its view and the global board's rows as shown.
    const vm::Scene* scene = d->getRunningScene();
    vm::Node* dialog = scene ? scene->getChildByName(LeaderboardDialog::kName) : nullptr;
    if (auto* board = dynamic_cast<LeaderboardDialog*>(dialog)) {
        const char* view = board->shownView() == LeaderboardDialog::View::Global ? "global"
                           : board->shownView() == LeaderboardDialog::View::Last ? "last" : "device";
        json += ",\"leaderboard\":{\"mode\":" + std::to_string(board->shownMode()) + ",\"view\":\"" + view +
                "\",\"line\":" + quoted(board->globalLine()) + ",\"rows\":[";
        for (size_t i = 0; i < board->globalRows().size(); ++i)
            json += (i ? "," : "") + quoted(LeaderboardDialog::globalRowText(int(i) + 1, board->globalRows()[i]));
        json += "]}";
    }
    if (game) {
        json += ",\"mode\":" + std::to_string(game.mode) + ",\"board\":" + quoted(autoplay::boardText(game)) +
                ",\"score\":" + std::to_string(autoplay::scoreOf(game)) +
                ",\"tutorial\":" + (autoplay::tutorialRunning(game) ? "true" : "false") +
                ",\"paused\":" + (autoplay::pauseLayerOf(game) ? "true" : "false") +
                ",\"over\":" + (autoplay::overLayerOf(game) ? "true" : "false");
        // What the game is: its seed (a string: 64 bits), the daily day, the score to beat.
        const nextgame::Current now = nextgame::current();
        if (now.mode == game.mode) {
            json += ",\"seed\":\"" + std::to_string(now.seed) + "\"";
            if (now.daily) {
                char day[16];
                std::snprintf(day, sizeof day, "%04d-%02d-%02d", now.daily->year, now.daily->month, now.daily->day);
                json += ",\"daily\":\"" + std::string(day) + "\"";
            }
            if (now.scoreToBeat) json += ",\"toBeat\":" + std::to_string(*now.scoreToBeat);
        }
        const bool ready = autoplay::turnReady(game);
        json += std::string(",\"turnReady\":") + (ready ? "true" : "false");
        if (ready && !autoplay::overLayerOf(game) && !autoplay::pauseLayerOf(game)) {
            if (auto plan = autoplay::planDrop(game))
                json += ",\"drop\":{\"from\":" + cssPoint(plan->from) + ",\"to\":" + cssPoint(plan->to) + "}";
            if (auto plan = autoplay::carelessDrop(game))
                json += ",\"careless\":{\"from\":" + cssPoint(plan->from) + ",\"to\":" + cssPoint(plan->to) + "}";
        }
    }
    json += "}";
    return json.c_str();
}
