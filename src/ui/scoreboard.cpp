// Ranks the players and draws the lists of them.
#include "ui/scoreboard.h"

#include "net/protocol.h"
#include "renderer/video.h"
#include "renderer/view.h"
#include "scene/screen_state.h"
#include "ui/draw.h"
#include "ui/menu_widgets.h"
#include "ui/status_pictures.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// Ranks the players afresh for each draw and shows them as a row of boxes, as a scrolling list at
// the bottom of the frame, or as a full table in the menus' strip. A ranking holds pointers into
// cl.scores, so a player is recognized as the viewer by address, and a ranking is good only as
// long as that list is not resized. After a level the statistics are drawn, or the full table if
// the game was a deathmatch.
constexpr int MIDDLE_SHADE = 8; // of a row of the palette
constexpr int SWATCH_WIDTH = 40;

// Players in an order. There are no more than the slots, so the lists that are drawn on every
// frame need no memory of their own.
struct Ranking {
    std::array<const ScoreboardEntry*, MAX_SCOREBOARD> players{};
    int count = 0;

    // Iteration yields pointers, whereas operator[] yields a reference. Both stop at count or rely
    // on it, since the places beyond hold null.
    const ScoreboardEntry* const* begin() const { return players.data(); }
    const ScoreboardEntry* const* end() const { return players.data() + count; }
    const ScoreboardEntry& operator[](int place) const { return *players[place]; }
};

// Most frags first; a tie keeps the order of the slots, because a player passes only those with
// fewer.
Ranking Sbar_SortFrags()
{
    Ranking ranking;
    // Entries past MAX_SCOREBOARD are left out, which keeps the ranking within its fixed array.
    const size_t slots = std::min<size_t>(cl.scores.size(), MAX_SCOREBOARD);
    for (const ScoreboardEntry& player : std::span(cl.scores).first(slots)) {
        if (player.name.empty())
            continue;
        int place = ranking.count++;
        // Insertion from the bottom: with frags of 5, 3 and 5 in slots 0 to 2, the last player
        // passes the 3 and stops below the first 5, so the order is slots 0, 2, 1.
        for (; place > 0 && ranking.players[place - 1]->frags < player.frags; place--)
            ranking.players[place] = ranking.players[place - 1];
        ranking.players[place] = &player;
    }
    return ranking;
}

void DrawViewerBrackets(int left, int right, int y)
{
    Draw_Character(left, y, GLYPH_LEFT_BRACKET);
    Draw_Character(right, y, GLYPH_RIGHT_BRACKET);
}

// The level's statistics stand in the menus' strip down the middle of the layer, as does the
// ranking that takes their place after a deathmatch.
void DrawTallyPic(int x, int y, const Picture& picture)
{
    Draw_TransPicOnConsole(Menu_Left() + x, y, picture);
}

void Sbar_IntermissionNumber(int x, int y, int value)
{
    // The digits are drawn by the function passed in, which counts x from the layer's edge, hence
    // Menu_Left() here.
    Sbar_DrawDigits(Draw_TransPicOnConsole, Menu_Left() + x, y, value, DIGITS_NORMAL);
}

void DrawCompletedTime(int y)
{
    // A negative time is shown as 0:00.
    const int seconds = std::max(cl.completed_time, 0);
    Sbar_IntermissionNumber(160, y, seconds / 60);
    DrawTallyPic(234, y, sbar_colon_pic);
    // For 125 seconds the minutes are 2, this digit is 0 and the next is 5. The last digit needs
    // no % 60, because 60 is a multiple of 10.
    DrawTallyPic(246, y, sbar_digit_pics[DIGITS_NORMAL][seconds % 60 / 10]);
    DrawTallyPic(266, y, sbar_digit_pics[DIGITS_NORMAL][seconds % 10]);
}

void DrawTally(int y, StatIndex achieved, StatIndex total)
{
    Sbar_IntermissionNumber(160, y, cl.stats[achieved]);
    DrawTallyPic(232, y, sbar_slash_pic);
    Sbar_IntermissionNumber(240, y, cl.stats[total]);
}

} // namespace

const ScoreboardEntry* Sbar_Viewer()
{
    // Entity numbers of players start at 1, so entity 1 has slot 0. With 0 or a number past the
    // slots there is no viewer, and callers have to expect null.
    const bool is_player = cl.viewentity >= 1 && cl.viewentity <= std::ssize(cl.scores);
    return is_player ? &cl.scores[cl.viewentity - 1] : nullptr;
}

int Sbar_ShirtColor(const ScoreboardEntry& player)
{
    // The shirt's four bits already stand where they select a row of 16 palette entries: colors of
    // 0x4B give 0x40 + 8 = 72.
    return (player.colors & 0xF0) + MIDDLE_SHADE;
}

int Sbar_PantsColor(const ScoreboardEntry& player)
{
    // The lower four bits are moved up to select the row: 0x4B gives 0xB0 + 8 = 184.
    return ((player.colors & 0x0F) << 4) + MIDDLE_SHADE;
}

void Sbar_DrawFrags(int left, int top)
{
    constexpr int BOXES = 4;
    const Ranking ranking = Sbar_SortFrags();
    for (int place = 0; place < std::min(ranking.count, BOXES); place++) {
        const ScoreboardEntry& player = ranking[place];
        const int x = left + 194 + 32 * place;
        Draw_Fill(x, top + 1, 28, 4, Sbar_ShirtColor(player));
        Draw_Fill(x, top + 5, 28, 3, Sbar_PantsColor(player));
        Draw_String(x + 2, top, Sbar_CountText(player.frags));
        // Compares addresses, so equal names or frags do not matter, and a null viewer matches
        // nobody.
        if (&player == Sbar_Viewer())
            DrawViewerBrackets(x - 4, x + 22, top);
    }
}

void Sbar_MiniDeathmatchOverlay()
{
    constexpr int MIN_FRAME_WIDTH = 512;
    constexpr int X = 324;
    if (vid.width < MIN_FRAME_WIDTH || sbar_lines == 0)
        return;
    scr_redraw_frames = 0;

    // The list scrolls to keep the viewer in its middle.
    const Ranking ranking = Sbar_SortFrags();
    const int count = ranking.count;
    const int lines = sbar_lines / GLYPH_SIZE;
    // When the viewer is not ranked, or there is none, find returns the end and this equals count.
    const int viewer = std::find(ranking.begin(), ranking.end(), Sbar_Viewer()) - ranking.begin();
    // With 12 players and 6 lines, a viewer at place 5 starts the list at 2, and one at place 1
    // starts it at 0 and not at -2. If there are fewer players than lines, count - lines is
    // negative and the outer max gives 0.
    int place = viewer == count ? 0 : std::max(std::min(viewer - lines / 2, count - lines), 0);

    for (int y = vid.height - sbar_lines; place < count && y < vid.height - GLYPH_SIZE;
         place++, y += GLYPH_SIZE) {
        const ScoreboardEntry& player = ranking[place];
        Draw_Fill(X, y + 1, SWATCH_WIDTH, 3, Sbar_ShirtColor(player));
        Draw_Fill(X, y + 4, SWATCH_WIDTH, 4, Sbar_PantsColor(player));
        Draw_String(X + 8, y, Sbar_CountText(player.frags));
        if (place == viewer)
            DrawViewerBrackets(X, X + 32, y);
        Draw_String(X + 48, y, player.name);
    }
}

void Sbar_DeathmatchOverlay()
{
    scr_redraw_frames = 0;
    Menu_DrawCenteredPic(8, "gfx/ranking.lmp");

    const int x = Menu_Left() + 80;
    int y = 40;
    for (const ScoreboardEntry* player : Sbar_SortFrags()) {
        Draw_FillOnConsole(x, y, SWATCH_WIDTH, 4, Sbar_ShirtColor(*player));
        Draw_FillOnConsole(x, y + 4, SWATCH_WIDTH, 4, Sbar_PantsColor(*player));
        Draw_StringOnConsole(x + 8, y, Sbar_CountText(player->frags));
        if (player == Sbar_Viewer())
            Draw_CharacterOnConsole(x - 8, y, GLYPH_ARROW);
        Draw_StringOnConsole(x + 64, y, player->name);
        // The two halves of the swatch are 8 pixels high together, which leaves a gap of 2 between
        // players.
        y += 10;
    }
}

void Sbar_IntermissionOverlay()
{
    scr_redraw_frames = 0;
    // The statistics below are for the other game types; a deathmatch ends with the ranking alone.
    if (cl.gametype == GAME_DEATHMATCH) {
        Sbar_DeathmatchOverlay();
        return;
    }
    Menu_DrawPic(64, 24, "gfx/complete.lmp");
    Menu_DrawPic(0, 56, "gfx/inter.lmp");
    DrawCompletedTime(64);
    DrawTally(104, STAT_SECRETS, STAT_TOTALSECRETS);
    // The arguments are indices into cl.stats, which DrawTally reads itself.
    DrawTally(144, STAT_MONSTERS, STAT_TOTALMONSTERS);
}
