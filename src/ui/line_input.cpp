// Editing of the console line and the chat line. Text is only added or removed at a line's end.
#include "ui/line_input.h"

#include "core/command.h"
#include "core/console.h"
#include "scene/scene.h"
#include "ui/console_view.h"
#include "ui/keys.h"
#include "ui/screen.h"

#include <algorithm>
#include <vector>

namespace {

// Turns key presses into edits of two texts: the current entry of a ring of console lines, and a
// separate chat line. Each console entry starts with the one-character prompt, and the code counts
// on that prompt never being erased. Enter queues the typed text as a command and moves on to the
// next ring entry, so the older entries serve as the history that the arrow keys copy from.
// Printable keys for either line end up in the same editing function, which keeps the length
// limit.
constexpr int HISTORY_LINES = 32;
// The prompt takes one of these, so 254 characters can be typed.
constexpr size_t MAX_CONSOLE_LINE = 255; // with the prompt
constexpr size_t MAX_CHAT_TEXT = 31;
constexpr int SCROLL_STEP = 2;
constexpr const char* PROMPT = "]";

std::vector<std::string> edit_lines(HISTORY_LINES, PROMPT); // a ring
int edit_line = 0;                                          // being typed
int edit_history = 0;                                       // last recalled

// A view into the ring's own string, without the prompt. It must not be used after that line has
// been changed.
std::string_view TypedText(int line)
{
    return std::string_view(edit_lines[line]).substr(1);
}

int StepLine(int line, int direction)
{
    return (line + direction + HISTORY_LINES) % HISTORY_LINES;
}

void CompleteLine()
{
    const std::string_view typed = TypedText(edit_line);
    if (typed.empty())
        return;
    std::string_view name = Cmd_CompleteCommand(typed);
    if (name.empty())
        name = Cvar_CompleteVariable(typed);
    if (!name.empty())
        edit_lines[edit_line] = PROMPT + std::string(name) + ' ';
}

void RunLine()
{
    Cbuf_AddText(TypedText(edit_line));
    Cbuf_AddText("\n");
    // Echoes the line while edit_line still points at it; the next statement moves on.
    Con_Printf("%s\n", Key_ConsoleLine().c_str());
    // The ring has come round to its oldest entry once it is full, so the new line has to be
    // cleared before it is typed into.
    edit_history = edit_line = StepLine(edit_line, 1);
    Key_ClearConsoleLine();
    if (cls.state == ConnectionState::Disconnected)
        SCR_UpdateScreen(); // the command may take long, as a connect does
}

// Moves to the next line that holds text, or else to the line being typed.
void StepHistory(int direction)
{
    // Steps at least once. Reaching edit_line ends the search, so a ring with no other text does
    // not loop forever.
    do {
        edit_history = StepLine(edit_history, direction);
    } while (edit_history != edit_line && TypedText(edit_history).empty());
}

void RecallOlder()
{
    StepHistory(-1);
    // After a full turn, recall rests on the slot that the next Enter will overwrite, instead of
    // going round again.
    if (edit_history == edit_line)
        edit_history = StepLine(edit_line, 1);
    edit_lines[edit_line] = edit_lines[edit_history];
}

void RecallNewer()
{
    if (edit_history == edit_line)
        return;
    StepHistory(1);
    // Stepping past the newest entry gives a bare prompt. Text typed before the recall was
    // overwritten by it and does not return.
    edit_lines[edit_line] = edit_history == edit_line ? PROMPT : edit_lines[edit_history];
}

void ScrollBack(int lines)
{
    con_backscroll = std::clamp(con_backscroll + lines, 0, Con_BackscrollLimit());
}

} // namespace

const std::string& Key_ConsoleLine()
{
    return edit_lines[edit_line];
}

void Key_ClearConsoleLine()
{
    edit_lines[edit_line] = PROMPT;
}

void Key_Console(int key)
{
    std::string& line = edit_lines[edit_line];
    switch (key) {
    case K_TAB: CompleteLine(); break;
    case K_ENTER: RunLine(); break;
    case K_UPARROW: RecallOlder(); break;
    case K_DOWNARROW: RecallNewer(); break;
    case K_PGUP:
    case K_MWHEELUP: ScrollBack(SCROLL_STEP); break;
    case K_PGDN:
    case K_MWHEELDOWN: ScrollBack(-SCROLL_STEP); break;
    case K_HOME: ScrollBack(con_totallines); break;
    case K_END: con_backscroll = 0; break;
    case K_BACKSPACE:
    case K_LEFTARROW:
        // Key_EditText would erase the prompt too, as it tests just for an empty string, so the
        // console handles its own erasing.
        if (!TypedText(edit_line).empty())
            line.pop_back();
        break;
    default: Key_EditText(line, key, MAX_CONSOLE_LINE);
    }
}

void Key_Message(int key)
{
    if (key == K_ENTER)
        Cbuf_AddText((chat_team ? "say_team \"" : "say \"") + chat_text + "\"\n");
    if (key == K_ENTER || key == K_ESCAPE) {
        key_dest = KeyDest::Game;
        chat_text.clear();
    } else {
        Key_EditText(chat_text, key, MAX_CHAT_TEXT);
    }
}

void Key_EditText(std::string& text, int key, size_t limit)
{
    // BACKSPACE is 127, directly above the printable range, so the second test accepts 32 to 126.
    // Other keys, and characters beyond the limit, are dropped.
    if (key == K_BACKSPACE && !text.empty())
        text.pop_back();
    else if (key >= K_SPACE && key < K_BACKSPACE && text.size() < limit)
        text += static_cast<char>(key);
}
