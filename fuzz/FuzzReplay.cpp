// Replays every file in the given folders (or the given files) through the fuzz target, so
// that seeds and former crashers run as ordinary tests without libFuzzer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void replayFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

int main(int argc, char** argv) {
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.is_regular_file()) {
                    replayFile(entry.path());
                    ++count;
                }
        } else if (std::filesystem::is_regular_file(arg)) {
            replayFile(arg);
            ++count;
        }
    }
    // Empty input and a few fixed shapes always run, even without seeds.
    LLVMFuzzerTestOneInput(nullptr, 0);
    const uint8_t shapes[][4] = {{0x30, 0x80, 0, 0}, {0xff, 0xff, 0xff, 0xff}, {0, 0, 0, 0}};
    for (const auto& s : shapes)
        LLVMFuzzerTestOneInput(s, sizeof s);
    std::printf("replayed %zu inputs\n", count);
    return 0;
}
