// Replays a fuzz target without libFuzzer: every file of the corpus folder given on the
// command line, then seeded random inputs (some mutated from the corpus), so the
// ordinary test run checks that hostile bytes neither crash nor hang a parser.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static std::vector<std::vector<uint8_t>> readCorpus(const char* dir)
{
    std::vector<std::vector<uint8_t>> out;
    DIR* d = opendir(dir);
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(std::string(dir) + "/" + e->d_name, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    closedir(d);
    return out;
}

int main(int argc, char** argv)
{
    std::vector<std::vector<uint8_t>> corpus;
    if (argc > 1) corpus = readCorpus(argv[1]);
    for (auto& c : corpus) LLVMFuzzerTestOneInput(c.data(), c.size());

    const int runs = getenv("QZ_FUZZ_RUNS") ? atoi(getenv("QZ_FUZZ_RUNS")) : 20000;
    std::mt19937 rng(12345);
    std::vector<uint8_t> buf;
    for (int i = 0; i < runs; ++i) {
        if (!corpus.empty() && (i % 2 == 0)) {
            buf = corpus[rng() % corpus.size()];
            int flips = 1 + rng() % 8;
            for (int f = 0; f < flips && !buf.empty(); ++f) {
                switch (rng() % 3) {
                case 0: buf[rng() % buf.size()] = static_cast<uint8_t>(rng()); break;
                case 1: buf.erase(buf.begin() + rng() % buf.size()); break;
                default: buf.insert(buf.begin() + rng() % (buf.size() + 1), static_cast<uint8_t>(rng())); break;
                }
            }
        } else {
            buf.resize(rng() % 512);
            for (auto& b : buf) b = static_cast<uint8_t>(rng());
        }
        LLVMFuzzerTestOneInput(buf.data(), buf.size());
    }
    std::printf("fuzz replay: %zu corpus files, %d random inputs, no crash\n", corpus.size(), runs);
    return 0;
}
