#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/net/host_firewall.h"
#include "kernel/net/uri.h"
#include "kernel/platform/socket.h"

namespace tessivane {

// What the engine fills from its configuration.
struct UriFetcherSettings {
    std::string proxyUri;                  // HTTP proxy for every http fetch; empty for none
    unsigned concurrencyLimit = 0;         // downloads running at once; 0 for no limit
    std::vector<std::string> allowedHosts; // firewall patterns (see HostFirewall)
    std::vector<std::string> refusedHosts;
    int defaultTimeoutMs = -1;              // used when openUri gets a negative time-out
    uint64_t maxDownloadBytes = 1ull << 30; // largest download accepted; 0 for no limit
    std::string ftpAnonymousPassword = "anonymous@";
    // Also judge the address a direct connection resolves to, with the address patterns, so
    // that a name resolving to a refused address is refused too: 1 on, 0 off, -1 (the default)
    // on when a refused pattern names addresses.
    int checkResolvedAddress = -1;
    // The longest a whole download may take, in ms, when its fetch gives no time-out (a fetch's
    // own time-out bounds the whole download as well as each wait); 0 for no limit.
    int downloadDeadlineMs = 600000;
    // Whether a document may name local files only inside the local roots (see
    // openDocumentUri); the engine turns it on.
    bool localRootsOnly = false;
    // The folders whose files a document may name by file: URIs, besides those added with
    // allowLocalRoot.
    std::vector<std::string> localRoots;
};

class UriFetcher;

// One open URI. Its download thread points at it, so it never moves: it lives in the fetcher's
// list from openUri to closeUri.
struct UriFetch {
    UriFetch() = default;
    UriFetch(const UriFetch &) = delete;
    UriFetch &operator=(const UriFetch &) = delete;

    UriFetcher *fetcher = nullptr;
    std::thread thread; // the download; none for a file URI
    Uri uri;            // without its user info, so that messages never show it
    bool hasUserInfo = false;
    std::string userInfo; // handed to the client, then wiped
    std::string localPath;
    std::string tempPath;
    int timeoutMs = -1;
    // The download is stopped when this passes; set by openUri, read by the download thread.
    std::chrono::steady_clock::time_point deadline;
    bool hasDeadline = false;
    std::atomic<bool> deadlinePassed{false};
    int maxAge = -1;
    int maxStale = -1;
    bool fallback = false; // the download's failures are reported as warnings
    std::atomic<int> stopRequested{0};
    // 0 running, 1 downloaded, 2 failed and reported, 3 failed hard, 4 joined. Written by the
    // download thread, read by the others only after it is joined.
    int state = 2;
    unsigned generation = 0; // the fetcher's failure count when the fetch was opened
};

// Turns URIs into local files: a file URI is used in place, any other URI is downloaded by a
// thread of its own into a temporary file that closeUri removes.
class UriFetcher {
public:
    UriFetcher(const Reporter *reporter, const UriFetcherSettings &settings);
    ~UriFetcher();
    UriFetcher(const UriFetcher &) = delete;
    UriFetcher &operator=(const UriFetcher &) = delete;

    // A handle, or null when the URI is refused (the reason is reported). Negative limits: none.
    // With fallback, the requester has something to use instead when the download fails (the
    // text of an audio clip's element): the download's failures are then warnings.
    UriFetch *openUri(const char *text, int timeoutMs, int maxAge, int maxStale,
                      bool fallback = false);
    // The same for a URI a document names: a file: URI must then name a file inside one of the
    // allowed local roots (after symbolic links and ".." are resolved), else it is refused with
    // a warning.
    UriFetch *openDocumentUri(const char *text, int timeoutMs, int maxAge, int maxStale,
                              bool fallback = false);
    // Allows documents to name the files under folder (made absolute and resolved now). False
    // when the folder cannot be resolved.
    bool allowLocalRoot(const std::string &folder);
    // While *flag is true, every download stops at its next wait (within 100 ms). The flag must
    // outlive the fetcher; any thread may set it.
    void setStopFlag(const std::atomic<bool> *flag) { stopFlag = flag; }
    // Makes the download clients' sockets (tests and fuzz targets serve them from memory).
    void setSocketFactory(SocketFactory factory, void *data) {
        socketFactory = factory;
        socketFactoryData = data;
    }
    // The local path, or null when the fetch failed and was reported; throws 3 after a hard
    // failure, 5 when the join fails or the fetch never ran.
    const char *waitFetch(UriFetch *fetch);
    // Stops and joins a running fetch, removes its temporary file and frees it.
    void closeUri(UriFetch *fetch);

    const HostFirewall &getFirewall() const { return firewall; }

    static int stopCallback(void *fetch);

private:
    UriFetch *open(const char *text, int timeoutMs, int maxAge, int maxStale, bool document,
                   bool fallback);
    bool isLocalFileAllowed(const std::string &path) const;
    void runFetch(UriFetch &fetch);
    // Reports a download stopped by its deadline (a stop asked for is not reported); throws 0.
    [[noreturn]] void reportDeadline(const UriFetch &fetch, const std::string &shown) const;
    void fetchFtp(UriFetch &fetch, const std::string &shown);
    void fetchHttp(UriFetch &fetch, const std::string &shown);
    int timeoutUs(const UriFetch &fetch) const;
    static int checkAddress(void *fetcher, const char *address);

    const Reporter *reporter;
    UriFetcherSettings settings;
    // Counts hard failures: a fetch opened before the latest one is stopped, later ones run.
    std::atomic<unsigned> failures{0};
    // The downloads that may still start at once; null when there is no limit.
    std::unique_ptr<std::counting_semaphore<>> slots;
    std::list<std::unique_ptr<UriFetch>> openFetches;
    HostFirewall firewall;
    bool checkResolved = false;
    const std::atomic<bool> *stopFlag = nullptr;
    SocketFactory socketFactory = nullptr;
    void *socketFactoryData = nullptr;
    std::vector<std::string> roots; // resolved absolute folders, without a final "/"
};

} // namespace tessivane
