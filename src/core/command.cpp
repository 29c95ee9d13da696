// Splits console text into lines and tokens, and runs each line.
#include "core/command.h"

#include "core/arguments.h"
#include "core/console.h"
#include "core/filesystem.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace {

// How often, and to how much text, one alias or script may expand between two frames.
constexpr int MAX_EXPANSIONS = 4096;
// Both limits are tested before an expansion is counted, so the last one let through may carry the
// total past 16,777,216 bytes.
constexpr size_t MAX_EXPANDED_BYTES = 16 << 20;

// Names keep the case they were typed in. A value ends in a line end, which Cmd_Alias_f appends.
struct CmdAlias {
    std::string name;
    std::string value;
};

// `stopped` remembers that the message was printed, so each name is reported once per
// Cbuf_Execute.
struct Expansions {
    int count = 0;
    size_t bytes = 0;
    bool stopped = false;
};

// Commands leave at the front. Expansions also enter there, ahead of the waiting text, while
// Cbuf_AddText appends behind it.
std::deque<char> cbuf_text;
bool cmd_wait = false;
std::map<std::string, Expansions> expansions; // by name, since the last Cbuf_Execute began

// Ordered, so that names sharing a prefix lie together for completion; std::less<> lets a
// string_view be looked up without building a string.
std::map<std::string, CommandHandler, std::less<>> cmd_map;
std::vector<CmdAlias> cmd_aliases; // oldest first

// Tokenize replaces both of these for every line, which ends the life of references that Cmd_Argv
// gave out.
std::vector<std::string> cmd_argv;
std::string cmd_args;

// Inserts what an alias or a script stands for. Whatever expands without end keeps coming back to
// the same name, so refusing that name stops it and lets everything else in the buffer run.
void Expand(const std::string& name, std::string_view text)
{
    // A new name starts from zero. With an alias `a` that stands for `a`, 4096 expansions go in;
    // the next one prints the message and inserts nothing, so the loop dies out.
    Expansions& so_far = expansions[name];
    if (so_far.count < MAX_EXPANSIONS && so_far.bytes < MAX_EXPANDED_BYTES) {
        ++so_far.count;
        so_far.bytes += text.size();
        Cbuf_InsertText(text);
    } else if (!std::exchange(so_far.stopped, true)) {
        Con_Printf("\"%s\" expands without end, stopped\n", name.c_str());
    }
}

// Takes the text up to a line end, or to a semicolon outside quotes and comments, off the buffer,
// and returns it without its comment.
std::string TakeCommand()
{
    // Example: from `say "a;b" // x; y` this returns `say "a;b" `. The first semicolon is quoted
    // and the second lies in the comment, so neither ends the command; the cut falls at index 10,
    // where the first slash stands.
    std::string line;
    bool quoted = false;
    int slashes = 0;
    size_t comment = std::string::npos;
    size_t last_slash = 0;
    while (!cbuf_text.empty()) {
        const char c = cbuf_text.front();
        cbuf_text.pop_front();
        if (c == '"')
            quoted = !quoted;
        // A line end stops the command even inside quotes, so an unclosed quote cannot swallow the
        // lines after it.
        if (c == '\n' || (c == ';' && !quoted && comment == std::string::npos))
            break;
        if (!quoted) {
            // Two slashes must be adjacent and outside quotes to count. The minimum below keeps
            // the first such pair when a comment contains another.
            slashes = c == '/' ? slashes + 1 : 0;
            if (slashes == 1)
                last_slash = line.size();
            else if (slashes == 2)
                comment = std::min(comment, last_slash);
        }
        line += c;
    }
    // Without a comment `comment` is npos, and the minimum keeps the whole line.
    line.resize(std::min(line.size(), comment));
    return line;
}

void Tokenize(std::string_view line)
{
    // Built aside, because the line may be a view of the tokens that it replaces.
    std::vector<std::string> tokens;
    // Taken when one token is done and the blanks behind it are skipped: `say  hello there` gives
    // `hello there`. Quotes stay in it, unlike in the tokens.
    std::string rest;
    for (line = UpToZero(line);;) {
        // A line end is not skipped as a blank is: it ends the tokens, so text behind it yields
        // none.
        while (!line.empty() && line.front() != '\n' && IsSeparator(line.front()))
            line.remove_prefix(1);
        if (line.empty() || line.front() == '\n')
            break;
        if (tokens.size() == 1)
            rest = line;
        const auto token = COM_Parse(line);
        if (!token)
            break;
        tokens.emplace_back(*token);
    }
    cmd_argv = std::move(tokens);
    cmd_args = std::move(rest);
}

// Searches newest first and ignores case, whereas Cmd_Alias_f matches exactly. After defining `Go`
// and then `go`, typing `GO` runs `go`. Giving `Go` a new value later does not move it ahead.
bool ExpandAlias(const std::string& name)
{
    const auto alias = std::find_if(cmd_aliases.rbegin(), cmd_aliases.rend(),
                                    [&](const CmdAlias& a) { return EqualsNoCase(a.name, name); });
    if (alias == cmd_aliases.rend())
        return false;
    // Counted under the stored spelling, so `GO` and `go` draw on the same limit.
    Expand(alias->name, alias->value);
    return true;
}

// The name alone prints the value. Otherwise the second token becomes the value and later ones are
// ignored: `sv_gravity 400 x` sets `400`.
bool ShowOrSetVariable(const std::string& name)
{
    const Cvar* variable = Cvar_FindVar(name);
    if (!variable)
        return false;
    if (Cmd_Argc() == 1)
        Con_Printf("\"%s\" is \"%s\"\n", variable->name, variable->string.c_str());
    else
        Cvar_Set(name, Cmd_Argv(1));
    return true;
}

// Each plus sign on the command line starts a command that runs to the next plus or minus sign.
void Cmd_StuffCmds_f()
{
    if (Cmd_Argc() != 1) {
        Con_Printf("stuffcmds : execute command line parameters\n");
        return;
    }

    // Joined from index 1, past the program's own name.
    std::string arguments;
    for (size_t i = 1; i < com_argv.size(); ++i)
        arguments += (i > 1 ? " " : "") + com_argv[i];

    std::string commands;
    // Example: `+map e1m1 -game x +skill 2` becomes the lines `map e1m1 ` and `skill 2`; the text
    // from the minus sign to the next plus sign is passed over.
    for (size_t plus = arguments.find('+'); plus != std::string::npos;) {
        const size_t end = std::min(arguments.find_first_of("+-", plus + 1), arguments.size());
        commands += arguments.substr(plus + 1, end - plus - 1) + '\n';
        plus = arguments.find('+', end);
    }
    Expand("stuffcmds", commands);
}

void Cmd_Exec_f()
{
    if (Cmd_Argc() != 2) {
        Con_Printf("exec <filename> : execute a script file\n");
        return;
    }

    // A copy, because Cmd_Argv returns a reference into tokens that the next executed line
    // replaces.
    const std::string name = Cmd_Argv(1);
    const auto script = COM_LoadFile(name);
    if (!script) {
        Con_Printf("couldn't exec %s\n", name.c_str());
        return;
    }
    Con_Printf("execing %s\n", name.c_str());
    // The script does not run here. Its lines go to the front of the buffer and run after this
    // handler returns, before whatever followed the `exec`.
    Expand(name, UpToZero(AsText(*script)));
}

void Cmd_Echo_f()
{
    Con_Printf("%s\n", Cmd_JoinTokens(1).c_str());
}

void Cmd_Alias_f()
{
    if (Cmd_Argc() == 1) {
        Con_Printf("Current alias commands:\n");
        std::for_each(cmd_aliases.rbegin(), cmd_aliases.rend(), [](const CmdAlias& alias) {
            Con_Printf("%s : %s\n", alias.name.c_str(), alias.value.c_str());
        });
        return;
    }

    auto alias = std::find_if(cmd_aliases.begin(), cmd_aliases.end(),
                              [](const CmdAlias& a) { return a.name == Cmd_Argv(1); });
    // Insertion at the end keeps the oldest first. It may move the elements, so the iterator is
    // taken anew from its result.
    if (alias == cmd_aliases.end())
        alias = cmd_aliases.insert(alias, {.name = Cmd_Argv(1)});
    // `alias go map e1m1` stores `map e1m1 ` and a line end, which keeps the alias's last command
    // apart from the text waiting behind it. `alias go` alone stores just the line end, which runs
    // as nothing.
    alias->value = Cmd_JoinTokens(2) + '\n';
}

void Cmd_Wait_f()
{
    // Just a flag: Cbuf_Execute sees it once this handler has returned, and leaves the remaining
    // text for its next call.
    cmd_wait = true;
}

} // namespace

void Cmd_Init()
{
    Cmd_AddCommand("stuffcmds", Cmd_StuffCmds_f);
    Cmd_AddCommand("exec", Cmd_Exec_f);
    Cmd_AddCommand("echo", Cmd_Echo_f);
    Cmd_AddCommand("alias", Cmd_Alias_f);
    Cmd_AddCommand("wait", Cmd_Wait_f);
}

void Cbuf_AddText(std::string_view text)
{
    cbuf_text.insert(cbuf_text.end(), text.begin(), text.end());
}

// Of two insertions in a row, the later runs first.
void Cbuf_InsertText(std::string_view text)
{
    cbuf_text.insert(cbuf_text.begin(), text.begin(), text.end());
}

void Cbuf_Execute()
{
    // The limits hold for one call, so an alias that ends in `wait` and its own name can go on for
    // as long as the program runs, one round per call.
    expansions.clear();
    while (!cbuf_text.empty()) {
        // The command is off the buffer before it runs, so what its handler inserts lands directly
        // ahead of the rest.
        Cmd_ExecuteString(TakeCommand(), CommandSource::Console);
        if (std::exchange(cmd_wait, false))
            break;
    }
}

bool Cbuf_IsEmpty()
{
    return cbuf_text.empty();
}

void Cmd_AddCommand(std::string_view name, CommandHandler handler)
{
    const std::string key(name);
    if (!Cvar_VariableString(name).empty())
        Con_Printf("Cmd_AddCommand: %s already defined as a var\n", key.c_str());
    else if (!cmd_map.emplace(key, handler).second)
        Con_Printf("Cmd_AddCommand: %s already defined\n", key.c_str());
}

bool Cmd_Exists(std::string_view name)
{
    return cmd_map.contains(name);
}

// The lower bound is the first name not below the prefix, so if that one does not match, none
// does. The view points at a key of the map and stays valid, since commands are never removed.
std::string_view Cmd_CompleteCommand(std::string_view prefix)
{
    const auto next = cmd_map.lower_bound(prefix);
    return next != cmd_map.end() && next->first.starts_with(prefix) ? next->first
                                                                    : std::string_view{};
}

// Commands come first, then aliases, then variables. An alias named like a command therefore never
// runs, and one named like a variable hides it.
void Cmd_ExecuteString(std::string_view line, CommandSource source)
{
    cmd_source = source;
    Tokenize(line);
    if (cmd_argv.empty())
        return;

    // A reference into the tokens. A handler that executes another line destroys it, which is why
    // the command branch returns without using it again.
    const std::string& name = cmd_argv.front();
    if (const auto command = cmd_map.find(name); command != cmd_map.end()) {
        command->second();
        return;
    }
    // Aliases and variables act with the console's rights, which a remote player does not have.
    if (source == CommandSource::Console && (ExpandAlias(name) || ShowOrSetVariable(name)))
        return;
    Con_Printf("Unknown command \"%s\"\n", name.c_str());
}

int Cmd_Argc()
{
    return static_cast<int>(cmd_argv.size());
}

const std::string& Cmd_Argv(int index)
{
    // Static, so that the reference returned for a missing argument stays valid; handlers can read
    // such an argument as empty without checking the count.
    static const std::string none;
    return index >= 0 && index < Cmd_Argc() ? cmd_argv[index] : none;
}

const std::string& Cmd_Args()
{
    return cmd_args;
}

// Empty when `first` is at or past the token count. Quotes around tokens are not put back.
std::string Cmd_JoinTokens(int first)
{
    std::string text;
    for (int i = first; i < Cmd_Argc(); ++i)
        text += Cmd_Argv(i) + ' ';
    return text;
}

std::string Cmd_Quote(std::string_view text)
{
    std::string quoted = "\"";
    // One character replaces one, so the result is exactly two longer than the text: `a "b"`
    // becomes `"a 'b'"`.
    for (const char c : text)
        quoted += c == '"' ? '\'' : c == '\n' ? ' ' : c;
    return quoted += '"';
}
