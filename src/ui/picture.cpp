// Loads pictures and checks them, so that the drawing code can trust their sizes.
#include "ui/picture.h"

#include "core/error.h"
#include "core/filesystem.h"
#include "core/text.h"
#include "models/wad.h"

#include <unordered_map>

namespace {

struct CachedPicture {
    Bytes file;
    Picture picture; // points into the file
};

// Looked up by view, since the menus and overlays ask for their pictures on every frame.
std::unordered_map<std::string, CachedPicture, StringHash, std::equal_to<>> draw_pic_cache;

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

const Picture& Draw_CachePic(std::string_view path)
{
    if (const auto cached = draw_pic_cache.find(path); cached != draw_pic_cache.end())
        return cached->second.picture;

    const std::string name(path);
    std::optional<Bytes> file = COM_LoadFile(name);
    if (!file)
        Sys_Error("Draw_CachePic: failed to load %s", name.c_str());
    const Picture picture = ParsePicture(*file, name);
    return (draw_pic_cache[name] = {std::move(*file), picture}).picture;
}

Picture Draw_PicFromWad(const std::string& name)
{
    return ParsePicture(W_GetLumpinfo(name), name);
}
