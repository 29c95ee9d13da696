// The two lines that can be typed into: the console's, with its history, and the chat line.
#pragma once

#include <string>

inline std::string chat_text;
inline bool chat_team = false; // the text goes to team-mates only

// The console line with its prompt. The cursor is always at its end.
const std::string& Key_ConsoleLine();
void Key_ClearConsoleLine();

// A key press for either line, with SHIFT already applied.
void Key_Console(int key);
void Key_Message(int key);

// Types a printable key into a text of at most `limit` characters, or erases one for BACKSPACE.
void Key_EditText(std::string& text, int key, size_t limit);
