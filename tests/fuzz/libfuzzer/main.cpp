// libFuzzer's way into the target that FUZZ_TARGET names. With FUZZ_SEEDS, the target's seeds are
// first written into that folder.
#include "core/file.h"
#include "fuzz/engine.h"
#include "fuzz/target.h"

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

} // namespace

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
