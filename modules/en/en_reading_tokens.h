#pragma once
// The English cutter stores its readings with the polyglot reading tokens.
#include "modules/polyglot/reading_tokens.h"
