// The level files: one JSON file per level, read strictly into plain data with one-line errors.
// Holds no game objects; building bricks and balls from this data happens elsewhere.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A shape never fits the field if it is larger than this; the level file is rejected instead.
constexpr int kMaxShapeColumns = 13;
constexpr int kMaxShapeRows = 14;
constexpr int kMaxShapeHits = 1000;
// Bounds on what a level file may ask of the reader, checked before the work they bound: real
// levels are a few kilobytes with a handful of shapes.
constexpr long long kMaxLevelFileBytes = 1 << 20;
constexpr int kMaxShapesPerLevel = 100;
constexpr int kMaxLevels = 1000;
// The cheapest price a button shows with its one decimal.
constexpr float kMinTrackPrice = 0.1f;
// An error line names the file and the place; past this many bytes it is cut.
constexpr size_t kMaxErrorLine = 400;

// One brick shape as the file gives it: its name, its bricks' hit figure and its grid of cells.
struct ShapeData {
    std::string name;
    int maxHits = 1;
    int columns = 0;  // the longest grid row
    int rows = 0;     // the grid rows, empty ones included
    // (column, row) of every brick; row 0 is the top row, farthest from the player. Reading order.
    std::vector<std::pair<int, int>> cells;

    int BricksCount() const { return static_cast<int>(cells.size()); }
};

// A level's own start for one upgrade track: its first price and its growth per purchase.
struct TrackData {
    float price = 0;       // the first price; at least kMinTrackPrice
    float multiplier = 1;  // the price grows by this per purchase; at least 1
};

// A level's own colours, RGBA from 0 to 1: the bricks' gradient from the top row of a shape to
// its bottom row, the field and the walls.
struct PaletteData {
    float brickTop[4] = {1, 1, 1, 1};
    float brickBottom[4] = {1, 1, 1, 1};
    float field[4] = {0, 0, 0, 1};
    float walls[4] = {0.5f, 0.5f, 0.5f, 1};
};

// One level as its file gives it: name, ball colour, switches, tracks, palette and shapes.
struct LevelData {
    std::string file;  // the file name without its folder, e.g. "01_sweet_start.json"
    std::string name;
    float ballColor[4] = {1.0f, 0.82f, 0.25f, 1.0f};
    bool enableNumbers = true;
    bool enableCracks = true;
    std::optional<TrackData> add, power, income;  // absent when the file leaves the track out
    std::optional<PaletteData> palette;           // absent: the game's own default look
    std::vector<ShapeData> shapes;                // never empty
};

// Reads one level file, which must be a regular file of at most kMaxLevelFileBytes. On failure
// returns nullopt and sets `error` to one line of the form "<path>: <place>: <what is wrong>",
// the place being a JSON path such as "shapes[1].maxHits"; control characters are escaped and
// the line is at most kMaxErrorLine bytes.
std::optional<LevelData> LoadLevelFile(const std::string& path, std::string& error);
// The same for text already in memory; `path` names it in the error.
std::optional<LevelData> ParseLevelText(const std::string& path, const std::string& text,
                                        std::string& error);

// Reads every "*.json" file in `dir` (names starting with '.' are skipped), sorted by file name.
// Fails with the first broken file's error, or when the folder is missing, holds no level or
// more than kMaxLevels.
std::optional<std::vector<LevelData>> LoadLevelList(const std::string& dir, std::string& error);
