#pragma once
// The state of one run of the Wolof cut scanner: the UTF-8 cutters' one.
#include "modules/polyglot/utf8_cutter.h"

namespace tessivane {

using WoCutState = Utf8CutState;

} // namespace tessivane
