// The command line and its option look-up.
#include "core/arguments.h"

#include <utility>

// Keeps the command line in com_argv and searches it on each look-up, while the game flags are
// worked out once, in COM_InitArgv.
void COM_InitArgv(std::vector<std::string> arguments)
{
    com_argv = std::move(arguments);
    if (COM_CheckParm("-safe")) {
        com_argv.insert(com_argv.end(), {"-stdvid", "-nolan", "-nosound", "-nocdaudio", "-nojoy",
                                         "-nomouse", "-dibonly"});
    }
    kavel_game = COM_CheckParm("-kavel") != 0;
    zintaric_game = COM_CheckParm("-zintaric") != 0;
    standard_game = !kavel_game && !zintaric_game;
}

int COM_CheckParm(std::string_view option)
{
    // Skipping the program's name leaves 0 free to mean absent. The first of several duplicates
    // wins.
    for (int i = 1; i < std::ssize(com_argv); ++i) {
        if (com_argv[i] == option)
            return i;
    }
    return 0;
}

const std::string* COM_ParmValue(std::string_view option)
{
    const int index = COM_CheckParm(option);
    // Points into com_argv, so changing that vector can invalidate it.
    return index != 0 && index + 1 < std::ssize(com_argv) ? &com_argv[index + 1] : nullptr;
}
