/*
 * Thin wrappers over pthread mutexes, threads and unnamed POSIX semaphores, with 0 for success
 * throughout. Locking and unlocking fold every error into -1, while the other calls hand back the
 * error number. The created and running flags make a repeated destroySemaphore or joinThread a
 * harmless 0.
 */
#include "kernel/platform/sync.h"

#include <cerrno>

namespace tessivane {

int createMutex(Mutex &mutex) {
    return pthread_mutex_init(&mutex.handle, nullptr);
}

int destroyMutex(Mutex &mutex) {
    return pthread_mutex_destroy(&mutex.handle);
}

int lockMutex(Mutex &mutex) {
    return pthread_mutex_lock(&mutex.handle) == 0 ? 0 : -1;
}

int unlockMutex(Mutex &mutex) {
    return pthread_mutex_unlock(&mutex.handle) == 0 ? 0 : -1;
}

int createSemaphore(Semaphore &semaphore, unsigned initialCount) {
    if (sem_init(&semaphore.handle, 0, initialCount) != 0)
        return errno;
    semaphore.created = true;
    return 0;
}

int destroySemaphore(Semaphore &semaphore) {
    if (!semaphore.created)
        return 0;
    semaphore.created = false;
    return sem_destroy(&semaphore.handle) == 0 ? 0 : errno;
}

int signalSemaphore(Semaphore &semaphore) {
    return sem_post(&semaphore.handle) == 0 ? 0 : errno;
}

int waitSemaphore(Semaphore &semaphore) {
    // A signal handler can interrupt sem_wait before the count is taken, so EINTR starts the wait
    // again.
    while (sem_wait(&semaphore.handle) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

namespace {
void *threadEntry(void *raw) {
    auto *thread = static_cast<Thread *>(raw);
    thread->function(thread->argument);
    return nullptr;
}
} // namespace

int startThread(Thread &thread, void (*function)(void *), void *argument) {
    thread.function = function;
    thread.argument = argument;
    // The new thread reads function and argument through this pointer, so both are set first and
    // the Thread must stay in place meanwhile.
    int rc = pthread_create(&thread.handle, nullptr, threadEntry, &thread);
    thread.running = rc == 0;
    return rc;
}

int joinThread(Thread &thread) {
    if (!thread.running)
        return 0;
    int rc = pthread_join(thread.handle, nullptr);
    if (rc == 0)
        thread.running = false;
    return rc;
}

} // namespace tessivane
