// The voice builder's progress lines: at most one per interval while a stage runs, from any of
// its threads, and one at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tools/voicebuild/progress.h"

using tessivane::voicebuild::Progress;

namespace {

// Rewinding is needed because the stream was just written and stands at its end. The character
// stays an int so that EOF remains distinct from a 0xFF byte.
std::string printed(FILE *file) {
    std::string out;
    rewind(file);
    for (int c; (c = fgetc(file)) != EOF;)
        out.push_back(static_cast<char>(c));
    return out;
}

TEST(Progress, ALineAtMostEveryIntervalAndOneAtTheEnd) {
    FILE *quiet = tmpfile();
    ASSERT_NE(quiet, nullptr);
    {
        // An hour between lines means none falls due while the threads run, so only the closing
        // line is expected.
        Progress progress("marks:", 1000, 3600.0, quiet);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int k = 0; k < 250; ++k)
                    progress.advance();
            });
        // Joining first makes the closing count exact: 4 threads of 250 steps give 1000.
        for (auto &thread : threads)
            thread.join();
        progress.finish();
        // A repeated finish adds nothing to the output.
        progress.finish();
    }
    EXPECT_EQ(printed(quiet), "marks: 1000/1000 prompts, 0 s\n");
    fclose(quiet);

    FILE *every = tmpfile();
    ASSERT_NE(every, nullptr);
    // With a zero interval both steps print, and finish still adds its own line, hence 2/2 twice.
    Progress progress("align: labels", 2, 0.0, every);
    progress.advance();
    progress.advance();
    progress.finish();
    EXPECT_EQ(printed(every), "align: labels 1/2 prompts, 0 s\nalign: labels 2/2 prompts, 0 s\n"
                              "align: labels 2/2 prompts, 0 s\n");
    fclose(every);
}

} // namespace
