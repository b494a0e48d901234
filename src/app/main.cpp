// Entry point of `shatterloop`: parses the command line and starts the game.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_app.h"

// Turns the arguments after the program name into options, then either answers at once or hands
// over to RunGame, whose result becomes the exit status.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    // Tested before help and version, so a parse error wins over both and exits with 2.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "shatterloop: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("shatterloop %s\n", SHATTERLOOP_VERSION);
        return 0;
    }
    return RunGame(parsed.options);
}
