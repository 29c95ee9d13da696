// A model takes the light of the floor below it, and of the dynamic lights around it.
#include "renderer/entities.h"

#include "models/model.h"
#include "models/palette.h"
#include "renderer/alias.h"
#include "renderer/sprite.h"
#include "renderer/variables.h"
#include "renderer/view.h"
#include "scene/scene.h"

#include <algorithm>

namespace {

// Limits that keep some contrast on a model in the brightest light.
constexpr int MAX_AMBIENT = 128;
// With ambient at its limit of 128, at most 64 is left for shade.
constexpr int MAX_AMBIENT_AND_SHADE = 192;

constexpr int LEAST_WEAPON_LIGHT = 24;

// Each light adds whole units.
int DynamicLightAt(Vec3 point)
{
    int sum = 0;
    for (const DynamicLight& light : cl_dynamic_lights) {
        // Falls off evenly with distance: a radius of 200 gives 50 at 150 units, and nothing from
        // 200 outwards.
        const float gain = light.radius - Length(point - light.origin);
        // The cap is applied after each light, so the sum stays within MAX_AMBIENT however many
        // lights overlap.
        if (light.die >= cl.time && gain > 0)
            sum = ToInt(std::min<float>(static_cast<float>(sum) + gain, MAX_AMBIENT));
    }
    return sum;
}

// Dynamic light goes into the ambient part alone, while the floor's light counts in both. A floor
// of 100 with 60 dynamic gives ambient 128 and shade 64; without the dynamic light it gives 100
// and 92.
AliasLighting SplitLight(int floor, int dynamic)
{
    const int ambient = std::min(floor + dynamic, MAX_AMBIENT);
    return {ambient, std::min(floor, MAX_AMBIENT_AND_SHADE - ambient)};
}

// A player's colours exist only as a colour map, so players stay in grey light.
void DrawAliasEntity(const Entity& entity, AliasVisibility visibility, int least_light)
{
    const int dynamic = DynamicLightAt(entity.origin);
    // The colour map is compared by address, not by its contents.
    if (cl.worldmodel->rgblighting.empty() || entity.colormap != host_colormap.data()) {
        const int floor = std::max(R_LightLevelAtPoint(entity.origin), least_light);
        R_AliasDrawModel(entity, visibility, SplitLight(floor, dynamic));
        return;
    }

    const LightColor floor = R_ColoredLightAtPoint(entity.origin);
    AliasColoredLighting lighting;
    for (size_t channel = 0; channel < floor.size(); channel++) {
        // The dynamic sum has no colour of its own, so the same amount goes into each channel, and
        // each is capped by itself.
        const AliasLighting split = SplitLight(std::max(floor[channel], least_light), dynamic);
        lighting.ambient[channel] = split.ambient;
        lighting.shade[channel] = split.shade;
    }
    R_AliasColoredDrawModel(entity, visibility, lighting);
}

bool HasModelOfType(const Entity& entity, ModelType type)
{
    // Entities without a model pass through here too, hence the null test first.
    return entity.model && entity.model->type == type;
}

} // namespace

void R_DrawEntitiesOnList()
{
    if (r_drawentities.value == 0)
        return;
    for (const Entity* entity : cl_visible_entities) {
        if (HasModelOfType(*entity, ModelType::Sprite)) {
            R_DrawSprite(*entity);
        } else if (HasModelOfType(*entity, ModelType::Alias)) {
            const AliasVisibility visibility = R_AliasTestBoundingBox(*entity);
            if (visibility != AliasVisibility::Hidden)
                DrawAliasEntity(*entity, visibility, 0);
        }
    }
}

void R_DrawViewModel()
{
    const bool hidden = r_drawviewmodel.value == 0 || r_fovover90 ||
                        (cl.items & ITEM_INVISIBILITY) || cl.stats[STAT_HEALTH] <= 0;
    // The weapon skips the bounding box test that other alias models go through, and its floor
    // light is raised to LEAST_WEAPON_LIGHT so that it can still be made out in the dark.
    if (!hidden && HasModelOfType(cl.viewent, ModelType::Alias))
        DrawAliasEntity(cl.viewent, AliasVisibility::Weapon, LEAST_WEAPON_LIGHT);
}
