// Reads level files strictly: every key, type and limit is checked and the first fault is named
// by file and JSON path in one line. Only reads; it never writes or repairs a level file.
#include "app/level_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "platform/store/quoted_text.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Thrown by the checks below and turned into the one-line error at the top; the checks nest
// deeply, so unwinding is simpler than threading a status through each of them.
struct LevelFault {
    std::string place;  // empty for the file as a whole
    std::string what;
};

// Does not return, so the readers below can use a value straight after its check without a status
// to pass back. ParseLevelText catches the fault and adds the file's path.
[[noreturn]] void Fail(const std::string& place, const std::string& what) {
    throw LevelFault{place, what};
}

// Error lines end up in a log and on a terminal, so nothing from the file may break the line or
// steer the terminal, and a file full of long keys cannot make the line long.
std::string OneLine(const std::string& text) {
    return sl::OneLineText(text, kMaxErrorLine);
}

std::string Quote(const std::string& text) {
    // The replace handler matters because dump otherwise throws on invalid UTF-8, and a string cut
    // short by Found may end in the middle of a character.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// What the file holds where a value was expected, short enough for one line.
std::string Found(const json& value) {
    std::string shown;
    switch (value.type()) {
        case json::value_t::object:
            shown = "an object";
            break;
        case json::value_t::array:
            shown = "an array";
            break;
        case json::value_t::string: {
            const std::string& s = value.get_ref<const std::string&>();
            // A string of 41 bytes or more is cut to 37 plus "...", so at most 40 go into Quote.
            shown = s.size() > 40 ? Quote(s.substr(0, 37) + "...") : Quote(s);
            break;
        }
        default:
            shown = value.dump();
            break;
    }
    return " (found " + shown + ")";
}

std::string Member(const std::string& place, const std::string& key) {
    // Top-level keys have an empty place and stand alone; deeper ones are joined by a point.
    // Together with Element this gives paths such as shapes[2].maxHits.
    return place.empty() ? key : place + "." + key;
}

std::string Element(const std::string& place, size_t index) {
    return place + "[" + std::to_string(index) + "]";
}

// Rejects keys outside `known` and reports the first missing one of `required`. Unknown keys go
// first: a misspelt required key then shows up as the typo rather than as a missing key.
void CheckKeys(const json& object, const std::string& place,
               std::initializer_list<std::string_view> known,
               std::initializer_list<std::string_view> required) {
    // The caller must have made sure that this is an object. The library keeps an object's keys
    // sorted, so with several unknown keys the alphabetically first one is named, not the first in
    // the file.
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            Fail(place, "unknown key " + Quote(key));
        }
    }
    for (std::string_view key : required) {
        // Passing this loop is what lets callers index required keys directly: operator[] on a
        // const json must not be given a missing key.
        if (!object.contains(key)) Fail(place, "missing key " + Quote(std::string(key)));
    }
}

void RequireObject(const json& value, const std::string& place) {
    if (!value.is_object()) Fail(place, "must be an object" + Found(value));
}

std::string ReadName(const json& value, const std::string& place) {
    // The type test must stand first, since get_ref on another type throws a json exception, which
    // the handler around ReadLevel does not catch. The search finds nothing in an empty string or
    // one made only of spaces, so both are refused; an accepted name keeps its outer spaces.
    if (!value.is_string() ||
        value.get_ref<const std::string&>().find_first_not_of(' ') == std::string::npos) {
        Fail(place, "must be a non-empty string" + Found(value));
    }
    return value.get<std::string>();
}

bool ReadFlag(const json& value, const std::string& place) {
    if (!value.is_boolean()) Fail(place, "must be true or false" + Found(value));
    return value.get<bool>();
}

// A finite number that also fits a float; `rule` says the rest in words for the error.
template <typename Accept>
float ReadFloat(const json& value, const std::string& place, const std::string& rule,
                Accept accept) {
    if (!value.is_number()) Fail(place, rule + Found(value));
    double v = value.get<double>();
    // The range is tested before the cast because converting a double beyond float's range is
    // undefined: 1e39 is a fine double but is refused here.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) Fail(place, rule + Found(value));
    // The rule holds for the float the game keeps: 1e-50 is above 0, its float is not.
    float f = static_cast<float>(v);
    if (!accept(f)) Fail(place, rule + Found(value));
    return f;
}

int ReadHits(const json& value, const std::string& place) {
    const std::string rule = "must be a whole number of at least 1";
    if (!value.is_number()) Fail(place, rule + Found(value));
    double v = value.get<double>();
    // Reading through double lets a whole number be written with a point: 3.0 counts as 3, while
    // 2.5 and 0 are refused.
    if (!(v >= 1) || v != std::floor(v)) Fail(place, rule + Found(value));
    // The upper limit is tested while the value is still a double, so the cast below is not handed
    // a number too large for an int.
    if (v > kMaxShapeHits) {
        Fail(place, "must be at most " + std::to_string(kMaxShapeHits) + Found(value));
    }
    return static_cast<int>(v);
}

std::string DescribeChar(char c) {
    auto u = static_cast<unsigned char>(c);
    // Grid rows are walked byte by byte, so a byte from 0x80 up is just a piece of a longer
    // character and would print as rubbish; control characters are given by number for the same
    // reason.
    if (u >= 0x80) return "non-ASCII character";
    if (u < 0x20 || u == 0x7f) return "control character " + std::to_string(u);
    return std::string("character '") + c + "'";
}

void ReadGrid(const json& grid, const std::string& place, ShapeData& shape) {
    if (!grid.is_array()) Fail(place, "must be an array of strings, one per row" + Found(grid));
    // `shape` must arrive with no cells, as ReadShape passes it, because bricks are appended
    // below. The size is checked before the cast to int.
    if (grid.size() > static_cast<size_t>(kMaxShapeRows)) {
        Fail(place, "has " + std::to_string(grid.size()) + " rows, at most " +
                        std::to_string(kMaxShapeRows) + " fit the field");
    }
    shape.rows = static_cast<int>(grid.size());
    shape.columns = 0;
    for (size_t r = 0; r < grid.size(); ++r) {
        const std::string rowPlace = Element(place, r);
        if (!grid[r].is_string()) Fail(rowPlace, "must be a string" + Found(grid[r]));
        const std::string& row = grid[r].get_ref<const std::string&>();
        if (row.size() > static_cast<size_t>(kMaxShapeColumns)) {
            Fail(rowPlace, "has " + std::to_string(row.size()) + " columns, at most " +
                               std::to_string(kMaxShapeColumns) + " fit the field");
        }
        for (size_t c = 0; c < row.size(); ++c) {
            if (row[c] == '#') {
                // Cells are stored column first, then row, both from 0 with the first string as
                // row 0. The grid [".#", "###"] yields (1,0), (0,1), (1,1) and (2,1), with 2 rows
                // and 3 columns.
                shape.cells.emplace_back(static_cast<int>(c), static_cast<int>(r));
            } else if (row[c] != '.' && row[c] != ' ') {
                // The column is counted from 1 for the reader. Earlier bytes in the row were all
                // '#', '.' or space, so the byte offset is also the character position.
                Fail(rowPlace, "unknown " + DescribeChar(row[c]) + " at column " +
                                   std::to_string(c + 1) +
                                   " (a brick is '#', an empty cell is '.' or a space)");
            }
        }
        // Rows may differ in length; the widest one sets the column count. Trailing '.' and spaces
        // count too, so "#.." is three columns wide.
        shape.columns = std::max(shape.columns, static_cast<int>(row.size()));
    }
    // Catches an empty array as well as a grid made only of empty cells.
    if (shape.cells.empty()) Fail(place, "the shape has no bricks");
}

ShapeData ReadShape(const json& value, const std::string& place) {
    RequireObject(value, place);
    // All three keys are required, which the plain indexing below relies on.
    CheckKeys(value, place, {"name", "maxHits", "grid"}, {"name", "maxHits", "grid"});
    ShapeData shape;
    shape.name = ReadName(value["name"], Member(place, "name"));
    shape.maxHits = ReadHits(value["maxHits"], Member(place, "maxHits"));
    ReadGrid(value["grid"], Member(place, "grid"), shape);
    return shape;
}

TrackData ReadTrack(const json& value, const std::string& place) {
    RequireObject(value, place);
    CheckKeys(value, place, {"price", "multiplier"}, {"price", "multiplier"});
    TrackData track;
    track.price =
        ReadFloat(value["price"], Member(place, "price"), "must be a number of at least 0.1",
                  [](float v) { return v >= kMinTrackPrice; });
    track.multiplier = ReadFloat(value["multiplier"], Member(place, "multiplier"),
                                 "must be a number of at least 1", [](float v) { return v >= 1; });
    return track;
}

void ReadTracks(const json& value, const std::string& place, LevelData& level) {
    RequireObject(value, place);
    // No track is required. One that is left out keeps what LevelData started with, but a track
    // that is present must give both price and multiplier.
    CheckKeys(value, place, {"Add", "Power", "Income"}, {});
    if (value.contains("Add")) level.add = ReadTrack(value["Add"], Member(place, "Add"));
    if (value.contains("Power")) level.power = ReadTrack(value["Power"], Member(place, "Power"));
    if (value.contains("Income")) {
        level.income = ReadTrack(value["Income"], Member(place, "Income"));
    }
}

void ReadBallColor(const json& value, const std::string& place, LevelData& level) {
    // The length is tested together with the type, so the loop can index four elements without
    // going past the end.
    if (!value.is_array() || value.size() != 4) {
        Fail(place, "must be 4 numbers from 0 to 1 (red, green, blue, alpha)" + Found(value));
    }
    for (size_t i = 0; i < 4; ++i) {
        level.ballColor[i] = ReadFloat(value[i], Element(place, i), "must be a number from 0 to 1",
                                       [](float v) { return v >= 0 && v <= 1; });
    }
}

// "#rrggbb", the way colours are written by hand and picked from tools.
void ReadHexColor(const json& value, const std::string& place, float out[4]) {
    const std::string rule = "must be a colour written \"#rrggbb\"";
    if (!value.is_string()) Fail(place, rule + Found(value));
    const std::string text = value.get<std::string>();
    // Checking every character first means stoi cannot throw below, nor quietly stop at a bad
    // digit and return only the part before it.
    if (text.size() != 7 || text[0] != '#' ||
        !std::all_of(text.begin() + 1, text.end(),
                     [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        Fail(place, rule + Found(value));
    }
    for (size_t i = 0; i < 3; ++i) {
        // Takes two hex digits per channel, at offsets 1, 3 and 5. "#ff8000" becomes 255/255 = 1,
        // 128/255 = about 0.502 and 0.
        out[i] = static_cast<float>(std::stoi(text.substr(1 + 2 * i, 2), nullptr, 16)) / 255.f;
    }
    // The notation carries no alpha, so the colour is opaque.
    out[3] = 1;
}

void ReadPalette(const json& value, const std::string& place, LevelData& level) {
    RequireObject(value, place);
    CheckKeys(value, place, {"brickTop", "brickBottom", "field", "walls", "ball"},
              {"brickTop", "brickBottom", "field", "walls"});
    PaletteData p;
    ReadHexColor(value["brickTop"], Member(place, "brickTop"), p.brickTop);
    ReadHexColor(value["brickBottom"], Member(place, "brickBottom"), p.brickBottom);
    ReadHexColor(value["field"], Member(place, "field"), p.field);
    ReadHexColor(value["walls"], Member(place, "walls"), p.walls);
    // The ball's colour is kept on the level, not in the palette, so this writes the same field as
    // the top-level "ballColor" and replaces it when a file gives both.
    if (value.contains("ball")) ReadHexColor(value["ball"], Member(place, "ball"), level.ballColor);
    level.palette = p;
}

LevelData ReadLevel(const json& root) {
    // Has its own check instead of RequireObject because the root has no path to show in the
    // message.
    if (!root.is_object()) Fail("", "the level must be a JSON object" + Found(root));
    CheckKeys(root, "",
              {"name", "ballColor", "palette", "enableNumbers", "enableCracks", "tracks", "shapes"},
              {"name", "shapes"});
    LevelData level;
    level.name = ReadName(root["name"], "name");
    if (root.contains("ballColor")) ReadBallColor(root["ballColor"], "ballColor", level);
    if (root.contains("enableNumbers")) {
        level.enableNumbers = ReadFlag(root["enableNumbers"], "enableNumbers");
    }
    if (root.contains("enableCracks")) {
        level.enableCracks = ReadFlag(root["enableCracks"], "enableCracks");
    }
    if (root.contains("tracks")) ReadTracks(root["tracks"], "tracks", level);
    // Must stay after "ballColor" is read, so that a palette's "ball" wins whatever the order of
    // keys in the file.
    if (root.contains("palette")) ReadPalette(root["palette"], "palette", level);
    const json& shapes = root["shapes"];
    if (!shapes.is_array()) Fail("shapes", "must be an array of shapes" + Found(shapes));
    if (shapes.empty()) Fail("shapes", "the level has no shapes");
    if (shapes.size() > static_cast<size_t>(kMaxShapesPerLevel)) {
        Fail("shapes", "has " + std::to_string(shapes.size()) + " shapes, at most " +
                           std::to_string(kMaxShapesPerLevel));
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        // Shapes keep the order of the file, and the first faulty one ends the whole level, since
        // Fail unwinds out of the loop.
        level.shapes.push_back(ReadShape(shapes[i], Element("shapes", i)));
    }
    return level;
}

// The parser keeps only the last of repeated keys, silently. In a hand-edited file a repeated
// key is almost always a slip, so the parse tracks where it is and remembers the first one.
class DuplicateKeyFinder {
  public:
    // Called by the parser for each event in text order. A start pushes a frame and an end pops
    // it, so the back of frames_ is the innermost open object or array.
    bool Visit(json::parse_event_t event, const json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                // The child is counted on its parent before its own frame is pushed; the other way
                // round, a nested array would count itself as its own element.
                CountChild();
                frames_.emplace_back(false);
                break;
            case json::parse_event_t::array_start:
                CountChild();
                frames_.emplace_back(true);
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!frames_.empty()) frames_.pop_back();
                break;
            case json::parse_event_t::key:
                if (!frames_.empty() && parsed.is_string()) {
                    Frame& top = frames_.back();
                    top.key = parsed.get<std::string>();
                    // insert reports false when this object already has the key. Each object has
                    // its own set, so "name" in two shapes is no duplicate, and only the first
                    // repeat in the file is kept.
                    if (!top.keys.insert(top.key).second && !found_) {
                        found_ = LevelFault{Place(), "duplicate key " + Quote(top.key)};
                    }
                }
                break;
            case json::parse_event_t::value:
                CountChild();
                break;
        }
        // True tells the parser to keep the value; false would drop it from the result. The finder
        // only watches.
        return true;
    }

    const std::optional<LevelFault>& found() const { return found_; }

  private:
    struct Frame {
        explicit Frame(bool isArray) : array(isArray) {}
        bool array;
        size_t count = 0;  // children seen so far, for arrays
        std::string key;   // the key being read, for objects
        std::set<std::string> keys;
    };

    void CountChild() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
    }

    // The path of the innermost object, from the keys and indexes of the ones around it.
    std::string Place() const {
        std::string place;
        // Stops before the last frame, which is the object holding the repeated key; the message
        // names that key itself. For a repeat in the second shape the outer frames are the root
        // with key "shapes" and the array with count 2, giving "shapes" and then "shapes[1]".
        for (size_t i = 0; i + 1 < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            // The count already includes the child being read, hence the minus one for its index
            // from 0.
            place = f.array ? Element(place, f.count - 1) : Member(place, f.key);
        }
        return place;
    }

    // Outermost first; empty outside the root value.
    std::vector<Frame> frames_;
    std::optional<LevelFault> found_;
};

// "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." becomes
// "line 3, column 5: syntax error ...".
std::string ParseErrorText(const std::string& what) {
    const std::string marker = "parse error at ";
    size_t at = what.find(marker);
    if (at != std::string::npos) return what.substr(at + marker.size());
    // Errors without a position, such as a number too large for a double, lose just the bracketed
    // identifier. Text with neither marker is returned whole.
    size_t bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

std::string Compose(const std::string& path, const std::string& place, const std::string& what) {
    // OneLine runs over the finished message, so it also covers the path and the raw keys that a
    // place can contain, and the length limit holds for the line as a whole.
    return OneLine(path + ": " + (place.empty() ? "" : place + ": ") + what);
}

// Reads at most kMaxLevelFileBytes of a regular file. A FIFO or a device is refused before a
// read could hang on it or run on without end.
std::optional<std::string> ReadLevelText(const std::string& path, std::string& error) {
    // O_NONBLOCK keeps open itself from waiting on a FIFO that has no writer; regular files read
    // as usual.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error =
            Compose(path, "", std::string("cannot open the file (") + std::strerror(errno) + ")");
        return std::nullopt;
    }
    struct stat st {};
    std::string text;
    // Measures the open descriptor rather than the path, so the checks apply to the very file that
    // is read even if the name is replaced meanwhile. If fstat fails, `ok` skips the loop below
    // and ends in the "cannot read" error.
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && S_ISDIR(st.st_mode)) {
        error = Compose(path, "", "cannot open the file (it is a folder)");
    } else if (ok && !S_ISREG(st.st_mode)) {
        error = Compose(path, "", "cannot open the file (it is not a regular file)");
    } else if (ok && st.st_size > kMaxLevelFileBytes) {
        error = Compose(path, "",
                        "the file has " + std::to_string(st.st_size) + " bytes, at most " +
                            std::to_string(kMaxLevelFileBytes));
    } else {
        char buf[65536];
        ssize_t n = 0;
        // Read until 0 marks the end, as one read may return less than was asked for. The text can
        // pass the limit by at most one buffer before the loop stops.
        while (ok && (n = ::read(fd, buf, sizeof buf)) > 0) {
            text.append(buf, static_cast<size_t>(n));
            // A file that grew since it was measured is cut off here.
            if (static_cast<long long>(text.size()) > kMaxLevelFileBytes) break;
        }
        // A failed read discards what had arrived, so half a file is never parsed. Leaving through
        // the break has n above 0 and falls to the size test instead.
        if (!ok || n < 0) {
            error = Compose(path, "", "cannot read the file");
        } else if (static_cast<long long>(text.size()) > kMaxLevelFileBytes) {
            error =
                Compose(path, "",
                        "the file has more than " + std::to_string(kMaxLevelFileBytes) + " bytes");
        } else {
            ::close(fd);
            return text;
        }
    }
    ::close(fd);
    return std::nullopt;
}

}  // namespace

std::optional<LevelData> LoadLevelFile(const std::string& path, std::string& error) {
    // Either step writes its own complete error line, so nothing is added here.
    std::optional<std::string> text = ReadLevelText(path, error);
    if (!text) return std::nullopt;
    return ParseLevelText(path, *text, error);
}

std::optional<LevelData> ParseLevelText(const std::string& path, const std::string& text,
                                        std::string& error) {
    // Repeated here for callers that pass text without going through ReadLevelText. A text of
    // exactly the limit is accepted.
    if (static_cast<long long>(text.size()) > kMaxLevelFileBytes) {
        error = Compose(path, "",
                        "the file has more than " + std::to_string(kMaxLevelFileBytes) + " bytes");
        return std::nullopt;
    }

    // Has to outlive the parse: the callback holds a reference to it, and its finding is looked at
    // only once the whole text has proved to be valid JSON.
    DuplicateKeyFinder duplicates;
    json root;
    try {
        root = json::parse(text, [&duplicates](int, json::parse_event_t event, json& parsed) {
            return duplicates.Visit(event, parsed);
        });
    } catch (const json::exception& e) {
        error = Compose(path, "", "not JSON (" + ParseErrorText(e.what()) + ")");
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        error = Compose(path, "", "too large to read");
        return std::nullopt;
    }

    try {
        // Thrown inside the try so that a duplicate takes the same path to an error line as the
        // faults from ReadLevel. It goes first because `root` holds only the last of the repeated
        // values, and checking that could report something misleading.
        if (duplicates.found()) throw *duplicates.found();
        LevelData level = ReadLevel(root);
        // Only the name is kept, without the folder.
        level.file = fs::path(path).filename().string();
        return level;
    } catch (const LevelFault& fault) {
        error = Compose(path, fault.place, fault.what);
        return std::nullopt;
    }
}

std::optional<std::vector<LevelData>> LoadLevelList(const std::string& dir, std::string& error) {
    const fs::path folder(dir);
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        error = Compose(dir, "", "no such folder");
        return std::nullopt;
    }
    if (!fs::is_directory(folder, ec)) {
        error = Compose(dir, "", "not a folder");
        return std::nullopt;
    }

    // Names starting with '.' are editor backups and system droppings, never levels.
    std::vector<std::string> names;
    // The error code is tested before the iterator is used, and increment takes it too, so a
    // failure to open or to step ends the loop without an exception and is reported just below.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::string name = p.filename().string();
        // The extension must match exactly, so "a.JSON" is passed over. Subfolders are not
        // searched, but one named like a level file is collected and then refused by
        // ReadLevelText.
        if (p.extension() == ".json" && name[0] != '.') names.push_back(std::move(name));
    }
    if (ec) {
        error = Compose(dir, "", "cannot read the folder (" + ec.message() + ")");
        return std::nullopt;
    }
    if (names.empty()) {
        error = Compose(dir, "", "no level files (*.json) in the folder");
        return std::nullopt;
    }
    if (names.size() > static_cast<size_t>(kMaxLevels)) {
        error = Compose(
            dir, "",
            std::to_string(names.size()) + " level files, at most " + std::to_string(kMaxLevels));
        return std::nullopt;
    }
    // Directory order is unspecified, so sorting makes the order of levels the same on each run.
    // Names compare character by character: "10.json" comes before "2.json", while "02.json" comes
    // before "10.json".
    std::sort(names.begin(), names.end());

    std::vector<LevelData> levels;
    for (const std::string& name : names) {
        std::optional<LevelData> level = LoadLevelFile((folder / name).string(), error);
        // One bad file fails the whole list, with the error LoadLevelFile has written; a shortened
        // list would shift the positions of the levels after it.
        if (!level) return std::nullopt;
        levels.push_back(std::move(*level));
    }
    return levels;
}
