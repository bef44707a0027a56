/*
 * Tests a table that opens an entry for its first user, shares it by reference count and destroys
 * it at the last release. The opener and the entry's destructor both call back into the table, so
 * a lock held around either would hang the test. Threads are steered with atomic flags, which
 * force the overlaps that matter: many users during one open, and a user arriving around a failing
 * open.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kernel/core/shared_table.h"
#include "support/capture_trace.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

using Table = SharedTable<std::string, std::string>;

// Asks its table about itself when destroyed, which deadlocks if the table holds its lock then.
struct Probe {
    // Both pointers must be set before the probe goes into the table, because the destructor uses
    // them unchecked.
    SharedTable<std::string, Probe> *table = nullptr;
    std::atomic<int> *destroyed = nullptr;
    ~Probe() {
        table->references(std::string("probe"));
        destroyed->fetch_add(1);
    }
};

} // namespace

TEST(SharedTable, ConcurrentUsersOfOneKeyShareOneOpen) {
    Table table("test table");
    std::atomic<int> opens{0};
    std::atomic<bool> go{false};
    constexpr int kUsers = 8;
    // Each thread writes its own element and the main thread reads them after the joins, so no
    // lock is needed.
    std::vector<const std::string *> seen(kUsers);
    std::vector<std::thread> users;
    for (int i = 0; i < kUsers; ++i)
        users.emplace_back([&, i] {
            // Holds the threads until all have been started, so that their acquire calls overlap.
            while (!go.load())
                std::this_thread::yield();
            seen[i] = table.acquire(nullptr, "k", [&] {
                opens.fetch_add(1);
                // The lock is not held here: asking the table does not deadlock.
                EXPECT_EQ(table.references(std::string("k")), 0);
                // Gives the other users a chance to reach acquire while the entry is still being
                // opened.
                std::this_thread::yield();
                return std::make_unique<std::string>("value");
            });
        });
    go.store(true);
    for (auto &t : users)
        t.join();
    EXPECT_EQ(opens.load(), 1);
    for (const std::string *s : seen)
        EXPECT_EQ(s, seen[0]);
    EXPECT_EQ(*seen[0], "value");
    // The opener saw 0 references; now each of the 8 users holds one, and as many releases are
    // needed before peek finds nothing.
    EXPECT_EQ(table.references(seen[0]), kUsers);
    for (int i = 0; i < kUsers; ++i)
        table.release(nullptr, seen[i]);
    EXPECT_EQ(table.peek("k"), nullptr);
}

TEST(SharedTable, AFailedOpenLeavesNothingAndTheNextUserOpensAnew) {
    Table table("test table");
    std::atomic<bool> failNow{false};
    std::atomic<bool> opening{false};
    int code = -1;
    std::thread failing([&] {
        code = test::thrownCode([&] {
            // The return type is spelled out because the body only throws, and a deduced type
            // would be void.
            table.acquire(nullptr, "k", [&]() -> std::unique_ptr<std::string> {
                opening.store(true);
                // Keeps the open unfinished until the second user's thread has been started.
                while (!failNow.load())
                    std::this_thread::yield();
                throwError(ERR_CONFIG);
            });
        });
    });
    // Whether it waits for the failing open or comes after it, this user opens the entry itself.
    // The failing open starts first, so that the other user cannot open the entry before it.
    while (!opening.load())
        std::this_thread::yield();
    std::thread waiting([&] {
        const std::string *s =
            table.acquire(nullptr, "k", [] { return std::make_unique<std::string>("second"); });
        EXPECT_EQ(*s, "second");
        table.release(nullptr, s);
    });
    failNow.store(true);
    failing.join();
    waiting.join();
    // Error code 3 is ERR_CONFIG, passed unchanged from the opener through acquire to its caller.
    EXPECT_EQ(code, 3);
    EXPECT_EQ(table.peek("k"), nullptr);
}

TEST(SharedTable, TheLastReleaseDestroysOutsideTheLock) {
    SharedTable<std::string, Probe> table("probe table");
    std::atomic<int> destroyed{0};
    // Hands the table and the counter to a new probe. The second acquire must not run it: a spare
    // probe would give another pointer or raise the count of destroyed ones.
    auto open = [&] {
        auto probe = std::make_unique<Probe>();
        probe->table = &table;
        probe->destroyed = &destroyed;
        return probe;
    };
    const Probe *a = table.acquire(nullptr, "probe", open);
    const Probe *b = table.acquire(nullptr, "probe", open);
    EXPECT_EQ(a, b);
    EXPECT_EQ(destroyed.load(), 0);
    // One of two references goes, so the probe has to survive this call.
    table.release(nullptr, a);
    EXPECT_EQ(destroyed.load(), 0);
    // The probe's destructor runs within this call, which can return only if the table's lock is
    // free by then.
    table.release(nullptr, b);
    EXPECT_EQ(destroyed.load(), 1);
}
