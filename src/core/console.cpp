// Printing, the log, and the word-wrapped ring of console lines.
#include "core/console.h"

#include "core/arguments.h"
#include "core/clock.h"
#include "core/command.h"
#include "core/filesystem.h"
#include "core/hooks.h"
#include "core/scoped.h"
#include "system/files.h"
#include "system/system.h"

#include <algorithm>

// Formatted text goes to the debugger output, then to the log if there is one, then to the ring
// once the ring accepts prints. Con_Print breaks it into words and PutCharacter stores them,
// starting ring lines as needed. Line numbers map to rows modulo the line count, so a new line
// overwrites the oldest. Con_CheckResize must have given the ring a shape before anything is
// stored, which Con_Init sees to.
Cvar developer{"developer", "0"};

namespace {

constexpr int TEXT_SIZE = 16384;
// Used when the layer is too narrow for one character; it gives 16384 / 38 = 431 lines.
constexpr int DEFAULT_WIDTH = 38;
constexpr int CHARACTER_PIXELS = 8;
constexpr char CHAT_MARK = 1;
constexpr char COLOUR_MARK = 2;
constexpr int COLOURED = 0x80;

std::array<char, TEXT_SIZE> con_text;
bool con_initialized = false; // prints reach the ring

struct {
    int column = 0; // 0: the next character starts a line
    // Set by a carriage return and acted on by the next character, so the old line stays visible
    // until then.
    bool carriage_return = false;
    bool redrawing = false;
    std::string log_path; // empty without a log
} console;

int LineOffset(int number, int width, int lines)
{
    // The second modulo brings negative numbers into range: with 431 lines of 38, line -1 is row
    // 430, at offset 16340.
    return (number % lines + lines) % lines * width;
}

char* CurrentLine()
{
    return &con_text[LineOffset(con_current, con_linewidth, con_totallines)];
}

void StartLine()
{
    ++con_current;
    std::fill_n(CurrentLine(), con_linewidth, ' ');
    // The remainder of a negative number would index before the array.
    if (con_current >= 0)
        con_times[con_current % CON_NOTIFY_LINES] = static_cast<float>(realtime);
}

void PutCharacter(char c, int colour)
{
    // Stepping back lets StartLine, which steps forward, blank and reuse the same line: `50%`, a
    // carriage return and `60%` leave just `60%`.
    if (std::exchange(console.carriage_return, false))
        --con_current;
    if (console.column == 0)
        StartLine();

    if (c == '\n' || c == '\r') {
        console.column = 0;
        console.carriage_return = c == '\r';
    } else {
        CurrentLine()[console.column] = static_cast<char>(c | colour);
        // A full line returns the column to 0, but the next line starts only when another
        // character comes.
        console.column = (console.column + 1) % con_linewidth;
    }
}

// The file is opened for every text, so that the log is complete after a crash.
void Con_DebugLog(const std::string& text)
{
    if (File log(console.log_path, "a"); log)
        static_cast<void>(log.Write(AsBytes(text))); // there is nowhere to report a failure
}

// Returns whether the text went into the ring.
bool Output(const std::string& text)
{
    Sys_DebugOutput(text.c_str());
    if (!console.log_path.empty())
        Con_DebugLog(text);
    if (con_initialized)
        Con_Print(text);
    return con_initialized;
}

void OutputAndRedraw(const std::string& text)
{
    // While printed() runs the flag is up, so a print made from inside it is stored without
    // calling printed() again.
    if (Output(text) && !console.redrawing) {
        const ScopedValue redrawing(console.redrawing, true);
        core_hooks.printed();
    }
}

void Con_Clear_f()
{
    con_text.fill(' ');
}

} // namespace

void Con_Init(bool keep_text)
{
    if (COM_CheckParm("-condebug")) {
        console.log_path = com_gamedir + "/vconsole.log";
        Sys_RemoveFile(console.log_path);
    }
    // Zero pixels selects the default shape, so the ring has a nonzero width from here on.
    Con_CheckResize(0);
    Con_Printf("Console initialized.\n");
    Cmd_AddCommand("clear", Con_Clear_f);
    // Set last, so the message above reaches the debugger output and the log but not the ring.
    con_initialized = keep_text;
}

void Con_CheckResize(int layer_width)
{
    // Leaves two columns free: 320 pixels give 40 - 2 = 38 characters. The upper bound guarantees
    // at least one line.
    const int width = std::min(layer_width / CHARACTER_PIXELS - 2, TEXT_SIZE);
    if (width == con_linewidth)
        return;

    // Copied, because the old and the new layout share the same array.
    const auto old_text = con_text;
    const int old_width = std::exchange(con_linewidth, width < 1 ? DEFAULT_WIDTH : width);
    const int old_lines = std::exchange(con_totallines, TEXT_SIZE / con_linewidth);
    con_text.fill(' ');
    if (width >= 1) {
        // Copies from the newest line back, the newest into the last row. Going from 38 to 78
        // columns leaves 210 lines, so the 210 newest survive. Longer lines are cut, not wrapped
        // again.
        for (int age = 0; age < std::min(old_lines, con_totallines); ++age) {
            std::copy_n(&old_text[LineOffset(con_current - age, old_width, old_lines)],
                        std::min(old_width, width), &con_text[(con_totallines - 1 - age) * width]);
        }
        con_times.fill(0);
    }
    // A column beyond the new width would write outside its line.
    if (console.column >= con_linewidth)
        console.column = 0;
    con_backscroll = 0;
    // Matches the copy above, which put the newest text in row con_totallines - 1.
    con_current = con_totallines - 1;
}

std::string_view Con_Line(int number)
{
    return {&con_text[LineOffset(number, con_linewidth, con_totallines)],
            static_cast<size_t>(con_linewidth)};
}

int Con_OldestTextLine()
{
    // This row is the one that the next new line will overwrite.
    int line = con_current - con_totallines + 1;
    while (line <= con_current && Con_Line(line).find_first_not_of(' ') == std::string_view::npos)
        line++;
    return line;
}

void Con_Print(std::string_view text)
{
    con_backscroll = 0;

    int colour = 0;
    if (text.starts_with(CHAT_MARK))
        core_hooks.chat_printed();
    if (text.starts_with(CHAT_MARK) || text.starts_with(COLOUR_MARK)) {
        colour = COLOURED;
        text.remove_prefix(1);
    }

    while (!text.empty()) {
        // A word that does not fit the rest of the line moves to the next, if it fits there.
        const auto word = std::find_if(text.begin(), text.end(), IsSeparator) - text.begin();
        // With 38 columns, a word of 5 at column 35 would need 40, so it moves down. One longer
        // than a whole line stays and breaks at the edge.
        if (word <= con_linewidth && console.column + word > con_linewidth)
            console.column = 0;

        // A separator has word length 0 and goes out alone as one character; without the minimum
        // the loop would never advance.
        const size_t length = std::max<size_t>(word, 1);
        for (const char c : text.substr(0, length))
            PutCharacter(c, colour);
        text.remove_prefix(length);
    }
}

void Sys_Printf(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, format);
    Sys_DebugOutput(text.c_str());
}

void Con_Printf(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, format);
    OutputAndRedraw(text);
}

void Con_DPrintf(const char* format, ...)
{
    if (developer.value == 0)
        return;
    FORMAT_ARGUMENTS(text, format);
    OutputAndRedraw(text);
}

void Con_SafePrintf(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, format);
    Output(text);
}
