#pragma once
// Runs a program as a child with an argument vector (never through a shell: arguments may be
// outside text) and collects its standard output.
#include <functional>
#include <string>
#include <vector>

namespace tessivane::voicebuild {

// What a child runs with beyond argv: variables ("NAME=value") set in its environment over ours,
// and a watcher given the output read so far after each read, which returns false once it has
// what it needs; the child is then killed and the run counts as done.
struct ChildOptions {
    std::vector<std::string> environment;
    std::function<bool(const std::string &output)> watch;
};

// Runs argv[0] (searched on PATH) with argv; stdout goes to `output`, stderr to ours. False and a
// message when it cannot start or does not exit with status 0 (unless stopped by its watcher).
bool runChild(const std::vector<std::string> &argv, std::string &output, std::string &error,
              const ChildOptions &options = {});

// True when `program` is found on PATH as an executable.
bool programExists(const std::string &program);

} // namespace tessivane::voicebuild
