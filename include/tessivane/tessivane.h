#pragma once
// The exported interface of the engine.
#include <tessivane/crc.h>
#include <tessivane/engine.h>
#include <tessivane/io.h>
#include <tessivane/items.h>
#include <tessivane/trace.h>
