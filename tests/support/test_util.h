#pragma once
// Small helpers shared by the test programs.
#include <fstream>
#include <sstream>
#include <string>

namespace tessivane::test {

// The int code f throws, or -1 when it returns normally.
template <class F> int thrownCode(F&& f) {
    try {
        f();
    } catch (int code) {
        return code;
    }
    return -1;
}

// The whole content of a file, empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace tessivane::test
