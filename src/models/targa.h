// The reader of true-colour Targa images, plain or run-length encoded.
#pragma once

#include "core/filesystem.h"

#include <optional>
#include <string>

struct TargaImage {
    int width = 0; // both from 0 to 65535
    int height = 0;
    Bytes rgba; // four bytes for each pixel, top row first; zero where the file ended early
};

// Prints why, when there is no image.
std::optional<TargaImage> R_LoadTGA(const std::string& path, IfMissing missing = IfMissing::Report);
