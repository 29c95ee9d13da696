// The program's command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The first entry names the program.
inline std::vector<std::string> com_argv;

// The mission packs that the command line selects; both may be.
inline bool standard_game = true;
inline bool kavel_game = false;
inline bool zintaric_game = false;

// Takes over the arguments, and adds the options that "-safe" stands for.
void COM_InitArgv(std::vector<std::string> arguments);

// The option's index in com_argv, or 0 when it was not given.
int COM_CheckParm(std::string_view option);

// The argument after the option; null when the option is missing or last.
const std::string* COM_ParmValue(std::string_view option);
