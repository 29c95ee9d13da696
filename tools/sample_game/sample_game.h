// "Tidewatch", the sample game. Each function adds one kind of its data to the archive.
#pragma once

#include "formats/archive.h"

namespace sample {

void AddStatusArt(formats::Pack& pack);
void AddMenuArt(formats::Pack& pack);
void AddConsoleArt(formats::Pack& pack);
void AddControls(formats::Pack& pack);

} // namespace sample
