#include "kernel/voice/module.h"

namespace tessivane {

// Out of line so that the class's virtual table has one home.
ProcessingModule::~ProcessingModule() = default;

} // namespace tessivane
