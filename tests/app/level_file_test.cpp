// The level files: the shipped levels load and keep the content rules; broken files and folders
// fail with one line naming the file, the place and the fault.
#include "app/level_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kShippedLevels = std::string(SHATTERLOOP_ASSET_DIR) + "/levels";

// The player starts with 34 money and no ball, so level 1 must sell the first ball for at most
// this, or the game cannot start.
constexpr float kFirstBallBudget = 30;

// Gives each test an empty folder of its own, named after the process id and the test, so tests
// running side by side do not see each other's files. A test may empty and refill the folder
// midway, as long as dir still names it.
class LevelFileTest : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("level_file_test_" + std::to_string(::getpid()) + "_" + info->name());
        // A run that died before TearDown may have left a folder of this name behind. Level lists
        // depend on exactly which files are present, so leftovers would change the results.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and a loader can read it at once. An existing file of the same name is
        // replaced.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    // Loads `text` as a level file and expects it to fail with exactly one line that starts with
    // the file's path and holds `fragment`.
    void ExpectBroken(const std::string& text, const std::string& fragment) {
        SCOPED_TRACE(fragment);
        // The name is fixed because many of the fragments below begin with "02_x.json: ". Such a
        // fragment also proves that the fault is reported at the top of the file, with no other
        // place named in between.
        std::string path = Write("02_x.json", text);
        std::string error;
        EXPECT_FALSE(LoadLevelFile(path, error).has_value());
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
};

// The smallest useful valid level: two shapes and only the required keys. It is built anew on each
// call, so a test can damage its copy without touching the next one. Many edits go to shapes[1],
// which shows that the error carries the real index and not just 0.
json GoodLevel() {
    return json::parse(R"({"name": "Test", "shapes": [
        {"name": "A", "maxHits": 2, "grid": ["##"]},
        {"name": "B", "maxHits": 3, "grid": ["#.#", ".#."]}]})");
}

TEST_F(LevelFileTest, ShippedLevelsLoadAndKeepTheContentRules) {
    std::string error;
    auto levels = LoadLevelList(kShippedLevels, error);
    ASSERT_TRUE(levels.has_value()) << error;
    // This has to be an ASSERT: levels->front() below needs a list that is not empty.
    ASSERT_GE(levels->size(), 12u);

    int previousEasiest = 0;
    std::set<std::string> names;
    for (const LevelData& level : *levels) {
        SCOPED_TRACE(level.file);
        EXPECT_GE(level.shapes.size(), 5u);
        EXPECT_LE(level.shapes.size(), 6u);
        EXPECT_TRUE(names.insert(level.name).second) << "each level has its own name";
        EXPECT_TRUE(level.palette.has_value()) << "each level has its own colours";
        // Counted again from the raw file, so a grid the loader misreads shows up here.
        std::ifstream in(kShippedLevels + "/" + level.file);
        json raw = json::parse(in);
        // Starts at the upper limit for hits, so the first shape's maxHits replaces it unless it
        // is equal. The loop then leaves the lowest maxHits of the level here.
        int easiest = kMaxShapeHits;
        for (size_t i = 0; i < level.shapes.size(); ++i) {
            const ShapeData& shape = level.shapes[i];
            int hashes = 0;
            // Pairs the loaded shape with the raw one by index, so this also relies on the loader
            // keeping the shapes in file order.
            for (const json& row : raw["shapes"][i]["grid"]) {
                const std::string& text = row.get_ref<const std::string&>();
                hashes += static_cast<int>(std::count(text.begin(), text.end(), '#'));
            }
            EXPECT_EQ(shape.BricksCount(), hashes) << shape.name;
            easiest = std::min(easiest, shape.maxHits);
        }
        // A level is measured by its weakest shape. Levels whose lowest maxHits are 2, 2, 3 pass,
        // while 2, 3, 2 fails at the third. The order is that of the loaded list, so renaming a
        // level file can break this rule.
        EXPECT_GE(easiest, previousEasiest) << "levels should not get easier";
        previousEasiest = easiest;
    }

    const LevelData& first = levels->front();
    ASSERT_TRUE(first.add.has_value());
    EXPECT_LE(first.add->price, kFirstBallBudget) << "the first ball must be affordable";
    for (const ShapeData& shape : first.shapes) {
        EXPECT_GE(shape.maxHits, 2) << shape.name;
        EXPECT_LE(shape.maxHits, 4) << shape.name;
    }
}

TEST_F(LevelFileTest, ReadsGridsAndFillsDefaults) {
    // The rows differ in length on purpose: a space and a dot both leave a gap, an empty row still
    // counts as a row, and short rows need no padding.
    std::string path = Write("01_small.json", R"({"name": "Small", "shapes": [
        {"name": "Ragged", "maxHits": 3, "grid": [" #", "##.#", "", "#"]}]})");
    std::string error;
    auto level = LoadLevelFile(path, error);
    ASSERT_TRUE(level.has_value()) << error;
    EXPECT_EQ(level->file, "01_small.json");
    EXPECT_EQ(level->name, "Small");
    EXPECT_FLOAT_EQ(level->ballColor[0], 1.0f);
    EXPECT_FLOAT_EQ(level->ballColor[1], 0.82f);
    EXPECT_FLOAT_EQ(level->ballColor[2], 0.25f);
    EXPECT_FLOAT_EQ(level->ballColor[3], 1.0f);
    EXPECT_TRUE(level->enableNumbers);
    EXPECT_TRUE(level->enableCracks);
    // With no "tracks" key all three stay unset, so a caller can tell "not given" from any price.
    EXPECT_FALSE(level->add || level->power || level->income);

    ASSERT_EQ(level->shapes.size(), 1u);
    const ShapeData& shape = level->shapes[0];
    EXPECT_EQ(shape.name, "Ragged");
    EXPECT_EQ(shape.maxHits, 3);
    EXPECT_EQ(shape.columns, 4);
    EXPECT_EQ(shape.rows, 4);
    // Pairs are column then row, both from 0, listed row by row. " #" gives (1,0), "##.#" gives
    // (0,1), (1,1) and (3,1), the empty row 2 gives nothing, and "#" gives (0,3). The width of 4
    // comes from the longest row.
    std::vector<std::pair<int, int>> cells = {{1, 0}, {0, 1}, {1, 1}, {3, 1}, {0, 3}};
    EXPECT_EQ(shape.cells, cells);
    EXPECT_EQ(shape.BricksCount(), 5);
}

TEST_F(LevelFileTest, ReadsEveryOptionalField) {
    json j = GoodLevel();
    j["ballColor"] = {0.0, 0.5, 1.0, 0.25};
    j["enableNumbers"] = false;
    j["enableCracks"] = false;
    // Power is left out, so the checks below show that each track is optional by itself. A
    // multiplier of 1 is the lowest accepted; 0.9 is refused in the broken cases.
    j["tracks"] = {{"Add", {{"price", 25}, {"multiplier", 1.12}}},
                   {"Income", {{"price", 40.5}, {"multiplier", 1}}}};
    j["shapes"][0]["maxHits"] = 1000.0;  // a whole number written with a decimal point is fine
    // Upper and lower case hex digits are both used, and both must be read. "ball" is the one
    // palette key that may be missing.
    j["palette"] = {{"brickTop", "#FF8000"},
                    {"brickBottom", "#0080ff"},
                    {"field", "#000000"},
                    {"walls", "#ffffff"}};
    std::string error;
    auto level = LoadLevelFile(Write("01_full.json", j.dump()), error);
    ASSERT_TRUE(level.has_value()) << error;
    ASSERT_TRUE(level->palette);
    EXPECT_FLOAT_EQ(level->palette->brickTop[0], 1.f);
    // The green part of #FF8000 is hex 80, which is 128, so the channel is 128 / 255, about 0.502.
    EXPECT_FLOAT_EQ(level->palette->brickTop[1], 128 / 255.f);
    EXPECT_FLOAT_EQ(level->palette->brickBottom[2], 1.f);
    EXPECT_FLOAT_EQ(level->palette->walls[1], 1.f);
    // Six hex digits carry no alpha, so a palette colour comes out fully opaque.
    EXPECT_FLOAT_EQ(level->palette->field[3], 1.f);
    // Without its own ball colour the palette leaves the file's ballColor alone.
    EXPECT_FLOAT_EQ(level->ballColor[1], 0.5f);
    EXPECT_FLOAT_EQ(level->ballColor[3], 0.25f);
    EXPECT_FALSE(level->enableNumbers);
    EXPECT_FALSE(level->enableCracks);
    ASSERT_TRUE(level->add && level->income);
    EXPECT_FALSE(level->power);
    EXPECT_FLOAT_EQ(level->add->price, 25);
    EXPECT_FLOAT_EQ(level->add->multiplier, 1.12f);
    EXPECT_FLOAT_EQ(level->income->price, 40.5f);
    EXPECT_EQ(level->shapes[0].maxHits, 1000);
    EXPECT_EQ(level->shapes.size(), 2u);
}

// Each case breaks one thing in a valid level and names the text the error must hold. Places are
// written as a path of keys with indexes from 0, such as shapes[1].grid[0], while columns inside a
// row count from 1.
TEST_F(LevelFileTest, BrokenLevelsNameTheFileAndThePlace) {
    struct Case {
        std::function<void(json&)> edit;
        std::string fragment;
    };
    // The lambdas marked [&] hold a reference to this value, so it must outlive the loop that
    // calls them.
    const json track = {{"price", 5}, {"multiplier", 1.1}};
    const std::vector<Case> cases = {
        {[](json& j) { j.erase("name"); }, "02_x.json: missing key \"name\""},
        {[](json& j) { j["name"] = 5; }, "name: must be a non-empty string (found 5)"},
        {[](json& j) { j["name"] = "  "; }, "name: must be a non-empty string"},
        {[](json& j) { j["colour"] = 1; }, "02_x.json: unknown key \"colour\""},
        {[](json& j) {
             // "#fff" is itself not a valid colour, yet the missing key is what must be reported:
             // the palette's required keys are checked before its values.
             j["palette"] = {{"brickTop", "#fff"}};
         },
         "palette: missing key \"brickBottom\""},
        {[](json& j) {
             j["palette"] = {{"brickTop", "#ffffff"},
                             {"brickBottom", "#ffffff"},
                             {"field", "#12345g"},
                             {"walls", "#ffffff"}};
         },
         "palette.field: must be a colour written \"#rrggbb\" (found \"#12345g\")"},
        {[](json& j) {
             // The optional ball colour may be absent, but once given it must be as well formed as
             // the others.
             j["palette"] = {{"brickTop", "#ffffff"},
                             {"brickBottom", "#ffffff"},
                             {"field", "#000000"},
                             {"walls", "#000000"},
                             {"ball", 3}};
         },
         "palette.ball: must be a colour written \"#rrggbb\" (found 3)"},
        {[](json& j) { j["palette"] = "pink"; }, "palette: must be an object"},
        {[](json& j) { j.erase("shapes"); }, "02_x.json: missing key \"shapes\""},
        {[](json& j) { j["shapes"] = "Heart"; },
         "shapes: must be an array of shapes (found \"Heart\")"},
        {[](json& j) { j["shapes"] = json::array(); }, "shapes: the level has no shapes"},
        {[](json& j) { j["shapes"][1] = 7; }, "shapes[1]: must be an object (found 7)"},
        {[](json& j) { j["shapes"][1]["colour"] = "red"; }, "shapes[1]: unknown key \"colour\""},
        {[](json& j) { j["shapes"][0].erase("maxHits"); }, "shapes[0]: missing key \"maxHits\""},
        {[](json& j) { j["shapes"][1].erase("grid"); }, "shapes[1]: missing key \"grid\""},
        {[](json& j) { j["shapes"][1]["name"] = ""; }, "shapes[1].name: must be a non-empty"},
        {[](json& j) { j["shapes"][0]["maxHits"] = 0; },
         "shapes[0].maxHits: must be a whole number of at least 1 (found 0)"},
        {[](json& j) { j["shapes"][0]["maxHits"] = "3"; },
         "shapes[0].maxHits: must be a whole number of at least 1 (found \"3\")"},
        {[](json& j) { j["shapes"][0]["maxHits"] = 2.5; },
         "shapes[0].maxHits: must be a whole number of at least 1 (found 2.5)"},
        {[](json& j) { j["shapes"][0]["maxHits"] = 1001; },
         "shapes[0].maxHits: must be at most 1000 (found 1001)"},
        {[](json& j) { j["shapes"][1]["grid"] = "##"; },
         "shapes[1].grid: must be an array of strings, one per row (found \"##\")"},
        {[](json& j) {
             j["shapes"][1]["grid"] = {"#", 5};
         },
         "shapes[1].grid[1]: must be a string (found 5)"},
        {[](json& j) {
             // The bad character is the second in its row, so the message says column 2, though
             // the row itself is grid[1] counted from 0.
             j["shapes"][1]["grid"] = {"#.", "#x"};
         },
         "shapes[1].grid[1]: unknown character 'x' at column 2"},
        {[](json& j) { j["shapes"][1]["grid"] = {"#\t#"}; },
         "shapes[1].grid[0]: unknown control character 9 at column 2"},
        {[](json& j) {
             // Rows are present but none has a '#'. This must give the same error as an empty
             // array, since a shape without bricks could never be hit.
             j["shapes"][1]["grid"] = {"...", " ", ""};
         },
         "shapes[1].grid: the shape has no bricks"},
        {[](json& j) { j["shapes"][1]["grid"] = json::array(); },
         "shapes[1].grid: the shape has no bricks"},
        {[](json& j) { j["shapes"][1]["grid"] = std::vector<std::string>(15, "#"); },
         "shapes[1].grid: has 15 rows, at most 14 fit the field"},
        {[](json& j) {
             // Only the second row is too wide, so every row has to be measured, not just the
             // first. 14 is the first width over the limit of 13.
             j["shapes"][1]["grid"] = {"#", std::string(14, '#')};
         },
         "shapes[1].grid[1]: has 14 columns, at most 13 fit the field"},
        {[](json& j) {
             // A wrong count is a fault of the whole array, so no index is named. With four
             // entries and one bad value, as in the next cases, the index is given.
             j["ballColor"] = {1, 1, 1};
         },
         "ballColor: must be 4 numbers from 0 to 1 (red, green, blue, alpha) (found an array)"},
        {[](json& j) { j["ballColor"] = "yellow"; }, "ballColor: must be 4 numbers"},
        {[](json& j) {
             j["ballColor"] = {1, 1, 1, 1.5};
         },
         "ballColor[3]: must be a number from 0 to 1 (found 1.5)"},
        {[](json& j) {
             j["ballColor"] = {1, "1", 1, 1};
         },
         "ballColor[1]: must be a number from 0 to 1 (found \"1\")"},
        {[](json& j) { j["enableNumbers"] = 1; }, "enableNumbers: must be true or false (found 1)"},
        {[](json& j) { j["enableCracks"] = "yes"; }, "enableCracks: must be true or false"},
        {[](json& j) { j["tracks"] = json::array(); },
         "tracks: must be an object (found an array)"},
        {[&](json& j) {
             j["tracks"] = {{"Speed", track}};
         },
         "tracks: unknown key \"Speed\""},
        {[](json& j) {
             j["tracks"] = {{"Add", {{"price", 0}, {"multiplier", 1.1}}}};
         },
         "tracks.Add.price: must be a number of at least 0.1 (found 0)"},
        {[](json& j) {
             // 1e-50 is above zero as a double but becomes 0 as a float, so a plain "greater than
             // zero" test on the double would let a free ball through.
             j["tracks"] = {{"Add", {{"price", 1e-50}, {"multiplier", 1.1}}}};
         },
         "tracks.Add.price: must be a number of at least 0.1 (found 1e-50)"},
        {[](json& j) {
             // Just under the limit, which shows that the price is not rounded up to 0.1 before
             // the check.
             j["tracks"] = {{"Add", {{"price", 0.0999}, {"multiplier", 1.1}}}};
         },
         "tracks.Add.price: must be a number of at least 0.1"},
        {[](json& j) { j["shapes"] = std::vector<json>(101, j["shapes"][0]); },
         "shapes: has 101 shapes, at most 100"},
        {[](json& j) { j["shapes"][1]["grid"] = {std::string(1000000, '#')}; },
         "shapes[1].grid[0]: has 1000000 columns, at most 13"},
        {[](json& j) { j[std::string("\x1b[31mred")] = 1; }, "unknown key \"\\u001b[31mred\""},
        {[](json& j) {
             // Far above the largest float, about 3.4e38, so it would turn into infinity. It is
             // refused with the same message as a price that is too low.
             j["tracks"] = {{"Add", {{"price", 1e300}, {"multiplier", 1.1}}}};
         },
         "tracks.Add.price: must be a number of at least 0.1"},
        {[&](json& j) {
             // Add is valid here, so the error has to name the track that failed and not simply
             // the first one.
             j["tracks"] = {{"Add", track}, {"Power", {{"price", 9}, {"multiplier", 0.9}}}};
         },
         "tracks.Power.multiplier: must be a number of at least 1 (found 0.9)"},
        {[](json& j) {
             j["tracks"] = {{"Income", {{"price", 5}}}};
         },
         "tracks.Income: missing key \"multiplier\""},
        {[](json& j) {
             j["tracks"] = {{"Add", {{"price", 5}, {"multiplier", 1}, {"cost", 3}}}};
         },
         "tracks.Add: unknown key \"cost\""},
    };
    for (const Case& c : cases) {
        json j = GoodLevel();
        c.edit(j);
        ExpectBroken(j.dump(), c.fragment);
    }
}

TEST_F(LevelFileTest, ReadingIsBoundedBeforeTheWorkItBounds) {
    std::string error;
    // A long key makes a long error; the line is cut.
    json j = GoodLevel();
    // Makes a file of a little over 5,000,000 bytes. The error must speak of the file's size and
    // not of the unknown key, which shows that the size is checked before the content.
    j[std::string(10'000'000 / 2, 'k')] = 1;
    std::string path = Write("02_long.json", j.dump());
    EXPECT_FALSE(LoadLevelFile(path, error));
    EXPECT_LE(error.size(), kMaxErrorLine + 3) << error.substr(0, 200);
    // The cut may only take the end of the line: the path at its start must survive, or the player
    // could not tell which file is at fault.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u);
    EXPECT_NE(error.find("the file has 5000"), std::string::npos) << error.substr(0, 200);

    path = Write("02_unknown.json", GoodLevel().dump());
    j = GoodLevel();
    // This key is small enough to pass the size check, so the loader parses the file and reaches
    // the unknown key. The message would hold all 100,000 characters without the cut.
    j[std::string(100'000, 'k')] = 1;
    path = Write("02_unknown.json", j.dump());
    EXPECT_FALSE(LoadLevelFile(path, error));
    EXPECT_LE(error.size(), kMaxErrorLine + 3);
    EXPECT_NE(error.find("unknown key \"kkkk"), std::string::npos) << error.substr(0, 200);
    // Escaping makes a byte four: the cut still holds.
    j = GoodLevel();
    j[std::string(1000, '\x7f')] = 1;
    EXPECT_FALSE(LoadLevelFile(Write("02_escaped.json", j.dump()), error));
    EXPECT_LE(error.size(), kMaxErrorLine + 3);

    // A FIFO would block the read for good; it is refused before any read.
    const std::string fifo = (dir / "03_fifo.json").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_FALSE(LoadLevelFile(fifo, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(LoadLevelList(dir.string(), error));

    // Starts over with an empty folder, because the count checked below must be exact and the
    // earlier files end in .json too.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The <= writes one file more than the limit, 1001 in all. Each holds text that is not JSON,
    // so getting the count error instead of a parse error shows that files are counted before any
    // is read.
    for (int i = 0; i <= kMaxLevels; ++i)
        std::ofstream(dir / ("level" + std::to_string(i) + ".json")) << "x";
    EXPECT_FALSE(LoadLevelList(dir.string(), error));
    EXPECT_NE(error.find("1001 level files, at most 1000"), std::string::npos) << error;
}

TEST_F(LevelFileTest, BrokenTextIsReportedWithItsPosition) {
    // These cases are raw text because a json object could not express them: it cannot hold broken
    // syntax, and it keeps only one value for each key, so a duplicate would be gone before the
    // file was written.
    struct Case {
        std::string text;
        std::string fragment;
    };
    // In the case with two "name" keys the shapes array is empty too, which is a fault of its own.
    // The duplicate must be reported first.
    const std::vector<Case> cases = {
        {"", "02_x.json: not JSON (line 1, column 1: "},
        {"{\"name\": \"X\",\n \"shapes\": [\n   {\"name\" 1}]}",
         "02_x.json: not JSON (line 3, column"},
        // A raw line break inside a string must not break the error line either.
        {"{\"name\": \"X\nY\"}", "02_x.json: not JSON (line "},
        {"[1, 2]", "02_x.json: the level must be a JSON object (found an array)"},
        {R"({"name": "X", "name": "Y", "shapes": []})", "02_x.json: duplicate key \"name\""},
        {R"({"name": "X", "shapes": [{"name": "A", "maxHits": 1, "grid": ["#"]},
             {"name": "B", "maxHits": 1, "grid": ["#"], "maxHits": 2}]})",
         "02_x.json: shapes[1]: duplicate key \"maxHits\""},
        {R"({"name": "X", "tracks": {"Add": {"price": 1, "multiplier": 1, "price": 2}},
             "shapes": [{"name": "A", "maxHits": 1, "grid": ["#"]}]})",
         "02_x.json: tracks.Add: duplicate key \"price\""},
    };
    for (const Case& c : cases)
        ExpectBroken(c.text, c.fragment);
}

TEST_F(LevelFileTest, UnreadableFilesAreNamed) {
    std::string error;
    std::string missing = (dir / "nope.json").string();
    EXPECT_FALSE(LoadLevelFile(missing, error));
    EXPECT_EQ(error.rfind(missing + ": cannot open the file", 0), 0u) << error;

    fs::create_directory(dir / "folder.json");
    EXPECT_FALSE(LoadLevelFile((dir / "folder.json").string(), error));
    EXPECT_NE(error.find("folder.json: cannot open the file (it is a folder)"), std::string::npos)
        << error;
}

TEST_F(LevelFileTest, ListNeedsAFolderWithLevels) {
    std::string error;
    std::string missing = (dir / "missing").string();
    EXPECT_FALSE(LoadLevelList(missing, error));
    // The whole text is compared here and further down, with the same string passed to each call.
    // A failing load must therefore replace the old error and not add to it.
    EXPECT_EQ(error, missing + ": no such folder");

    EXPECT_FALSE(LoadLevelList(Write("plain.txt", "x"), error));
    EXPECT_NE(error.find("plain.txt: not a folder"), std::string::npos) << error;

    fs::remove(dir / "plain.txt");
    EXPECT_FALSE(LoadLevelList(dir.string(), error));
    EXPECT_EQ(error, dir.string() + ": no level files (*.json) in the folder");

    // Notes and hidden editor backups are not levels, even a broken backup.
    Write("notes.txt", "x");
    Write(".01_level.json", "{");
    EXPECT_FALSE(LoadLevelList(dir.string(), error));
    EXPECT_EQ(error, dir.string() + ": no level files (*.json) in the folder");
}

TEST_F(LevelFileTest, ListIsSortedByFileNameAndFailsAtTheFirstBrokenFile) {
    // Written in reverse order, so a list that simply kept the order of creation would fail. Each
    // level's name is its file name, which lets the test check that content and file stay
    // together.
    for (const char* name : {"10_c.json", "02_b.json", "01_a.json"}) {
        json j = GoodLevel();
        j["name"] = name;
        Write(name, j.dump());
    }
    Write("notes.txt", "not a level");
    std::string error;
    auto levels = LoadLevelList(dir.string(), error);
    ASSERT_TRUE(levels.has_value()) << error;
    std::vector<std::string> files;
    for (const LevelData& level : *levels)
        files.push_back(level.file);
    // The order is by the text of the file name. The leading zeros matter: without them
    // "10_c.json" would come before "2_b.json".
    EXPECT_EQ(files, (std::vector<std::string>{"01_a.json", "02_b.json", "10_c.json"}));
    EXPECT_EQ(levels->front().name, "01_a.json");

    Write("07_bad.json", "{");
    // Written after 07_bad.json but sorted before it, so this one must be named. The two valid
    // levels ahead of it do not help: one broken file makes the whole list fail.
    Write("05_bad.json", R"({"name": "Bad", "shapes": []})");
    EXPECT_FALSE(LoadLevelList(dir.string(), error));
    EXPECT_EQ(error, (dir / "05_bad.json").string() + ": shapes: the level has no shapes");
}

}  // namespace
