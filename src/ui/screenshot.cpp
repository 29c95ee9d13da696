// Writes the frame as a PCX file in the base palette.
#include "ui/screenshot.h"

#include "core/console.h"
#include "core/filesystem.h"
#include "models/palette.h"
#include "renderer/video.h"
#include "system/files.h"

namespace {

// Builds a whole PCX file in memory, header, coded rows and palette, and writes it with one call
// under the first free number. Having no free name and failing to write end in the same console
// message.
constexpr int MAX_SCREENSHOTS = 100;

// Copied into the file byte for byte, so the order and size of the fields are the format itself;
// the assertion below catches padding.
struct PcxHeader {
    uint8_t manufacturer = 0x0A;
    uint8_t version = 5;
    uint8_t encoding = 1; // run lengths
    uint8_t bits_per_pixel = 8;
    uint16_t xmin = 0;
    uint16_t ymin = 0;
    uint16_t xmax = 0;
    uint16_t ymax = 0;
    uint16_t horizontal_resolution = 0;
    uint16_t vertical_resolution = 0;
    uint8_t small_palette[48] = {};
    uint8_t reserved = 0;
    uint8_t planes = 1;
    uint16_t bytes_per_line = 0;
    uint16_t palette_type = 2;
    uint8_t filler[58] = {};
};
static_assert(sizeof(PcxHeader) == 128);

constexpr uint8_t PCX_RUN = 0xC0; // bytes from here on count the repeats of the next
constexpr uint8_t PCX_PALETTE_MARKER = 0x0C;

bool SCR_WritePCXFile(std::string_view name, const uint8_t* pixels, int width, int height,
                      int rowbytes, ByteSpan palette)
{
    PcxHeader header;
    // The corners are inclusive: a width of 640 gives an xmax of 639.
    header.xmax = width - 1;
    header.ymax = height - 1;
    header.horizontal_resolution = header.bytes_per_line = width;
    header.vertical_resolution = height;

    Bytes file;
    Append(file, header);
    for (int y = 0; y < height; y++) {
        // Rows lie rowbytes apart, but just the first width bytes of each are picture.
        for (const uint8_t pixel : ByteSpan(pixels + y * rowbytes, width)) {
            // A reader would take such a pixel for a count, so it goes out as a run of one: 0xC5
            // becomes C1 C5, while 0x20 stays a single byte.
            if (pixel >= PCX_RUN)
                file.push_back(PCX_RUN + 1);
            file.push_back(pixel);
        }
    }
    file.push_back(PCX_PALETTE_MARKER);
    // The palette must hold at least three bytes for each colour.
    file.insert(file.end(), palette.begin(), palette.begin() + 3 * PALETTE_COLORS);
    return COM_WriteFile(name, file);
}

std::optional<std::string> FreeName()
{
    const std::string folder = com_gamedir + '/';
    for (int number = 0; number < MAX_SCREENSHOTS; number++) {
        std::string name = COM_FormatTemp("vorak%02i.pcx", number);
        // A file time of zero counts as a free name. The folder serves this test and is not part
        // of the result.
        if (!Sys_FileTime(folder + name))
            return name;
    }
    return std::nullopt;
}

} // namespace

void SCR_ScreenShot_f()
{
    const std::optional<std::string> name = FreeName();
    if (name &&
        SCR_WritePCXFile(*name, vid.buffer, vid.width, vid.height, vid.rowbytes, host_palette))
        Con_Printf("Wrote %s\n", name->c_str());
    else
        Con_Printf("SCR_ScreenShot_f: Couldn't create a PCX file\n");
}
