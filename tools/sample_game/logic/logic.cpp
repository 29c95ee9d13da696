// Compiles the game's logic.
#include "sample_game/logic/logic.h"

#include "sample_game/sample_game.h"

namespace sample::logic {

// Runs each part's definitions inside Compile, which gathers them into one program, then names the
// program's source and adds the written result to the pack as progs.dat.
void AddProgram(formats::Pack& pack)
{
    formats::ProgramFile program = Compile([] {
        DefineCommon();
        DefineLevel();
        DefinePlayer();
        DefineCombat();
        DefineWeapons();
        DefineSentinel();
        DefineMovers();
        DefineZones();
        DefinePickups();
        DefineProps();
    });
    program.source_name = "tidewatch";
    pack.Add("progs.dat", WriteProgram(std::move(program)));
}

} // namespace sample::logic
