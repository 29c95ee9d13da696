// Booting into a bare room, pressing keys, and finding pictures and text on the screen.
#include "ui/interface.h"

#include "formats/map.h"
#include "formats/script_engine.h"
#include "models/wad.h"
#include "platform/compose.h"

namespace {

// -1 outside the buffer.
int PixelAt(Buffer buffer, int x, int y)
{
    const bool frame = buffer == Buffer::Frame;
    if (x < 0 || y < 0 || x >= (frame ? vid.width : vid.layerwidth) ||
        y >= (frame ? vid.height : vid.layerheight))
        return -1;
    // Rows lie rowbytes apart, which can be more than the width, so the width limits x but cannot
    // be used to find a row.
    return frame ? vid.buffer[y * vid.rowbytes + x] : vid.layerbuffer[y * vid.layerrowbytes + x];
}

void DefineIdlePlayer()
{
    using namespace formats::script;
    Define("worldspawn", [] {
        PrecacheModel("progs/player.mdl");
        SetLightStyle(0, "m");
    });
    Define("spawn_player", [] {});
    Define("put_client_in_server", [] {
        self[health] = 100;
        SetOrigin(self, Vec3{0, 0, 64});
    });
}

} // namespace

void Interface::BootWithBareRoom(std::vector<std::string> options)
{
    dir.Write("bare/maps/start.bsp", BuildMap(formats::BoxRoom()).bsp);
    dir.Write("bare/progs.dat", WriteProgram(formats::script::Compile(DefineIdlePlayer)));
    // The game folder goes in front, so that options such as "+map start" follow it.
    options.insert(options.begin(), {"-game", "bare"});
    Boot(std::move(options));
}

void Interface::BootIntoGame()
{
    BootWithBareRoom({"+map", "start"});
    // A failed assertion returns from this function alone; the calling test goes on.
    ASSERT_TRUE(PlayUntil(InGame));
    Frames(10, 0.1f);
}

void Resize(int width, int height)
{
    VID_RequestSize(Sys_WindowSizes(width, height));
    SCR_UpdateScreen();
}

void Execute(const std::string& line)
{
    Cbuf_AddText(line + '\n');
    Cbuf_Execute();
}

void Tap(int key, int times)
{
    for (int time = 0; time < times; time++) {
        Key_Event(key, true);
        // Each press gets its release, so that repeated taps count as new presses and not as one
        // key held down.
        Key_Event(key, false);
    }
    Cbuf_Execute();
}

void Tap(std::initializer_list<int> keys)
{
    for (const int key : keys)
        Tap(key);
}

void Spell(std::string_view text)
{
    for (const char key : text)
        Tap(key);
}

bool ShowsPicture(Buffer buffer, int x, int y, const Picture& picture)
{
    for (int row = 0; row < picture.height; row++) {
        for (int column = 0; column < picture.width; column++) {
            const int color = picture.Row(row)[column];
            // 255 marks a transparent pixel, which matches anything, even outside the buffer. An
            // opaque one outside meets -1 and fails.
            if (color != 255 && color != PixelAt(buffer, x + column, y + row))
                return false;
        }
    }
    return true;
}

bool ShowsText(Buffer buffer, int x, int y, std::string_view text)
{
    const ByteSpan sheet = W_GetLumpinfo("conchars");
    for (const uint8_t character : text) {
        std::array<uint8_t, 64> glyph;
        for (int i = 0; i < 64; i++) {
            // The sheet is 128 pixels wide, 16 characters of 8 by 8 to a row. 'A' is 65, so its
            // glyph starts at row 32, column 8.
            const uint8_t color =
                sheet[(character / 16 * 8 + i / 8) * 128 + character % 16 * 8 + i % 8];
            // Colour 0 is the sheet's background. Turned into 255 it is ignored, so whatever lies
            // behind the letters does not matter.
            glyph[i] = color == 0 ? 255 : color;
        }
        if (!ShowsPicture(buffer, x, y, {8, 8, glyph.data()}))
            return false;
        x += 8;
    }
    return true;
}

bool MenuShows(int x, int y, std::string text)
{
    SCR_UpdateScreen();
    for (char& character : text)
        character |= 0x80;
    // Menu coordinates assume a width of 320, centred on the layer: on one 400 wide, x moves 40 to
    // the right.
    return ShowsText(Buffer::Layer, x + (vid.layerwidth - 320) / 2, y, text);
}
