#pragma once
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "kernel/core/reporter.h"

namespace tessivane {

// A process-wide table of reference-counted entries, each opened once. The lock covers only the
// look-up and the counts: the first user of a key opens the entry outside it, while later users
// of the same key wait for that open instead of opening again. A failed open leaves nothing in
// the table, and a user that was waiting for it then opens anew. Nothing here reports while
// the lock is held.
template <class Key, class Entry> class SharedTable {
public:
    // The name used in the message of a failed lock ("cannot lock the <what>").
    explicit SharedTable(const char *what) : what(what) {}
    SharedTable(const SharedTable &) = delete;
    SharedTable &operator=(const SharedTable &) = delete;

    // The entry of key with one more reference. open() returns the opened entry as a
    // std::unique_ptr<Entry> (null counts as memory exhausted) or throws; its exception is passed
    // on. A lock that cannot be taken
    // is reported through reporter and thrown as code 5.
    template <class Open> Entry *acquire(const Reporter *reporter, const Key &key, Open &&open) {
        std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
        lockOrFail(lock, reporter);
        Slot *slot;
        for (;;) {
            slot = find(key);
            if (!slot)
                break;
            if (slot->entry) {
                ++slot->references;
                return slot->entry.get();
            }
            opened.wait(lock);
        }
        slots.push_back(std::make_unique<Slot>(key));
        slot = slots.back().get();
        lock.unlock();

        std::unique_ptr<Entry> entry;
        try {
            entry = open();
            if (!entry)
                fail(reporter, ERR_MEMORY, "cannot open an entry of the %s", what);
        } catch (...) {
            lockOrFail(lock, reporter);
            erase(slot);
            lock.unlock();
            opened.notify_all();
            throw;
        }
        lockOrFail(lock, reporter);
        slot->entry = std::move(entry);
        Entry *result = slot->entry.get();
        lock.unlock();
        opened.notify_all();
        return result;
    }

    // Drops one reference; the last one destroys the entry, after the lock is released. A lock
    // that cannot be taken is reported through reporter and the reference is kept (the entry
    // then lives until the process ends).
    void release(const Reporter *reporter, const Entry *entry) noexcept {
        if (!entry)
            return;
        std::unique_ptr<Entry> last;
        {
            std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
            try {
                lock.lock();
            } catch (const std::system_error &e) {
                if (reporter)
                    reporter->reportError("cannot lock the %s: %s", what, e.what());
                return;
            }
            auto it = std::find_if(slots.begin(), slots.end(),
                                   [entry](const auto &s) { return s->entry.get() == entry; });
            if (it == slots.end() || --(*it)->references > 0)
                return;
            last = std::move((*it)->entry);
            slots.erase(it);
        }
    }

    // The references held on an opened entry of key, 0 when there is none.
    int references(const Key &key) const {
        std::lock_guard<std::mutex> lock(mutex);
        const Slot *slot = find(key);
        return slot && slot->entry ? slot->references : 0;
    }
    // The references held on an entry, 0 when it is not in the table.
    int references(const Entry *entry) const {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto &s : slots)
            if (s->entry.get() == entry)
                return s->references;
        return 0;
    }
    // The opened entry of key, or null: for checks only, it takes no reference.
    const Entry *peek(const Key &key) const {
        std::lock_guard<std::mutex> lock(mutex);
        const Slot *slot = find(key);
        return slot ? slot->entry.get() : nullptr;
    }

private:
    struct Slot {
        explicit Slot(const Key &key) : key(key) {}
        Key key;
        std::unique_ptr<Entry> entry; // null while the first user opens it
        int references = 1;
    };

    // A standard mutex fails to lock only when misused, which this table never is; should it
    // fail all the same, the failure is reported and thrown, never ignored.
    void lockOrFail(std::unique_lock<std::mutex> &lock, const Reporter *reporter) {
        try {
            lock.lock();
        } catch (const std::system_error &e) {
            fail(reporter, ERR_MISUSE, "cannot lock the %s: %s", what, e.what());
        }
    }
    Slot *find(const Key &key) const {
        for (const auto &s : slots)
            if (s->key == key)
                return s.get();
        return nullptr;
    }
    void erase(const Slot *slot) {
        slots.erase(std::find_if(slots.begin(), slots.end(),
                                 [slot](const auto &s) { return s.get() == slot; }));
    }

    const char *what;
    mutable std::mutex mutex;
    std::condition_variable opened;
    std::vector<std::unique_ptr<Slot>> slots;
};

} // namespace tessivane
