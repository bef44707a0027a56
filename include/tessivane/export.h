#pragma once
// Marks the classes and functions that libtessivane.so exports; everything else in the library
// is built with hidden visibility.
#if defined(__GNUC__) || defined(__clang__)
#define TESSIVANE_API __attribute__((visibility("default")))
#else
#define TESSIVANE_API
#endif
