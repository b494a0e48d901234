// Runs the game as the command line asks: sets up the engine, the save, the scenes and the host.
#pragma once

#include "app/command_line.h"
#include "app/level_scene.h"

// Returns the process exit code.
int RunGame(const CommandLine& options);
