/*
 * Reads a settings file line by line into a copy of the caller's settings and moves the copy back
 * only once the last line is accepted, so a failure part way changes nothing. Each round measures
 * the raw line, has ConfigFile read it, brings the line count up to date, then splits the text at
 * '=' and converts the value its key calls for.
 */
#include "engine/settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/files/config_file.h"

namespace tessivane {

namespace {

// Only the first search needs the npos test, since a character found from the front is also found
// from the back. For " ab" a is 1 and b is 2, which keeps 2 characters.
std::string trim(std::string s) {
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A leading '-' is refused here because strtoull would take "-1" and wrap it to a huge number.
// errno is cleared first since strtoull sets it on overflow but does not reset it, and *end
// catches trailing text as in "12x". out is written only on success.
bool parseUnsigned(const std::string &text, unsigned long long max, unsigned long long &out) {
    if (text.empty() || text[0] == '-')
        return false;
    errno = 0;
    char *end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno || *end || v > max)
        return false;
    out = v;
    return true;
}

} // namespace

void readEngineSettings(const Reporter &reporter, const char *path, EngineSettings &settings) {
    ConfigFile file(&reporter, true);
    file.open(path);
    // Starting from the current settings keeps the value of each key the file leaves out, and the
    // host and folder lists grow from the entries already there.
    EngineSettings read = settings;
    char line[SETTINGS_LINE_LIMIT + 2];
    const uint8_t *data = file.getData();
    const uint64_t size = file.getSize();
    int lineAtPosition = 1;
    while (static_cast<uint64_t>(file.getPosition()) < size) {
        const int number = lineAtPosition;
        const uint64_t start = static_cast<uint64_t>(file.getPosition());
        // Measured before reading, so that a long line is refused as bad settings with its line
        // number; an escaped line end can still carry a line past the limit in the reader.
        uint64_t end = start;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        if (end - start > SETTINGS_LINE_LIMIT)
            fail(&reporter, ERR_CONFIG, "%s (%d): line longer than %zu bytes", path, number,
                 SETTINGS_LINE_LIMIT);
        size_t length = 0;
        try {
            length =
                file.readRawLine(line, sizeof line, CONFIG_COMMENTS | CONFIG_TRIM | CONFIG_TABS);
        } catch (int code) {
            // A misuse code from the reader is reported as a line over the limit; other codes pass
            // through unchanged.
            if (code != ERR_MISUSE)
                throw;
            fail(&reporter, ERR_CONFIG, "%s (%d): line longer than %zu bytes", path, number,
                 SETTINGS_LINE_LIMIT);
        }
        uint64_t next = static_cast<uint64_t>(file.getPosition());
        // A CR LF pair ends one line, not two.
        if (next > 0 && next < size && data[next - 1] == '\r' && data[next] == '\n')
            file.seek(1, 1);
        next = static_cast<uint64_t>(file.getPosition());
        // Walks the bytes just consumed, so a setting continued over an escaped line end moves the
        // count by more than one. A CR counts only when no LF follows: "a\r\nb\rc\n" adds 3.
        for (uint64_t i = start; i < next; ++i)
            if (data[i] == '\n' || (data[i] == '\r' && (i + 1 >= size || data[i + 1] != '\n')))
                ++lineAtPosition;
        if (length == 0)
            continue;
        // The first '=' splits the line, so a value may itself hold one: "k = a=b" gives "a=b".
        const char *eq = std::strchr(line, '=');
        if (!eq)
            fail(&reporter, ERR_CONFIG, "%s (%d): expected \"key = value\"", path, number);
        std::string key = trim(std::string(line, static_cast<size_t>(eq - line)));
        std::string value = trim(eq + 1);
        unsigned long long n = 0;
        // Does not return, as fail throws; the branches below rely on this and use n straight
        // after the check.
        auto badValue = [&] {
            fail(&reporter, ERR_CONFIG, "%s (%d): invalid value '%s' for '%s'", path, number,
                 value.c_str(), key.c_str());
        };
        if (key == "fetch.proxy") {
            read.fetch.proxyUri = value;
        } else if (key == "fetch.concurrency") {
            if (!parseUnsigned(value, 1024, n))
                badValue();
            read.fetch.concurrencyLimit = static_cast<unsigned>(n);
        } else if (key == "fetch.timeout") {
            // The limit is one hour in milliseconds, which fits the int it is cast to.
            if (!parseUnsigned(value, 3600000, n))
                badValue();
            read.fetch.defaultTimeoutMs = static_cast<int>(n);
        } else if (key == "fetch.max_size") {
            // The limit is the type's largest value, so only a number that overflows strtoull is
            // too big.
            if (!parseUnsigned(value, ~0ull, n))
                badValue();
            read.fetch.maxDownloadBytes = n;
        } else if (key == "fetch.allow") {
            read.fetch.allowedHosts.push_back(value);
        } else if (key == "fetch.refuse") {
            read.fetch.refusedHosts.push_back(value);
        } else if (key == "fetch.check_resolved_address") {
            if (value != "0" && value != "1")
                badValue();
            read.fetch.checkResolvedAddress = value == "1" ? 1 : 0;
        } else if (key == "fetch.deadline") {
            if (!parseUnsigned(value, 86400000, n))
                badValue();
            read.fetch.downloadDeadlineMs = static_cast<int>(n);
        } else if (key == "fetch.local_root") {
            // A relative folder is read from the settings file's folder.
            std::string folder = value;
            // The slash is kept with the folder: path "conf/engine.txt" and value "voices" give
            // "conf/voices". A path without a slash leaves the value as it is.
            const char *slash = std::strrchr(path, '/');
            if (!folder.empty() && folder[0] != '/' && slash)
                folder = std::string(path, static_cast<size_t>(slash - path) + 1) + folder;
            if (folder.empty())
                badValue();
            read.fetch.localRoots.push_back(folder);
        } else if (key == "fetch.ftp_password") {
            read.fetch.ftpAnonymousPassword = value;
        } else {
            fail(&reporter, ERR_CONFIG, "%s (%d): unknown setting '%s'", path, number, key.c_str());
        }
    }
    settings = std::move(read);
}

} // namespace tessivane
