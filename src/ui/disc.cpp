// Puts the busy disc into the window's list of overlays, and takes it out again.
#include "ui/disc.h"

#include "renderer/video.h"
#include "ui/draw.h"

#include <algorithm>

namespace {

// The overlay in the frame's top right corner, or the list's end.
std::vector<DiscOverlay>::iterator FindDisc()
{
    return std::find_if(disc_overlays.begin(), disc_overlays.end(), [](const DiscOverlay& overlay) {
        return overlay.x + DISC_SIZE == vid.width;
    });
}

} // namespace

void Draw_BeginDisc()
{
    if (!draw_discpic.pixels)
        return;
    const std::lock_guard lock(disc_mutex);
    if (FindDisc() == disc_overlays.end()) {
        disc_overlays.push_back({vid.width - DISC_SIZE, 0, DISC_SIZE, DISC_SIZE, vid.width,
                                 vid.height, draw_discpic.pixels});
    }
}

void Draw_EndDisc()
{
    const std::lock_guard lock(disc_mutex);
    if (const auto disc = FindDisc(); disc != disc_overlays.end())
        disc_overlays.erase(disc);
    else if (!disc_overlays.empty())
        disc_overlays.pop_back(); // the frame has changed its width since
}
