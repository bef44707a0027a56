#include "engine/settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/files/config_file.h"

namespace tessivane {

namespace {

std::string trim(std::string s) {
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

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
    EngineSettings read = settings;
    char line[1024];
    int number = 0;
    // Options: "//" comments and escapes, trimmed lines, tabs as blanks.
    while (file.readLine(nullptr, line, sizeof line, 1 | 2 | 4) > 0) {
        number = file.getLineNumber();
        const char *eq = std::strchr(line, '=');
        if (!eq) {
            reporter.reportError("%s (%d): expected \"key = value\"", path, number);
            throwError(ERR_CONFIG);
        }
        std::string key = trim(std::string(line, static_cast<size_t>(eq - line)));
        std::string value = trim(eq + 1);
        unsigned long long n = 0;
        auto badValue = [&] {
            reporter.reportError("%s (%d): invalid value '%s' for '%s'", path, number,
                                 value.c_str(), key.c_str());
            throwError(ERR_CONFIG);
        };
        if (key == "fetch.proxy") {
            read.fetch.proxyUri = value;
        } else if (key == "fetch.concurrency") {
            if (!parseUnsigned(value, 1024, n))
                badValue();
            read.fetch.concurrencyLimit = static_cast<unsigned>(n);
        } else if (key == "fetch.timeout") {
            if (!parseUnsigned(value, 3600000, n))
                badValue();
            read.fetch.defaultTimeoutMs = static_cast<int>(n);
        } else if (key == "fetch.max_size") {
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
            read.fetch.checkResolvedAddress = value == "1";
        } else if (key == "fetch.ftp_password") {
            read.fetch.ftpAnonymousPassword = value;
        } else {
            reporter.reportError("%s (%d): unknown setting '%s'", path, number, key.c_str());
            throwError(ERR_CONFIG);
        }
    }
    settings = std::move(read);
}

} // namespace tessivane
