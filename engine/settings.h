#pragma once
#include "kernel/core/reporter.h"
#include "kernel/net/uri_fetcher.h"

namespace tessivane {

// The engine's settings; docs/engine.md lists the keys of the settings file.
struct EngineSettings {
    UriFetcherSettings fetch;
};

// Reads a settings file into settings: lines "key = value", "//" comments. Unknown keys and bad
// values are reported and throwError(ERR_CONFIG); the settings are left unchanged then.
void readEngineSettings(const Reporter &reporter, const char *path, EngineSettings &settings);

} // namespace tessivane
