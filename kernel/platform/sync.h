#pragma once
#include <mutex>

namespace tessivane {

// The library-wide mutexes that the exported API hands out (getModuleGlobalMutex): a standard
// mutex under the name the API declares, locked with std::lock_guard or std::unique_lock.
struct Mutex : std::mutex {};

} // namespace tessivane
