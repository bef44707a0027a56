#pragma once
#include <cstdint>

namespace tessivane {

// Code points of the bytes each table covers; U+FFFE marks an undefined byte.
extern const uint32_t cp437Table[128];
extern const uint32_t cp850Table[128];
extern const uint32_t cp1250Table[128];
extern const uint32_t cp1252Table[32];
extern const uint32_t cp1256Table[128];
extern const uint32_t iso8859_2Table[95];
extern const uint32_t iso8859_6Table[95];
extern const uint32_t iso8859_15Table[27];
extern const uint32_t iso8859_16Table[95];

} // namespace tessivane
