// The one line of JSON that ends a headless run: time, money, upgrades, balls and bricks.
#pragma once

#include <string>

#include "platform/engine/engine.h"

std::string RunSummaryJson(sl::Engine& engine, double gameSeconds, long long frames);
