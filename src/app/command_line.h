// The command line of `shatterloop`: options, their values, and the one-line errors for bad ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// --seconds counts frames of 1/60 s in a long long; this many is far from its end.
constexpr double kMaxRunFrames = 6e16;

// The options of one run, each at its default unless the command line set it.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool autoplay = false;
    bool verbose = false;
    bool debugDraw = false;                 // draw debugging aids such as bone skeletons
    std::optional<double> seconds;          // game seconds to run, then exit
    std::optional<uint64_t> seed;           // the engine's random seed; from the clock when absent
    std::optional<std::string> save;        // the save file
    std::optional<std::string> levels;      // folder of level files (for development and tests)
    std::optional<std::string> screenshot;  // with --seconds: the last frame to this PNG
    std::optional<int> windowWidth, windowHeight;  // the window's size in screen coordinates
    bool openSettings = false;                     // start with the settings panel open
};

// What ParseCommandLine made of the arguments: the options, or the one-line error that stops
// the run.
struct ParseResult {
    CommandLine options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
