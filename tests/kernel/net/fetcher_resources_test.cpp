/*
 * Checks that openUri throws ERR_MEMORY and reports the cause when the local temporary file cannot
 * be created, by pointing TMPDIR at a folder that does not exist for the length of the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kernel/net/uri_fetcher.h"
#include "support/capture_trace.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

// Points TMPDIR somewhere for the lifetime of the object.
struct TempFolder {
    explicit TempFolder(const char *folder) {
        // The old value is copied into a string before setenv runs, since setenv may invalidate
        // the pointer that getenv returned.
        if (const char *old = std::getenv("TMPDIR"))
            saved = old;
        setenv("TMPDIR", folder, 1);
    }
    ~TempFolder() {
        if (saved)
            setenv("TMPDIR", saved->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    std::optional<std::string> saved;
};

} // namespace

TEST(FetcherResources, ATemporaryFileThatCannotBeMadeIsAResourceFailure) {
    test::CaptureTrace sink;
    Reporter reporter(&sink, 1, nullptr, "fetcher");
    UriFetcher fetcher(&reporter, UriFetcherSettings());
    TempFolder missing("/nonexistent-tessivane-folder");
    int code = test::thrownCode([&] { fetcher.openUri("http://127.0.0.1:9/x", 100, -1, -1); });
    EXPECT_EQ(code, ERR_MEMORY);
    EXPECT_TRUE(sink.contains("failed to create local temporary file")) << sink.texts();
}
