#pragma once
// Runs a program as a child with an argument vector (never through a shell: arguments may be
// outside text) and collects its standard output.
#include <string>
#include <vector>

namespace tessivane::voicebuild {

// Runs argv[0] (searched on PATH) with argv; stdout goes to `output`, stderr to ours. False and a
// message when it cannot start or does not exit with status 0.
bool runChild(const std::vector<std::string> &argv, std::string &output, std::string &error);

// True when `program` is found on PATH as an executable.
bool programExists(const std::string &program);

} // namespace tessivane::voicebuild
