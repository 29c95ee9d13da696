// A virtual machine without a server around it.
#pragma once

#include "formats/script_engine.h"
#include "support/support.h"
#include "vm/hooks.h"
#include "vm/program.h"
#include "vm/vm.h"

#include <gmock/gmock.h>

using namespace formats::script;
using formats::ProgramFile;
using testing::HasSubstr;

// Mounts a temporary game directory and starts the machine in it. Tests compile a program, load it
// from a file as the game would, run functions by name and read the globals afterwards.
class Vm : public testing::Test {
protected:
    static constexpr int MAX_CLIENTS = 2;
    // Static, so that the hook's lambda, which captures nothing, can read it.
    static inline double level_time = 1;

    Vm()
    {
        dir_.Mount();
        PR_Init();
        vm_hooks.level_time = [] { return level_time; };
    }

    void LoadBytes(const Bytes& file)
    {
        dir_.Write("kx1/progs.dat", file);
        PR_LoadProgs();
        // The store comes after the program, whose fields decide how large an entity is.
        ED_ResetStore(MAX_CLIENTS);
    }

    void LoadFile(const ProgramFile& program) { LoadBytes(WriteProgram(program)); }
    void Load(const Block& define) { LoadFile(Compile(define)); }

    static FunctionRef Named(std::string_view name)
    {
        return PR_FunctionRef(*progs.functions.Find(name));
    }

    static void RunFunction(std::string_view name) { PR_ExecuteProgram(Named(name)); }

    // What a run prints on its way to a run-time error.
    static std::string ErrorReport(std::string_view name)
    {
        return OutputOf(
            [&] { EXPECT_EQ(HostErrorOf([&] { RunFunction(name); }), "Program error"); });
    }

    // The name must exist in the loaded program, since the definition found is used unchecked.
    template <typename T = float>
    static T GlobalValue(std::string_view name)
    {
        return LoadWords<T>(&progs.globals[progs.globaldefs.Find(name)->offset]);
    }

private:
    TempDir dir_;
};
