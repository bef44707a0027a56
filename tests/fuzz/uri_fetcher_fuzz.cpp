// The URI fetcher: a URI a document names, judged by host patterns and local roots, then
// downloaded from a connection that serves the rest of the input (no network). The first byte
// chooses document mode, a size limit, a time-out and the size of the pieces served; then lines
// "+pattern" and "-pattern" until the URI line; the remaining bytes are the server's replies
// (the first connection's, then after a NUL every later one's, for FTP data).
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz_support.h"
#include "kernel/net/uri_fetcher.h"
#include "memory_socket.h"

using namespace tessivane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const bool document = data[0] & 1;
    std::string_view input = fuzz::asText(data + 1, size - 1);
    UriFetcherSettings settings;
    settings.maxDownloadBytes = data[0] & 2 ? 100 : 4096;
    settings.defaultTimeoutMs = data[0] & 4 ? 300 : 2000;
    settings.checkResolvedAddress = data[0] & 8 ? 1 : -1;
    settings.localRootsOnly = document;
    settings.localRoots = {"/tmp"};
    std::string uri;
    while (!input.empty()) {
        std::string line(fuzz::cut(input, "\n"));
        if (!line.empty() && line[0] == '+')
            settings.allowedHosts.push_back(line.substr(1));
        else if (!line.empty() && line[0] == '-')
            settings.refusedHosts.push_back(line.substr(1));
        else {
            uri = line;
            break;
        }
    }
    fuzz::MemoryConnections connections;
    connections.first = fuzz::cut(input, std::string_view("\0", 1));
    connections.later = input;
    connections.piece = size_t{1} << ((data[0] >> 4) & 7) << 2;

    UriFetcher fetcher(&fuzz::reporter(), settings);
    fetcher.setSocketFactory(fuzz::MemoryConnections::make, &connections);
    Uri parsed;
    const bool absolute = parsed.parseAbsolute(uri.c_str()) == 0;
    UriFetch *fetch = fetcher.openDocumentUri(uri.c_str(), -1, -1, -1);
    if (!fetch)
        return 0;
    if (!absolute)
        __builtin_trap(); // only an absolute URI is fetched
    const bool local = std::string_view(parsed.getScheme()) == "file";
    if (!local && parsed.getHost() && fetcher.getFirewall().isRefused(parsed.getHost()) == 1)
        __builtin_trap(); // a refused host is never contacted
    const std::string temporary = fetch->tempPath;
    try {
        const char *path = fetcher.waitFetch(fetch);
        struct stat info {};
        if (path && !local && stat(path, &info) == 0 &&
            static_cast<uint64_t>(info.st_size) > settings.maxDownloadBytes)
            __builtin_trap(); // a download stays within its size limit
        if (path && local && document) {
            char *resolved = realpath(path, nullptr);
            bool inside = !resolved || std::string_view(resolved).substr(0, 5) == "/tmp/";
            free(resolved);
            if (!inside)
                __builtin_trap(); // a document reads local files inside its roots only
        }
    } catch (int) {
    }
    fetcher.closeUri(fetch);
    struct stat info {};
    if (!temporary.empty() && stat(temporary.c_str(), &info) == 0)
        __builtin_trap(); // a closed fetch leaves no temporary file
    return 0;
}
