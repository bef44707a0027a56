/*
 * Fetches what a URI names into a local file, using one worker thread for each remote URI. Opening
 * checks the reference, records a fetch in openFetches and starts runFetch, which downloads over
 * FTP or HTTP into a temporary file; a file URI needs no thread and yields its own path. Waiting
 * joins the worker and turns its state into a path, a null or an exception; closing stops it and
 * removes the temporary file. Workers share the slots and a failure counter that stops fetches
 * opened before the failure. openFetches has no lock, so opening and closing must not overlap
 * between threads.
 */
#include "kernel/net/uri_fetcher.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "kernel/net/ftp_client.h"
#include "kernel/net/http_client.h"
#include "kernel/platform/temp_file.h"

namespace tessivane {

namespace {

// Matches paths such as "/C:/x", where the leading slash comes from the URI form. At least four
// characters are needed, so "/C:" alone does not match.
bool isDriveLetterPath(const std::string &p) {
    return p.size() >= 4 && p[0] == '/' &&
           ((p[1] >= 'a' && p[1] <= 'z') || (p[1] >= 'A' && p[1] <= 'Z')) && p[2] == ':' &&
           (p[3] == '/' || p[3] == '\\');
}

// Overwrites the characters before clearing, since clear alone only resets the length and leaves
// them in the buffer.
void wipe(std::string &s) {
    std::fill(s.begin(), s.end(), '\0');
    s.clear();
}

} // namespace

UriFetcher::UriFetcher(const Reporter *r, const UriFetcherSettings &s)
    : reporter(r), settings(s), firewall(r) {
    if (settings.concurrencyLimit > 0) {
        // The semaphore's constructor requires a count no greater than max(), so a larger
        // configured limit is cut down to it. With a limit of 0, slots stays null and runFetch
        // skips the waiting.
        auto limit = static_cast<std::ptrdiff_t>(std::min<unsigned long long>(
            settings.concurrencyLimit, std::counting_semaphore<>::max()));
        slots = std::make_unique<std::counting_semaphore<>>(limit);
    }
    for (const auto &p : settings.allowedHosts)
        firewall.addAllowed(p);
    for (const auto &p : settings.refusedHosts)
        firewall.addRefused(p);
    // A positive setting forces the check of resolved addresses and 0 turns it off; a negative one
    // enables it only when the firewall has rules that refuse addresses. It is computed after the
    // host lists are loaded because refusesAddresses depends on them.
    checkResolved = settings.checkResolvedAddress > 0 ||
                    (settings.checkResolvedAddress < 0 && firewall.refusesAddresses());
    for (const auto &root : settings.localRoots)
        if (!allowLocalRoot(root) && reporter)
            reporter->reportWarning("Local root '%s' cannot be resolved; it allows nothing",
                                    root.c_str());
}

// Stores the folder with its symbolic links resolved, because isLocalFileAllowed compares resolved
// paths as text. The folder must therefore exist when it is added. Adding one twice keeps a single
// entry and still returns true.
bool UriFetcher::allowLocalRoot(const std::string &folder) {
    if (folder.empty())
        return false;
    // With a null buffer realpath allocates the result, which must be released with free.
    char *resolved = ::realpath(folder.c_str(), nullptr);
    if (!resolved)
        return false;
    std::string root(resolved);
    std::free(resolved);
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (std::find(roots.begin(), roots.end(), root) == roots.end())
        roots.push_back(root);
    return true;
}

// Resolves the path first, so that ".." or a symbolic link cannot make a file outside the roots
// look as if it were inside. With no roots everything is refused.
bool UriFetcher::isLocalFileAllowed(const std::string &path) const {
    // A missing file is judged by its folder, so that its reader can say it is missing.
    std::string file;
    if (char *resolved = ::realpath(path.c_str(), nullptr)) {
        file = resolved;
        std::free(resolved);
    } else {
        size_t slash = path.rfind('/');
        // The slash stays in the folder so that "/a.txt" gives "/" and not an empty string; a path
        // without a slash is looked up in the current directory.
        std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        char *parent = ::realpath(folder.c_str(), nullptr);
        // The name is appended without being resolved, so "." and ".." are refused here: they
        // would name another folder than the text compared below suggests.
        if (!parent || name.empty() || name == "." || name == "..") {
            std::free(parent);
            return false;
        }
        file = std::string(parent) + "/" + name;
        std::free(parent);
    }
    // The character after the prefix must be a slash. With root "/srv/doc", "/srv/doc/a" passes,
    // but "/srv/docs/a" has 's' at index 8 and does not. The root folder itself does not match
    // either. "/" is handled apart because it already ends in the separator.
    for (const auto &root : roots)
        if (root == "/" || (file.size() > root.size() && file.compare(0, root.size(), root) == 0 &&
                            file[root.size()] == '/'))
            return true;
    return false;
}

// closeUri erases the entry it closes, so the loop ends once the list is empty. A list that did
// not shrink means the join failed, and trying again could loop forever.
UriFetcher::~UriFetcher() {
    while (!openFetches.empty()) {
        size_t before = openFetches.size();
        closeUri(openFetches.front().get());
        if (openFetches.size() == before) {
            // A thread that could not be joined (reported) still uses its fetch: leave it be.
            for (auto &fetch : openFetches)
                static_cast<void>(fetch.release());
            break;
        }
    }
}

// Polled by the clients during transfers and by runFetch while it waits for a slot. The fetch
// stops when it is being closed, when the external flag is set or when the failure count has moved
// since it was opened: with generation 0, one failure makes the count 1 and stops it, while a
// fetch opened afterwards carries 1 and runs.
int UriFetcher::stopCallback(void *data) {
    auto *fetch = static_cast<UriFetch *>(data);
    const UriFetcher *fetcher = fetch->fetcher;
    if (fetch->stopRequested.load() || fetcher->failures.load() != fetch->generation ||
        (fetcher->stopFlag && fetcher->stopFlag->load()))
        return SOCKET_STOPPED;
    // Every reason to stop gives the same code, so deadlinePassed records that it was the
    // deadline; reportDeadline reads it to decide whether there is anything to report.
    if (fetch->hasDeadline && std::chrono::steady_clock::now() >= fetch->deadline) {
        fetch->deadlinePassed.store(true);
        return SOCKET_STOPPED;
    }
    return 0;
}

// Only an answer of exactly 1 from the firewall refuses the address; any other value becomes 0.
int UriFetcher::checkAddress(void *data, const char *address) {
    return static_cast<UriFetcher *>(data)->firewall.isAddressRefused(address) == 1 ? 1 : 0;
}

// Converts to microseconds, with the fetch's own timeout ahead of the default; 0 counts as set,
// and -1 means neither is. 2147483 ms still fits in a 32-bit int as 2147483000, while 2147484 ms
// would overflow and gives INT_MAX.
int UriFetcher::timeoutUs(const UriFetch &fetch) const {
    int ms = fetch.timeoutMs >= 0 ? fetch.timeoutMs : settings.defaultTimeoutMs;
    if (ms < 0)
        return -1;
    return ms > INT_MAX / 1000 ? INT_MAX : ms * 1000;
}

UriFetch *UriFetcher::openUri(const char *text, int timeoutMs, int maxAge, int maxStale,
                              bool fallback) {
    return open(text, timeoutMs, maxAge, maxStale, false, fallback);
}

UriFetch *UriFetcher::openDocumentUri(const char *text, int timeoutMs, int maxAge, int maxStale,
                                      bool fallback) {
    return open(text, timeoutMs, maxAge, maxStale, true, fallback);
}

// Returns null when the URI is refused, after a message if there is a reporter, and throws when
// the temporary file cannot be made. The returned fetch stays owned by openFetches until closeUri.
UriFetch *UriFetcher::open(const char *text, int timeoutMs, int maxAge, int maxStale, bool document,
                           bool fallback) {
    auto fetch = std::make_unique<UriFetch>();
    fetch->fetcher = this;
    fetch->fallback = fallback;
    ErrorsAsWarnings fallingBack(fallback);
    fetch->timeoutMs = timeoutMs;
    fetch->maxAge = maxAge;
    fetch->maxStale = maxStale;
    // Read before the worker starts, so that a failure counted from here on stops this fetch too.
    fetch->generation = failures.load();
    // The deadline covers the whole fetch, including the wait for a slot, as it runs from now. It
    // takes the given timeout, then the default, then downloadDeadlineMs: with -1, -1 and 60000
    // the fetch must end within 60 seconds. If none applies there is no deadline.
    int wholeMs = timeoutMs >= 0 ? timeoutMs : settings.defaultTimeoutMs;
    if (wholeMs < 0)
        wholeMs = settings.downloadDeadlineMs > 0 ? settings.downloadDeadlineMs : -1;
    if (wholeMs >= 0) {
        fetch->hasDeadline = true;
        fetch->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wholeMs);
    }
    // The text may have failed to parse, so user info can only be hidden by redacting the raw
    // text.
    auto refuseSyntax = [&]() -> UriFetch * {
        if (reporter)
            reporter->reportError("URI value has incorrect IETF RFC3986 syntax : '%s'",
                                  redactUriText(text ? text : "").c_str());
        return nullptr;
    };
    if (!text || fetch->uri.parseAbsolute(text) != 0)
        return refuseSyntax();
    Uri &uri = fetch->uri;
    // getScheme cannot be null here, because parseAbsolute fails on a reference without a scheme.
    if (std::string_view(uri.getScheme()) != "file") {
        // Decoded parts go into protocol lines: CR, LF and NUL would inject commands or headers.
        for (int part : {Uri::USERINFO, Uri::HOST, Uri::PATH, Uri::QUERY})
            if (uri.hasUnsafeBytes(part))
                return refuseSyntax();
        if (uri.getHost() && firewall.isRefused(uri.getHost()) == 1) {
            if (reporter)
                reporter->reportWarning("Trying to fetch from unauthorized host : %s",
                                        uri.getHost());
            return nullptr;
        }
        // The user info moves out of the Uri because runFetch recomposes that Uri for its
        // messages. NUL bytes were refused above, so copying it as a C string loses nothing.
        if (uri.getUserInfo()) {
            fetch->hasUserInfo = true;
            fetch->userInfo = uri.getUserInfo();
            uri.clearUserInfo();
        }
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "tessivane-%x-", static_cast<unsigned>(getpid()));
        if (createTempFile(prefix, fetch->tempPath) != 0) {
            if (reporter)
                reporter->reportError("failed to create local temporary file");
            throwError(ERR_MEMORY);
        }
        fetch->localPath = fetch->tempPath;
        // Set before the thread exists, since from then on the worker writes the state.
        fetch->state = 0;
        try {
            // The worker keeps a reference to the fetch. Moving the unique_ptr into openFetches
            // below does not move the object, so the reference stays valid.
            fetch->thread = std::thread(&UriFetcher::runFetch, this, std::ref(*fetch));
        } catch (const std::system_error &) {
            removeTempFile(fetch->tempPath);
            fail(reporter, ERR_MEMORY, "failed to create thread");
        } catch (const std::bad_alloc &) {
            removeTempFile(fetch->tempPath);
            fail(reporter, ERR_MEMORY, "failed to create thread (memory exhausted)");
        }
    } else {
        // The host is only warned about; the path is still used as a local one.
        if (uri.getHost() && *uri.getHost() && reporter)
            reporter->reportWarning("URI scheme 'file' does not support host : '%s'",
                                    uri.getHost());
        std::string_view path = uri.view(Uri::PATH);
        // The path is later used as a C string, so a NUL would make the file opened differ from
        // the path given.
        if (path.empty() || path.find('\0') != std::string_view::npos) {
            if (reporter)
                reporter->reportError("file path is null or empty");
            return nullptr;
        }
        fetch->localPath.assign(path);
        if (isDriveLetterPath(fetch->localPath))
            fetch->localPath.erase(0, 1);
        // Only URIs opened through openDocumentUri are held to the local roots, and only when
        // localRootsOnly is set.
        if (document && settings.localRootsOnly && !isLocalFileAllowed(fetch->localPath)) {
            if (reporter)
                reporter->reportWarning("Local file '%s' is outside the folders documents may "
                                        "read (see fetch.local_root); it is not read",
                                        fetch->localPath.c_str());
            return nullptr;
        }
        // No worker runs, so waitFetch returns localPath at once. tempPath stays empty, which
        // keeps closeUri from deleting the user's file.
        fetch->state = 4;
    }
    openFetches.push_back(std::move(fetch));
    return openFetches.back().get();
}

// Called for each SOCKET_STOPPED from connecting or receiving. It reports only when the deadline
// was the cause, but throws in either case, so a fetch stopped by closing or by another failure
// ends without a message. The limit shown is picked in the same order as in open.
void UriFetcher::reportDeadline(const UriFetch &fetch, const std::string &shown) const {
    if (fetch.deadlinePassed.load() && reporter)
        reporter->reportError("Download not finished within its %d ms : '%s'",
                              fetch.timeoutMs >= 0             ? fetch.timeoutMs
                              : settings.defaultTimeoutMs >= 0 ? settings.defaultTimeoutMs
                                                               : settings.downloadDeadlineMs,
                              shown.c_str());
    throwError(ERR_WARNING);
}

// Body of the worker thread. No exception may leave it, since that would end the process, so each
// outcome is turned into a state for waitFetch: 1 for success, 2 for a failure that concerns this
// fetch alone, 3 for one that also stops the others.
void UriFetcher::runFetch(UriFetch &fetch) {
    ErrorsAsWarnings fallingBack(fetch.fallback);
    if (slots) {
        // Waits for a slot, looking every 100 ms whether the fetch was closed or another failed.
        bool acquired = false;
        while (!(acquired = slots->try_acquire_for(std::chrono::milliseconds(100))))
            if (stopCallback(&fetch) != 0)
                break;
        // The stop may have come while the slot was being acquired; the slot is then given back at
        // once and no connection is made.
        if (acquired && stopCallback(&fetch) != 0) {
            slots->release();
            acquired = false;
        }
        if (!acquired) {
            if (fetch.deadlinePassed.load()) {
                const char *recomposed = fetch.uri.toString();
                // This lies outside the main try block, so the exception that reportDeadline
                // throws has to be caught here.
                try {
                    reportDeadline(fetch, recomposed ? recomposed : "");
                } catch (int) {
                }
                fetch.state = 2;
            }
            return;
        }
    }
    try {
        const char *recomposed = fetch.uri.toString();
        std::string shown = recomposed ? recomposed : "";
        std::string scheme = fetch.uri.getScheme();
        if (scheme == "ftp") {
            fetchFtp(fetch, shown);
        } else if (scheme == "http") {
            fetchHttp(fetch, shown);
        } else {
            if (reporter)
                reporter->reportError("URI scheme '%s' not supported : '%s'", scheme.c_str(),
                                      shown.c_str());
            throwError(ERR_WARNING);
        }
        fetch.state = 1;
    } catch (int code) {
        if (code == 0) {
            fetch.state = 2;
        } else {
            fetch.state = 3;
            // Changes the count that stopCallback compares with each generation, which stops the
            // running fetches opened before this point.
            failures.fetch_add(1);
        }
    } catch (...) {
        reportCaught(reporter, "Download");
        fetch.state = 3;
        failures.fetch_add(1);
    }
    // The protocol functions wipe the user info once their client is built; this covers the ways
    // out before that, such as an unsupported scheme.
    wipe(fetch.userInfo);
    // Every path that got a slot arrives here, as the handlers above catch everything, so the slot
    // is released exactly once.
    if (slots)
        slots->release();
}

// Returns normally only when the file was received; every failure throws. The client is closed
// before any report because reportDeadline does not return.
void UriFetcher::fetchFtp(UriFetch &fetch, const std::string &shown) {
    const Uri &uri = fetch.uri;
    FtpClient client(uri.getHost(), uri.portNumber(),
                     fetch.hasUserInfo ? fetch.userInfo.c_str() : nullptr,
                     &UriFetcher::stopCallback, &fetch);
    wipe(fetch.userInfo);
    if (socketFactory)
        client.setSocketFactory(socketFactory, socketFactoryData);
    client.setTimeout(timeoutUs(fetch));
    client.setAnonymousPassword(settings.ftpAnonymousPassword);
    client.setMaxSize(settings.maxDownloadBytes);
    if (checkResolved)
        client.setAddressCheck(&UriFetcher::checkAddress, this);
    int rc = client.connect();
    if (rc != 0) {
        client.close();
        if (rc == SOCKET_STOPPED)
            reportDeadline(fetch, shown);
        if (!reporter)
            throwError(ERR_WARNING);
        if (rc == SOCKET_TIMEOUT)
            reporter->reportError("FTP connection timeout : '%s'", shown.c_str());
        else if (rc == SOCKET_ADDRESS_REFUSED)
            reporter->reportWarning("Trying to fetch from unauthorized host : %s", uri.getHost());
        else
            reporter->reportError("fail to open URI : '%s'", shown.c_str());
        throwError(ERR_WARNING);
    }
    // The temporary file is the fetch's own and empty, so nothing is resumed into another file.
    rc = client.get(uri.getPath(), fetch.tempPath.c_str(), 1, true, nullptr);
    client.close();
    if (rc != 0) {
        if (rc == SOCKET_STOPPED)
            reportDeadline(fetch, shown);
        if (reporter) {
            if (rc == SOCKET_TIMEOUT)
                reporter->reportError("FTP receive timeout : '%s'", shown.c_str());
            else
                reporter->reportError("fail to get URI : '%s'", shown.c_str());
        }
        throwError(ERR_WARNING);
    }
}

// Sends the request directly or through the configured proxy and, like fetchFtp, throws on every
// failure.
void UriFetcher::fetchHttp(UriFetch &fetch, const std::string &shown) {
    const Uri &uri = fetch.uri;
    Uri proxy;
    bool viaProxy = !settings.proxyUri.empty();
    if (viaProxy && (proxy.parseAbsolute(settings.proxyUri.c_str()) != 0 || !proxy.getHost() ||
                     proxy.hasUnsafeBytes(Uri::HOST) || proxy.hasUnsafeBytes(Uri::USERINFO))) {
        if (reporter)
            reporter->reportError("HTTP proxy URI value has incorrect IETF RFC3986 syntax : '%s'",
                                  redactUriText(settings.proxyUri).c_str());
        throwError(ERR_CONFIG);
    }
    // The parts are stored decoded, so a Uri holding only path and query is recomposed to encode
    // them again: the path "/a b" becomes "/a%20b". The path is set even when empty, because
    // toString returns null without one. The query is set only when present, which keeps "/a?"
    // distinct from "/a".
    Uri request;
    request.setPart(Uri::PATH, uri.view(Uri::PATH));
    if (uri.has(Uri::QUERY))
        request.setPart(Uri::QUERY, uri.view(Uri::QUERY));
    std::string target = request.toString();
    const char *ownInfo = fetch.hasUserInfo ? fetch.userInfo.c_str() : nullptr;
    std::unique_ptr<HttpClient> client;
    if (viaProxy) {
        client =
            std::make_unique<HttpClient>(proxy.getHost(), proxy.portNumber(), target.c_str(),
                                         proxy.getUserInfo(), &UriFetcher::stopCallback, &fetch);
        // The client was built with the proxy's host and user info, so the origin's own host, port
        // and user info are passed separately.
        client->setOrigin(uri.getHost(), uri.portNumber(), ownInfo);
    } else {
        client = std::make_unique<HttpClient>(uri.getHost(), uri.portNumber(), target.c_str(),
                                              ownInfo, &UriFetcher::stopCallback, &fetch);
        // Only for direct connections: through a proxy the address connected to is the proxy's and
        // says nothing about the origin. The host name itself was already checked in open.
        if (checkResolved)
            client->setAddressCheck(&UriFetcher::checkAddress, this);
    }
    wipe(fetch.userInfo);
    if (socketFactory)
        client->setSocketFactory(socketFactory, socketFactoryData);
    client->setLimits(timeoutUs(fetch), fetch.maxAge, fetch.maxStale);
    client->setMaxSize(settings.maxDownloadBytes);
    int rc = client->connect();
    if (rc != 0) {
        client->close();
        if (rc == SOCKET_STOPPED)
            reportDeadline(fetch, shown);
        if (reporter) {
            if (rc == SOCKET_TIMEOUT)
                reporter->reportError("HTTP connection timeout : '%s'", shown.c_str());
            else if (rc == SOCKET_ADDRESS_REFUSED)
                reporter->reportWarning("Trying to fetch from unauthorized host : %s",
                                        uri.getHost());
            else
                reporter->reportError("fail to open URI : '%s'", shown.c_str());
        }
        throwError(ERR_WARNING);
    }
    rc = client->getToFile(nullptr, fetch.tempPath.c_str(), 0);
    if (rc != 0) {
        client->close();
        if (rc == SOCKET_STOPPED)
            reportDeadline(fetch, shown);
        if (reporter) {
            // A status is reported only if one was received; a bad response without one falls
            // through to the general message.
            if (rc == HTTP_BAD_RESPONSE && client->getStatus() != 0)
                reporter->reportError("HTTP error %d", static_cast<int>(client->getStatus()));
            else if (rc == SOCKET_TIMEOUT)
                reporter->reportError("HTTP receive timeout : '%s'", shown.c_str());
            else
                reporter->reportError("fail to get URI : '%s'", shown.c_str());
        }
        throwError(ERR_WARNING);
    }
    // A failure to close also fails the fetch, but a stop noticed only now is ignored, since the
    // body has already been received.
    rc = client->close();
    if (rc != 0 && rc != SOCKET_STOPPED) {
        if (reporter)
            reporter->reportError("fail to close URI : '%s'", shown.c_str());
        throwError(ERR_WARNING);
    }
}

// Blocks until the worker ends. The returned path belongs to the fetch and is valid until
// closeUri; null means the failure concerned this fetch alone.
const char *UriFetcher::waitFetch(UriFetch *fetch) {
    if (!fetch)
        return nullptr;
    if (fetch->thread.joinable()) {
        try {
            fetch->thread.join();
        } catch (const std::system_error &) {
            fail(reporter, ERR_MISUSE, "failed to join thread");
        }
    }
    // Read only after the join, so that the worker has finished writing it.
    int old = fetch->state;
    fetch->state = 4;
    switch (old) {
    case 1:
    case 4:
        return fetch->localPath.c_str();
    case 2:
        return nullptr;
    case 3:
        throwError(ERR_CONFIG);
    default:
        throwError(ERR_MISUSE);
    }
}

// Stops the worker if it is still running, removes the temporary file and destroys the fetch,
// after which the pointer and any path from waitFetch are invalid.
void UriFetcher::closeUri(UriFetch *fetch) {
    if (!fetch)
        return;
    if (fetch->thread.joinable()) {
        // Set before joining so that the worker gives up at its next stopCallback instead of
        // finishing the download.
        fetch->stopRequested.store(1);
        try {
            fetch->thread.join();
        } catch (const std::system_error &) {
            // The thread still uses the fetch, so the fetch stays.
            if (reporter)
                reporter->reportError("failed to join thread");
            return;
        }
    }
    fetch->state = 4;
    if (!fetch->tempPath.empty() && removeTempFile(fetch->tempPath) != 0 && reporter)
        reporter->reportWarning("unable to remove temporary file '%s'", fetch->tempPath.c_str());
    for (auto it = openFetches.begin(); it != openFetches.end(); ++it) {
        if (it->get() == fetch) {
            openFetches.erase(it);
            return;
        }
    }
}

} // namespace tessivane
