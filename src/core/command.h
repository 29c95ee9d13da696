// Console commands: the buffer of pending text, the tokens of the running line, the registry of
// commands, and aliases.
#pragma once

#include <string>
#include <string_view>

enum class CommandSource {
    Client,  // a string command that a player sent to the server
    Console, // the command buffer, the console or the input queue
};

using CommandHandler = void (*)();

// Where the running line came from.
inline CommandSource cmd_source = CommandSource::Console;

// Registers "stuffcmds", "exec", "echo", "alias" and "wait".
void Cmd_Init();

// Put text behind, or in front of, what is waiting. Neither adds a line end.
void Cbuf_AddText(std::string_view text);
void Cbuf_InsertText(std::string_view text);

// Runs lines until the buffer is empty or one of them is "wait".
void Cbuf_Execute();
bool Cbuf_IsEmpty();

void Cmd_AddCommand(std::string_view name, CommandHandler handler);
bool Cmd_Exists(std::string_view name);

// The first command, in alphabetical order, that begins with `prefix`; empty when none does.
std::string_view Cmd_CompleteCommand(std::string_view prefix);

// Runs one line as a command, an alias or a variable. A client's line can only be a command.
void Cmd_ExecuteString(std::string_view line, CommandSource source);

// The running line. A handler that executes another line loses these, so it copies what it needs.
int Cmd_Argc();
const std::string& Cmd_Argv(int index); // empty when out of range
const std::string& Cmd_Args();          // unparsed, from the second token on
std::string Cmd_JoinTokens(int first);  // each followed by a blank

// The text in double quotes, as one token of a script line that reads back as that text. Neither
// a double quote nor a line end can be read inside a token, so they become an apostrophe and a
// blank.
std::string Cmd_Quote(std::string_view text);
