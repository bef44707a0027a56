#pragma once

namespace tessivane {

// Failure codes thrown as plain ints after the failure has been reported. The underlying type is
// fixed so that any int caught converts to it safely.
enum ErrorCode : int {
    ERR_WARNING = 0, // reported as a warning; only the current operation is dropped
    ERR_CONFIG = 3,  // configuration or voice data
    ERR_MEMORY = 4,  // memory exhausted
    ERR_MISUSE = 5,  // misuse or inconsistent data
};

// Throws the code of a failure that has been reported already (or whose caller reports it). The
// thrown value is the plain int the module contract names.
[[noreturn]] inline void throwError(ErrorCode code) {
    throw static_cast<int>(code);
}

} // namespace tessivane
