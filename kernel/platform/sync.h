#pragma once
#include <pthread.h>
#include <semaphore.h>

namespace tessivane {

// Thin wrappers over the POSIX primitives. Every result is 0 on success.
struct Mutex {
    pthread_mutex_t handle = PTHREAD_MUTEX_INITIALIZER;
};

int createMutex(Mutex &mutex);
int destroyMutex(Mutex &mutex);
// -1 on failure.
int lockMutex(Mutex &mutex);
int unlockMutex(Mutex &mutex);

// Locks for the lifetime of the guard.
class MutexGuard {
public:
    explicit MutexGuard(Mutex &m) : mutex(m), locked(lockMutex(m) == 0) {}
    ~MutexGuard() {
        if (locked)
            unlockMutex(mutex);
    }
    MutexGuard(const MutexGuard &) = delete;
    MutexGuard &operator=(const MutexGuard &) = delete;
    bool isLocked() const { return locked; }

private:
    Mutex &mutex;
    bool locked;
};

struct Semaphore {
    sem_t handle;
    bool created = false;
};

int createSemaphore(Semaphore &semaphore, unsigned initialCount);
int destroySemaphore(Semaphore &semaphore);
int signalSemaphore(Semaphore &semaphore);
int waitSemaphore(Semaphore &semaphore);

struct Thread {
    pthread_t handle{};
    bool running = false;
    void (*function)(void *) = nullptr;
    void *argument = nullptr;
};

// Starts a thread that calls function(argument) and then ends.
int startThread(Thread &thread, void (*function)(void *), void *argument);
// Waits for the thread to end; 0 at once for a thread that was already joined.
int joinThread(Thread &thread);

} // namespace tessivane
