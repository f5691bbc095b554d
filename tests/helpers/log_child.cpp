// Helper program for the log tests. Arguments:
//   write LEVEL TEXT [LEVEL TEXT ...]   writes each text at its level through Log_Write
//   threads COUNT                        two threads each write COUNT long lines at once
#include <cstdlib>
#include <string>
#include <thread>

#include "core/log.hpp"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string mode = argv[1];
    if (mode == "write") {
        for (int i = 2; i + 1 < argc; i += 2) {
            game::Log_Write(std::atoi(argv[i]), argv[i + 1]);
        }
        return 0;
    }
    if (mode == "threads" && argc > 2) {
        const int count = std::atoi(argv[2]);
        auto writer = [count](char letter) {
            const std::string text(200, letter);
            for (int i = 0; i < count; ++i) {
                game::Log_Write(game::kLogInfo, text);
            }
        };
        std::thread a(writer, 'a');
        std::thread b(writer, 'b');
        a.join();
        b.join();
        return 0;
    }
    return 2;
}
