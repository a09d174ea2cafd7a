/*
 * Runs child programs to completion with an adjusted environment, returning their exit status and
 * captured output, and picks key=number figures out of that text. It can also bring up an Xvfb
 * server, whose display string the caller passes on as DISPLAY in the environment of later runs.
 * The calls block and keep no state between them, so whoever starts a server holds its pid and
 * must hand it to stopXvfb.
 */
#pragma once
// Spawning the programs the start-up and idle benchmarks measure, and a private Xvfb display.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/StartupProbe.h"

extern char** environ;

namespace spawn {

struct Outcome {
    // Stays -1 when a pipe or the spawn fails, so callers testing for non-zero catch that too.
    int status = -1;
    std::string err;
    std::string out;
};

// Runs argv with extra environment variables, collecting stdout and stderr until it exits.
inline Outcome runProgram(const std::string& path, const std::map<std::string, std::string>& env,
                          long long* spawnedNs = nullptr) {
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string key = kv.substr(0, kv.find('='));
        if (!env.count(key)) envStore.push_back(kv);
    }
    // An empty value unsets the variable: the loop above dropped the inherited entry and nothing
    // is added here.
    for (const auto& [k, v] : env)
        if (!v.empty()) envStore.push_back(k + "=" + v);
    std::vector<char*> envp;
    // Pointers are taken only once envStore is complete, since its growth could move the strings.
    for (auto& s : envStore) envp.push_back(s.data());
    envp.push_back(nullptr);

    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&fa, outPipe[0]);
    posix_spawn_file_actions_addclose(&fa, errPipe[0]);
    std::string arg0 = path;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    // Stamped just before the spawn, so process creation counts towards the start-up time.
    if (spawnedNs) *spawnedNs = app::monotonicNs();
    const int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The reads below end only at end of file, which cannot come while the parent still holds a
    // write end.
    close(outPipe[1]);
    close(errPipe[1]);
    Outcome o;
    if (rc == 0) {
        // Small outputs: drain stdout, then stderr (neither can fill its pipe meanwhile).
        char buf[4096];
        ssize_t n;
        while ((n = read(outPipe[0], buf, sizeof buf)) > 0) o.out.append(buf, size_t(n));
        while ((n = read(errPipe[0], buf, sizeof buf)) > 0) o.err.append(buf, size_t(n));
        int st = 0;
        waitpid(pid, &st, 0);
        // Death by signal maps to 128 plus its number, as in shells: signal 11 gives 139.
        o.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    } else {
        o.err = std::strerror(rc);
    }
    close(outPipe[0]);
    close(errPipe[0]);
    return o;
}

// Takes the first match of the key as plain text, so a key may contain spaces; "wakeups=12
// armed=0" with "wakeups" gives 12, as atoll stops at the space.
inline std::optional<long long> field(const std::string& text, const std::string& key) {
    const auto at = text.find(key + "=");
    if (at == std::string::npos) return std::nullopt;
    return std::atoll(text.c_str() + at + key.size() + 1);
}

// Starts Xvfb on a display it picks itself (-displayfd) and returns its pid and display.
inline std::optional<std::pair<pid_t, std::string>> startXvfb() {
    const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
    const char* xvfb = nullptr;
    // Without a break the last executable candidate wins, so /usr/local/bin is preferred.
    for (const char* c : candidates)
        if (access(c, X_OK) == 0) xvfb = c;
    if (!xvfb) return std::nullopt;
    int fd[2];
    if (pipe(fd) != 0) return std::nullopt;
    // The child inherits this descriptor under the same number, because pipe sets no close-on-exec
    // flag.
    const std::string fdArg = std::to_string(fd[1]);
    char* argv[] = {const_cast<char*>(xvfb),         const_cast<char*>("-displayfd"),
                    const_cast<char*>(fdArg.c_str()), const_cast<char*>("-screen"),
                    const_cast<char*>("0"),           const_cast<char*>("1280x1024x24"),
                    const_cast<char*>("-nolisten"),   const_cast<char*>("tcp"),
                    const_cast<char*>("-noreset"),
                    nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fd[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid, xvfb, &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    // Lets the read loop see end of file if Xvfb exits without writing a number.
    close(fd[1]);
    if (rc != 0) {
        close(fd[0]);
        return std::nullopt;
    }
    // Xvfb writes the display number once it accepts connections.
    std::string display;
    char c;
    while (read(fd[0], &c, 1) == 1 && c != '\n') display += c;
    close(fd[0]);
    if (display.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    return std::make_pair(pid, ":" + display);
}

// Stops an Xvfb started by startXvfb().
inline void stopXvfb(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace spawn
