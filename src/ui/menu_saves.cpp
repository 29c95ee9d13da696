// The load and save screens, which share one list of slots.
#include "ui/menu_screens.h"

#include "core/command.h"
#include "core/filesystem.h"
#include "core/text.h"
#include "scene/scene.h"
#include "server/server.h"
#include "sound/sound.h"
#include "ui/draw.h"
#include "ui/keys.h"
#include "ui/menu_widgets.h"
#include "ui/screen.h"

#include <algorithm>

namespace {

// Keeps one cache of slot labels and one cursor for both screens. Opening either screen scans the
// save files first, so that drawing needs no file access. The keys then choose a slot, and the
// loading or saving itself is queued as a console command that carries the slot's number.
constexpr int SAVE_SLOTS = 12;
constexpr size_t LABEL_LENGTH = 39;
constexpr int FIRST_SLOT_Y = 32;

// The comment of each slot that has a file.
std::array<std::optional<std::string>, SAVE_SLOTS> menu_slot_labels;
int menu_slot_cursor = 0;

// A save begins with a line for its version and one for its comment, in which underscores stand for
// blanks.
std::string ReadLabel(File& file)
{
    constexpr int64_t ENOUGH = 1024;
    // At most 1024 bytes are read, however large the save. A negative length is clamped to an
    // empty buffer.
    Bytes start(std::clamp<int64_t>(file.Length(), 0, ENOUGH));
    if (!file.Read(start))
        start.clear();

    std::string_view text = AsText(start);
    const size_t version_end = text.find('\n');
    // Without a line end the text is empty, yet a label of 39 blanks still results, so the slot
    // counts as used.
    text = version_end == std::string_view::npos ? "" : text.substr(version_end + 1);

    // "5\nOld_hall\r\n" becomes "Old hall", padded below to 39 characters. A longer comment is cut
    // there.
    std::string label(text.substr(0, text.find_first_of("\r\n")));
    std::replace(label.begin(), label.end(), '_', ' ');
    label.resize(LABEL_LENGTH, ' ');
    return label;
}

void Menu_ScanSaveSlots()
{
    for (int slot = 0; slot < SAVE_SLOTS; slot++) {
        File file(com_gamedir + COM_FormatTemp("/s%i.sav", slot), "rb");
        menu_slot_labels[slot] = file ? std::optional(ReadLabel(file)) : std::nullopt;
    }
}

void LoadSlot()
{
    S_LocalSound(SOUND_CONFIRM);
    // A slot without a file leaves the menu open and queues nothing.
    if (!menu_slot_labels[menu_slot_cursor])
        return;
    Menu_Close();
    SCR_BeginLoadingPlaque();
    Cbuf_AddText(COM_FormatTemp("load s%i\n", menu_slot_cursor));
}

// Does not look at the label, since a used slot and an unused one can both be written to.
void SaveSlot()
{
    Menu_Close();
    Cbuf_AddText(COM_FormatTemp("save s%i\n", menu_slot_cursor));
}

} // namespace

void Menu_Load_f()
{
    Menu_ScanSaveSlots();
    Menu_Open(MenuState::Load);
}

void Menu_Save_f()
{
    if (!sv.active || cl.intermission != Intermission::None || svs.maxclients != 1)
        return;
    Menu_ScanSaveSlots();
    Menu_Open(MenuState::Save);
}

void Menu_DrawSlots(const char* title)
{
    Menu_DrawTitle(title);
    for (int slot = 0; slot < SAVE_SLOTS; slot++) {
        const std::optional<std::string>& label = menu_slot_labels[slot];
        Menu_Print(16, Menu_RowY(FIRST_SLOT_Y, slot),
                   label ? std::string_view(*label) : "--- UNUSED SLOT ---");
    }
    Menu_DrawArrow(8, Menu_RowY(FIRST_SLOT_Y, menu_slot_cursor));
}

// Both screens send their keys here, so menu_state decides what ENTER does.
void Menu_KeySlots(int key)
{
    if (key == K_ESCAPE)
        Menu_SinglePlayer_f();
    else if (key == K_ENTER && menu_state == MenuState::Load)
        LoadSlot();
    else if (key == K_ENTER)
        SaveSlot();
    else
        Menu_MoveListCursor(menu_slot_cursor, SAVE_SLOTS, key);
}
