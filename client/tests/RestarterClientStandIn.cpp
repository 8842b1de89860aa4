// A stand-in for the client that the restarter starts: each start appends "<pid> <ms since the
// epoch> <size of its own file>" to "<its own file>.starts"; while "<its own file>.hold" exists it keeps
// running (at most a minute), so that a test can hold a "running client".
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

int main() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return 1;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    {
        std::ofstream starts(self.string() + ".starts", std::ios::app);
        starts << ::getpid() << ' ' << now << ' ' << std::filesystem::file_size(self, error) << '\n';
    }
    const std::filesystem::path hold = self.string() + ".hold";
    for (int i = 0; i < 600 && std::filesystem::exists(hold); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}
