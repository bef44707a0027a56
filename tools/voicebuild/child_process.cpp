/*
 * Starts a program with its standard output joined to a pipe, gathers what it prints and reaps it
 * before returning. runChild reads until the pipe ends or the watcher has enough, and only then
 * looks at how the child ended. mergedEnvironment serves callers that name variables; without them
 * the child gets our environment unchanged. programExists starts nothing and walks PATH by itself.
 */
#include "tools/voicebuild/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tessivane::voicebuild {

namespace {

// Our environment with `overrides` ("NAME=value") put in place of the variables they name.
std::vector<std::string> mergedEnvironment(const std::vector<std::string> &overrides) {
    std::vector<std::string> merged(overrides);
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        const size_t eq = entry.find('=');
        bool replaced = false;
        // The comparison takes in the '=', so the override "LANG=C" replaces "LANG=fr" but leaves
        // "LANGUAGE=fr" alone.
        for (const std::string &o : overrides)
            if (eq != std::string::npos && o.compare(0, eq + 1, entry, 0, eq + 1) == 0)
                replaced = true;
        if (!replaced)
            merged.push_back(entry);
    }
    return merged;
}

} // namespace

bool runChild(const std::vector<std::string> &argv, std::string &output, std::string &error,
              const ChildOptions &options) {
    output.clear();
    if (argv.empty())
        return error = "no program to run", false;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return error = std::string("pipe: ") + std::strerror(errno), false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in the order added: the write end must become standard output
    // before its first descriptor is closed.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", 0, 0);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    // Declared outside the block because envp points into these strings, which must live until the
    // spawn.
    std::vector<std::string> environment;
    std::vector<char *> envp;
    if (!options.environment.empty()) {
        environment = mergedEnvironment(options.environment);
        for (std::string &e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(),
                                envp.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While we hold a write end ourselves, read would never report the end of the output.
    close(pipeFds[1]);
    // posix_spawnp returns the error number instead of setting errno.
    if (rc != 0) {
        close(pipeFds[0]);
        return error = "cannot run " + argv[0] + ": " + std::strerror(rc), false;
    }
    char buffer[65536];
    bool stopped = false;
    for (;;) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
            if (options.watch && !options.watch(output)) {
                stopped = true;
                kill(pid, SIGKILL);
                break;
            }
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    // Closed before the wait, so that a child still writing cannot block on a full pipe.
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by us has no exit status 0, so this comes before the status check.
    if (stopped)
        return true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return error = argv[0] + " failed (status " + std::to_string(status) + ")", false;
    return true;
}

bool programExists(const std::string &program) {
    const char *path = std::getenv("PATH");
    std::string paths = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon count: "/bin:" yields "/bin", then an empty element, which
    // means the current folder.
    while (start <= paths.size()) {
        size_t end = paths.find(':', start);
        if (end == std::string::npos)
            end = paths.size();
        std::string dir = paths.substr(start, end - start);
        if (dir.empty())
            dir.push_back('.');
        dir += '/';
        dir += program;
        if (access(dir.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace tessivane::voicebuild
