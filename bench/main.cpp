// vantorel-bench: the list of cases. It takes Google Benchmark's options. The results go to
// standard output, and what the engine prints to standard error.
#include "cases.h"
#include "simulation/lan.h"

#include <cstdlib>

namespace {

constexpr auto MS = benchmark::kMillisecond;

bool failed = false;

} // namespace

BENCHMARK(PeakMemory)->Arg(1080)->Iterations(1)->Repetitions(1)->Unit(MS); // first, while it is low
BENCHMARK(BoxRoomFrame)->Arg(1080)->Arg(2160)->Unit(MS);
BENCHMARK(RotundaFightFrame)->Arg(1080)->Unit(MS);
BENCHMARK(CavernFightFrame)->Arg(1080)->Unit(MS);
BENCHMARK(ComposeEmptyLayer)->Arg(1080)->Unit(MS);
BENCHMARK(ComposeOpaqueLayer)->Arg(1080)->Unit(MS);
BENCHMARK(CopyFrame)->Arg(1080)->Unit(MS);
BENCHMARK(ColorTable)->Unit(MS);
BENCHMARK(ColorTableByPlainSearch)->Unit(MS);
BENCHMARK(InterpreterRound);
BENCHMARK(ServerFrame)->Arg(500)->Arg(4000)->Iterations(200)->Unit(MS);

Game& TheGame()
{
    static Game game;
    if (!host_initialized) {
        game.dir.Write("bench/autoexec.cfg", "");
        Sim_InstallLan(1);
        game.listening = true;
        game.Boot({"-game", "bench", "-listen", "16"});
        game.Type("maxplayers 1");
        game.Press({K_ESCAPE}); // the main menu
    }
    return game;
}

bool Require(benchmark::State& state, bool condition, const char* complaint)
{
    if (!condition)
        state.SkipWithError(complaint);
    failed |= !condition;
    return condition;
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    return failed || !sys_error_text.empty() || testing::Test::HasFailure() ? EXIT_FAILURE
                                                                            : EXIT_SUCCESS;
}
