// Loads pictures and checks them, so that the drawing code can trust their sizes.
#include "ui/picture.h"

#include "core/error.h"
#include "core/filesystem.h"
#include "models/wad.h"

#include <unordered_map>

namespace {

struct CachedPicture {
    Bytes file;
    Picture picture; // points into the file
};

std::unordered_map<std::string, CachedPicture> draw_pic_cache;

Picture ParsePicture(ByteSpan data, const std::string& name)
{
    try {
        ByteReader reader(data);
        const auto width = reader.Read<int32_t>();
        const auto height = reader.Read<int32_t>();
        Require(width > 0 && height > 0 && int64_t{width} * height <= INT32_MAX, "bad size");
        return {width, height, reader.Take(width * height).data()};
    } catch (const BadData& error) {
        Sys_Error("Picture %s is damaged: %s", name.c_str(), error.what());
    }
}

} // namespace

const Picture& Draw_CachePic(const std::string& path)
{
    if (const auto cached = draw_pic_cache.find(path); cached != draw_pic_cache.end())
        return cached->second.picture;

    std::optional<Bytes> file = COM_LoadFile(path);
    if (!file)
        Sys_Error("Draw_CachePic: failed to load %s", path.c_str());
    const Picture picture = ParsePicture(*file, path);
    return (draw_pic_cache[path] = {std::move(*file), picture}).picture;
}

Picture Draw_PicFromWad(const std::string& name)
{
    return ParsePicture(W_GetLumpinfo(name), name);
}
