// The key table, the wheel's notches and the command line's words.
#include "platform/translate.h"

#include "host/input_queue.h"
#include "ui/keys.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int WHEEL_NOTCH = 120;

// `count` virtual keys in a row give as many key numbers in a row.
struct KeyRun {
    unsigned virtual_key;
    int key;
    unsigned count = 1;
};

// clang-format off
constexpr KeyRun KEY_RUNS[] = {
    {8, K_BACKSPACE}, {9, K_TAB}, {13, K_ENTER}, {27, K_ESCAPE}, {32, K_SPACE},
    {16, K_SHIFT}, {17, K_CTRL}, {18, K_ALT},
    {33, K_PGUP}, {34, K_PGDN}, {35, K_END}, {36, K_HOME}, {45, K_INS}, {46, K_DEL},
    {37, K_LEFTARROW}, {38, K_UPARROW}, {39, K_RIGHTARROW}, {40, K_DOWNARROW},
    {'0', '0', 10}, {'A', 'a', 26},
    {106, '*'}, {107, '+'}, {109, '-'}, {111, '/'}, // on the keypad
    {112, K_F1, 24},                                // from F13 on they share other keys' numbers
    {160, K_SHIFT}, {161, K_SHIFT}, {162, K_CTRL}, {163, K_CTRL}, {164, K_ALT}, {165, K_ALT},
};
// clang-format on

} // namespace

int Sys_TranslateKey(unsigned virtual_key, unsigned character)
{
    for (const KeyRun& run : KEY_RUNS) {
        if (const unsigned place = virtual_key - run.virtual_key; place < run.count)
            return run.key + static_cast<int>(place);
    }
    return static_cast<int>(std::min<unsigned>(character, KEY_COUNT - 1));
}

void Sys_QueueWheel(int delta)
{
    const int key = delta > 0 ? K_MWHEELUP : K_MWHEELDOWN;
    for (int notches = std::abs(delta / WHEEL_NOTCH); notches > 0; --notches) {
        Sys_QueueKeyEvent(key, true);
        Sys_QueueKeyEvent(key, false);
    }
}

std::vector<std::string> Sys_SplitCommandLine(std::string_view line)
{
    std::vector<std::string> words;
    bool in_word = false;
    for (const char c : line) {
        const bool belongs = static_cast<unsigned char>(c) > ' ';
        if (belongs && !in_word)
            words.emplace_back();
        if (belongs)
            words.back() += c;
        in_word = belongs;
    }
    return words;
}
