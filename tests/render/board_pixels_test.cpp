// A game played by the launcher's bot in a real window, its last frame
// checked against its event log: each cell the log says was filled before
// the last drop shows its block's colour at its centre, the empty cells do
// not, and the background is more than one flat colour. The shot waits for
// a board at rest (--shot-at-rest): no clearing, burst, popup, energy flight
// or pause dialog in front of the cells, whatever the machine's load.
//
// Cell centres come from the game's own layer, opened headless on the same
// canvas as the window; block colours from the committed block pictures.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "hex/shapes/MosaroPendingTileManager_Hex.h"
#include "modes/MosaroComboLayer.h"
#include "modes/MosaroGameLayer_Bomb.h"
#include "modes/MosaroRotateLayer.h"
#include "square/shapes/PendingTileManager.h"
#include "tests/render/LaunchedGame.h"
#include "tests/support/HeadlessEngine.h"

namespace {

using nlohmann::json;

constexpr int kSide = 10;
// The window matches the canvas one to one, so a block picture's texels
// land on whole pixels and its centre colour survives the drawing.
constexpr int kWindowW = 720, kWindowH = 1280;
// Blending and rounding leave a block's colour within this of its picture.
constexpr int kTolerance = 6;

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool near(const Rgb& o) const {
        return std::abs(r - o.r) <= kTolerance && std::abs(g - o.g) <= kTolerance && std::abs(b - o.b) <= kTolerance;
    }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << '(' << c.r << ',' << c.g << ',' << c.b << ')'; }

Rgb pixel(const vm::DecodedImage& img, int x, int y) {
    const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

// One board's cells as the game draws them.
struct Board {
    std::vector<vm::Vec2> centres;  // canvas points, row * 10 + col
    std::vector<bool> exists;       // the hex board leaves some of its table unused
};

// What the event log and the bot's record say about the end of a run.
struct RunLog {
    bool dropped = false;
    std::vector<int> filled;     // cell values before the last drop
    std::set<int> changing;      // cells the last drop filled or its lines cleared
    bool fingerDown = false;     // a piece may be held over the board
};

std::vector<json> jsonLines(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(json::parse(line, nullptr, false));
    return out;
}

// `square`: a 10 x 10 board whose rows and columns clear when full.
RunLog readRun(const std::string& events, const std::string& record, bool square) {
    RunLog log;
    std::vector<json> lines = jsonLines(events);
    int lastDrop = -1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].is_object() && lines[i].value("ev", "") == "drop") lastDrop = static_cast<int>(i);
    if (lastDrop >= 0) {
        const json& drop = lines[size_t(lastDrop)];
        log.dropped = true;
        log.filled = drop.at("board").get<std::vector<int>>();
        for (const json& cell : drop.at("cells")) log.changing.insert(cell[0].get<int>() * kSide + cell[1].get<int>());
        for (size_t i = size_t(lastDrop) + 1; i < lines.size(); ++i)
            if (lines[i].is_object() && lines[i].value("ev", "") == "clear")
                for (const json& line : lines[i].at("lines"))
                    for (const json& cell : line) log.changing.insert(cell[0].get<int>() * kSide + cell[1].get<int>());
    }
    if (square && log.dropped) {
        // A line the last drop completed clears a moment later, maybe after
        // the run's last event was written: its cells are changing too.
        auto full = [&](int r, int c) {
            const int cell = r * kSide + c;
            return log.filled[size_t(cell)] >= 0 || log.changing.count(cell) > 0;
        };
        for (int i = 0; i < kSide; ++i) {
            bool row = true, column = true;
            for (int j = 0; j < kSide; ++j) {
                row = row && full(i, j);
                column = column && full(j, i);
            }
            for (int j = 0; j < kSide; ++j) {
                if (row) log.changing.insert(i * kSide + j);
                if (column) log.changing.insert(j * kSide + i);
            }
        }
    }
    for (const json& line : jsonLines(record))
        if (line.is_object() && line.contains("touch")) log.fingerDown = line.value("touch", "") != "ended";
    return log;
}

struct ModeCase {
    int mode;
    const char* blockPicture;  // with %d for the colour index
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.mode; }

class BoardPixels : public testsupport::HeadlessEngine, public ::testing::WithParamInterface<ModeCase> {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        MosaroGameManager::clearRecordsInMemory();
        gEnvObj.squareTileManager = &squareShapes;
        gEnvObj.hexTileManager = &hexShapes;
        vm::KeyValueStore::instance().setInt("guide", 1);
        squareShapes.init();
        hexShapes.init();
    }
    void TearDown() override {
        HeadlessEngine::TearDown();
        vm::TextureCache::instance().removeAll();
        gEnvObj.squareTileManager = nullptr;
        gEnvObj.hexTileManager = nullptr;
        MosaroGameManager::clearRecordsInMemory();
    }

    // The mode's screen opened on a 720 x 1280 canvas, as the window shows
    // it. Only its geometry is read, so it goes without pictures (and the
    // warnings about them are kept out of the output).
    template <class Layer>
    Board boardOf(Layer* layer) {
        Board b;
        testsupport::LogCapture quiet;
        runInScene(layer);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) {
                b.centres.push_back(layer->boardNode->convertToWorldSpace(layer->getPointByRowCol(r, c)));
                b.exists.push_back(layer->board[r][c] != nullptr || GetParam().mode != 4);
            }
        return b;
    }
    Board board() {
        switch (GetParam().mode) {
            case 1: return boardOf(MosaroRotateLayer::create());
            case 3: return boardOf(MosaroGameLayer_Bomb::create());
            case 4: return boardOf(MosaroGameLayer_Hex::create());
            default: return boardOf(MosaroComboLayer::create());
        }
    }

    Rgb blockColour(int index) {
        char name[64];
        std::snprintf(name, sizeof name, GetParam().blockPicture, index);
        vm::DecodedImage img = rendertest::loadPicture(testsupport::sourceDir() + "/assets/pack/classiceffect/" + name);
        EXPECT_GT(img.width, 0) << name;
        if (img.width == 0) return {};
        return pixel(img, img.width / 2, img.height / 2);
    }

    PendingTileManager squareShapes;
    MosaroPendingTileManager_Hex hexShapes;
};

TEST_P(BoardPixels, FilledCellsShowTheirBlockColourAtTheirCentres) {
    const ModeCase mode = GetParam();
    const Board cells = board();
    const vm::Size canvas = vm::Director::getInstance()->getVisibleSize();
    ASSERT_EQ(canvas.width, float(kWindowW));
    ASSERT_EQ(canvas.height, float(kWindowH));

    // The bot lifts its next piece some frames after a drop; a run that ends
    // with a finger down is run again a little longer, so no piece in the
    // air hides a cell.
    testsupport::TempDir dir;
    const std::string shot = dir.path() + "/out.png", events = dir.path() + "/ev.jsonl",
                      record = dir.path() + "/rec.jsonl";
    RunLog log;
    rendertest::Outcome run;
    for (int frames = 300; frames <= 420; frames += 20) {
        std::filesystem::remove_all(dir.path() + "/data");
        run = rendertest::launch({"--seed", "1", "--mute", "--size", std::to_string(kWindowW) + "x" + std::to_string(kWindowH),
                                  "--autoplay", "1", "--mode", std::to_string(mode.mode), "--frames", std::to_string(frames),
                                  "--screenshot", shot, "--shot-at-rest", "--events", events, "--record", record, "--data-dir",
                                  dir.path() + "/data"},
                                 dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        log = readRun(rendertest::slurp(events), rendertest::slurp(record), mode.mode != 4);
        if (log.dropped && !log.fingerDown) break;
    }
    ASSERT_TRUE(log.dropped) << "no drop in the event log\n" << run.err;
    ASSERT_FALSE(log.fingerDown) << "every run ended with a piece held";
    ASSERT_EQ(log.filled.size(), size_t(kSide * kSide));

    vm::DecodedImage img = rendertest::loadPicture(shot);
    ASSERT_EQ(img.width, kWindowW) << run.err;
    ASSERT_EQ(img.height, kWindowH);

    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
        colours.insert(uint32_t(img.rgba[i]) << 16 | uint32_t(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u) << "a flat picture: nothing was drawn";

    auto centrePixel = [&](int cell) {
        const vm::Vec2 p = cells.centres[size_t(cell)];
        return pixel(img, int(p.x), kWindowH - 1 - int(p.y));
    };
    std::vector<Rgb> palette;
    for (int i = 0; i < 12; ++i) palette.push_back(i < 7 || mode.mode != 4 ? blockColour(i) : Rgb{});

    int checkedFilled = 0, checkedEmpty = 0;
    std::set<int> coloursOnBoard;
    for (int cell = 0; cell < kSide * kSide; ++cell) {
        const int value = log.filled[size_t(cell)];
        if (value >= 0 && value < 12 && !log.changing.count(cell)) coloursOnBoard.insert(value);
    }
    for (int cell = 0; cell < kSide * kSide; ++cell) {
        if (!cells.exists[size_t(cell)] || log.changing.count(cell)) continue;
        const int value = log.filled[size_t(cell)];
        SCOPED_TRACE(testing::Message() << "cell " << cell / kSide << "," << cell % kSide << " value " << value);
        const Rgb seen = centrePixel(cell);
        if (value >= 0 && value < 12) {
            EXPECT_TRUE(seen.near(palette[size_t(value)])) << seen << " instead of " << palette[size_t(value)];
            ++checkedFilled;
        } else if (value < 0) {
            for (int c : coloursOnBoard) EXPECT_FALSE(seen.near(palette[size_t(c)])) << seen << " looks like block " << c;
            ++checkedEmpty;
        }
    }
    EXPECT_GT(checkedFilled, 0) << "no cell to check was filled";
    EXPECT_GT(checkedEmpty, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, BoardPixels,
                         ::testing::Values(ModeCase{0, "block_%d.png"}, ModeCase{1, "block_%d.png"},
                                           ModeCase{3, "block_%d.png"}, ModeCase{4, "block_hex_%d.png"}),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             switch (info.param.mode) {
                                 case 1: return std::string("Rotate");
                                 case 3: return std::string("Bomb");
                                 case 4: return std::string("Hex");
                                 default: return std::string("Classic");
                             }
                         });

}  // namespace
