// The two questions that everybody asks of a map: which leaf holds a point, and what it can see.
#include "models/model.h"

#include <algorithm>

namespace {

constexpr size_t MIN_ROW_SIZE = 1024;
constexpr uint8_t ALL_VISIBLE = 0xFF;

Bytes mod_allvisiblerow(MIN_ROW_SIZE, ALL_VISIBLE);
Bytes expanded_row;

} // namespace

MapLeaf* Mod_PointInLeaf(Vec3 point, const Model* model)
{
    if (!model || model->nodes.empty())
        Sys_Error("Mod_PointInLeaf: bad model");

    MapCell* cell = &model->nodes.front();
    while (!cell->IsLeaf()) {
        const MapNode& node = cell->AsNode();
        cell = node.children[Dot(point, node.plane->normal) - node.plane->dist > 0 ? 0 : 1];
    }
    return &cell->AsLeaf();
}

size_t Mod_VisRowSize(const Model& model)
{
    return (model.leafs.size() + 31) / 32 * 4 + 4;
}

ByteSpan Mod_LeafVisRow(const MapLeaf& leaf, const Model& model)
{
    if (&leaf != model.leafs.data())
        return Mod_ExpandVisRow(leaf.visrow, model);

    mod_allvisiblerow.resize(std::max(mod_allvisiblerow.size(), Mod_VisRowSize(model)),
                             ALL_VISIBLE);
    return mod_allvisiblerow;
}

ByteSpan Mod_ExpandVisRow(ByteSpan compressed, const Model& model)
{
    const size_t length = (model.numleafs + 7) / 8;
    expanded_row.assign(Mod_VisRowSize(model), 0);

    size_t filled = 0;
    for (size_t next = 0; filled < length && next < compressed.size(); next++) {
        if (compressed[next] != 0)
            expanded_row[filled++] = compressed[next];
        else if (++next < compressed.size())
            filled += compressed[next]; // a run of zeros
    }

    // What the data does not tell of is safest seen.
    if (filled < length)
        std::fill_n(&expanded_row[filled], length - filled, ALL_VISIBLE);
    return expanded_row;
}
