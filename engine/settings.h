#pragma once
#include <cstddef>

#include "kernel/core/reporter.h"
#include "kernel/net/uri_fetcher.h"

namespace tessivane {

// The engine's settings; docs/engine.md lists the keys of the settings file.
struct EngineSettings {
    UriFetcherSettings fetch;
};

// The longest line of a settings file, in bytes without its line end.
inline constexpr size_t SETTINGS_LINE_LIMIT = 1024;

// Reads a settings file into settings: lines "key = value", "//" comments. Unknown keys, bad
// values and lines over the limit are reported with the file and line number and throw
// ERR_CONFIG; the settings are left unchanged then.
void readEngineSettings(const Reporter &reporter, const char *path, EngineSettings &settings);

} // namespace tessivane
