// libFuzzer's way into the target that FUZZ_TARGET names. With FUZZ_SEEDS, the target's seeds are
// first written into that folder.
#include "core/file.h"
#include "fuzz/engine.h"
#include "fuzz/target.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace {

const FuzzTarget* target;

const FuzzTarget* FindTarget(const char* name)
{
    std::string names;
    for (const FuzzTarget* known : FUZZ_TARGETS) {
        if (name && std::string_view(name) == known->name)
            return known;
        names += ' ' + std::string(known->name);
    }
    std::fprintf(stderr, "The targets are:%s\n", names.c_str());
    std::exit(EXIT_FAILURE);
}

// Writes an extreme value over a word, which leaves all offsets in a binary file right.
void SpoilWord(std::span<uint8_t> data, std::minstd_rand& random)
{
    constexpr std::array<float, 12> FLOATS{NAN,  INFINITY, 3e38f, 1e19f, 1e10f, 2.1e9f,
                                           1e6f, 32768,    4096,  300,   1e-6f, 1e-38f};
    constexpr std::array INTEGERS{0, 1, 2, 3, 16, 255, 32767, 65535, 65536, 1 << 30, INT32_MAX};
    const int sign = random() % 2 ? 1 : -1;
    const int32_t word = random() % 2
                             ? std::bit_cast<int32_t>(FLOATS[random() % FLOATS.size()] * sign)
                             : INTEGERS[random() % INTEGERS.size()] * sign;
    const size_t offset = random() % (data.size() - sizeof(word) + 1);
    std::memcpy(&data[random() % 4 ? offset & ~size_t{3} : offset], &word, sizeof(word));
}

// Writes an extreme value in place of a number in a text.
void SpoilNumber(std::string& text, std::minstd_rand& random)
{
    constexpr std::array NUMBERS{
        "nan",        "inf",        "1e38",  "1e10",
        "2147483647", "0",          "0.001", "32768",
        "600",        "0x7fffffff", "4",     "9999999999999999999999999999999999999999"};
    constexpr const char* DIGITS = "0123456789.";
    const size_t start = text.find_first_of(DIGITS, random() % text.size());
    if (start == std::string::npos)
        return;
    text.replace(start, text.find_first_not_of(DIGITS, start) - start,
                 NUMBERS[random() % NUMBERS.size()]);
    if (random() % 3 == 0)
        text.insert(start, 1, '-');
}

} // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t room);

// Blind changes seldom make the values that break arithmetic, so half of all changes aim for them.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t room, unsigned seed)
{
    std::minstd_rand random(seed);
    if (size < sizeof(int32_t) || random() % 2)
        return LLVMFuzzerMutate(data, size, room);
    if (const size_t zeros = std::count(data, data + size, 0); zeros > size / 16) {
        SpoilWord({data, size}, random);
        return std::min(size, room);
    }
    std::string text(data, data + size);
    SpoilNumber(text, random);
    return text.copy(reinterpret_cast<char*>(data), room);
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    target = FindTarget(std::getenv("FUZZ_TARGET"));
    target->start();
    if (const char* folder = std::getenv("FUZZ_SEEDS")) {
        int number = 0;
        for (const Bytes& seed : target->seeds()) {
            const std::string path = folder + ("/seed" + std::to_string(number++));
            if (COM_ReplaceFile(path, seed) != WriteResult::Written)
                Fault("cannot write " + path);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    target->run({data, size});
    return 0;
}
