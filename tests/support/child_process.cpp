// Child-process runner: fork, exec with an edited environment, and drain both pipes with poll.
#include "support/child_process.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs one program to its end and returns what it wrote and how it ended. The argument and
// environment arrays are built before the fork, so the child only redirects its output, changes
// folder and executes. The parent then reads both pipes until they close, and only after that
// collects the exit status.
extern char** environ;

namespace testkit {

namespace {

std::vector<std::string> BuildEnvironment(const std::map<std::string, std::optional<std::string>>& edits) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        // Every edited name is dropped here, whether it is to be replaced or removed; the loop
        // below adds back only those with a value.
        if (edits.find(name) == edits.end()) {
            result.push_back(std::move(text));
        }
    }
    for (const auto& [name, value] : edits) {
        if (value) {
            result.push_back(name + "=" + *value);
        }
    }
    return result;
}

}  // namespace

ChildResult RunChild(const std::filesystem::path& program, const ChildOptions& options) {
    int out_pipe[2];
    int err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }

    std::vector<std::string> args;
    args.push_back(program.string());
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> env = BuildEnvironment(options.environment);
    std::vector<char*> argv;
    // These pointers refer into the strings of args and env, so neither vector may change from
    // here on.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& item : env) envp.push_back(item.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // The duplicates do not inherit close-on-exec, so they survive execve while the original
        // pipe ends close.
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        if (options.working_directory && chdir(options.working_directory->c_str()) != 0) {
            _exit(126);
        }
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    // While the parent held a write end, read would never report the end of the output and the
    // loop below would not finish.
    close(out_pipe[1]);
    close(err_pipe[1]);

    ChildResult result;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.standard_output, &result.standard_error};
    int open_count = 2;
    char buffer[4096];
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up without data also has to reach read, whose 0 then closes the pipe.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll ignores negative descriptors, so the other pipe can go on alone.
                fds[i].fd = -1;
                --open_count;
            }
        }
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A child killed by signal 9 gives 137.
        result.exit_status = 128 + WTERMSIG(status);
    }
    return result;
}

std::filesystem::path HelperPath(const std::string& name) {
    return std::filesystem::path(KT_TEST_HELPER_DIR) / name;
}

}  // namespace testkit
