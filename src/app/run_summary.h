// What the scene's controllers hold at a moment, as JSON: money, upgrades, balls, bricks and
// level. The one line that ends a headless run, and the page's state on the web.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/engine.h"

// Money, the upgrade tracks (level and price), balls, bricks, level and scene; a controller
// the scene lacks leaves its keys out.
nlohmann::ordered_json GameStateJson(sl::Engine& engine);

// The run's game seconds and frames, then GameStateJson.
std::string RunSummaryJson(sl::Engine& engine, double gameSeconds, long long frames);
