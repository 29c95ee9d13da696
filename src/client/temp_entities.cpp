// Temporary entities. Most are particles, light and sound at once; a beam lasts a few frames.
#include "client/temp_entities.h"

#include "client/entities.h"
#include "client/lights.h"
#include "client/parse.h"
#include "core/console.h"
#include "core/error.h"
#include "core/random.h"
#include "models/model.h"
#include "renderer/particles.h"
#include "renderer/video.h"
#include "scene/scene.h"
#include "sound/sound.h"

#include <algorithm>

namespace {

// Plays the server's short effects and draws its beams. CL_ParseTEnt reads a kind and either
// starts particles, light and sound at once through ParseEffect, or stores a Beam in cl_beams.
// CL_UpdateTEnts then turns each live beam into a row of entities in cl_temp_entities, afresh in
// each frame, and adds them to the visible list. The sounds have to be loaded by CL_InitTEnts
// beforehand.
struct Beam {
    int entity = 0;         // whose it is
    Model* model = nullptr; // null: the slot is free
    float endtime = 0;
    Vec3 start;
    Vec3 end;

    // A beam is still live at the exact moment of its endtime.
    bool IsLive() const { return model && endtime >= cl.time; }
};

constexpr double BEAM_SECONDS = 0.2;
constexpr float SEGMENT_LENGTH = 30;
constexpr size_t BEAM_GROWTH = 24;

// A few bytes ask for hundreds of segments, so both are bounded, far above what a game shows.
constexpr size_t MAX_BEAMS = 100 * BEAM_GROWTH;
constexpr size_t MAX_SEGMENTS = 65536;

// Each element is a slot, free or in use, so the vector's size is the capacity for beams and not
// their number.
std::vector<Beam> cl_beams(BEAM_GROWTH);
size_t cl_beam_overflows = 0; // beams refused since the last frame

// Filled by CL_InitTEnts and left alone by CL_ClearTEnts, so clearing the effects does not lose
// the sounds.
SoundEffect* cl_sfx_wizhit = nullptr;
SoundEffect* cl_sfx_knighthit = nullptr;
SoundEffect* cl_sfx_tink1 = nullptr;
SoundEffect* cl_sfx_ric1 = nullptr;
SoundEffect* cl_sfx_ric2 = nullptr;
SoundEffect* cl_sfx_ric3 = nullptr;
SoundEffect* cl_sfx_r_exp3 = nullptr;

void PlayAt(Vec3 position, SoundEffect* effect)
{
    S_StartSound(-1, 0, effect, position, 1, 1);
}

SoundEffect* RandomSpikeSound()
{
    // About four hits in five just clink. Of the rest, 0 and 3 both fall to the default, so ric3
    // is heard about twice as often as ric1 or ric2.
    if (Sys_Rand() % 5 != 0)
        return cl_sfx_tink1;
    switch (Sys_Rand() & 3) {
    case 1: return cl_sfx_ric1;
    case 2: return cl_sfx_ric2;
    default: return cl_sfx_ric3;
    }
}

void FlashAndBang(Vec3 position)
{
    CL_AllocDlight(0) = {
        .origin = position, .radius = 350, .die = static_cast<float>(cl.time + 0.5), .decay = 300};
    PlayAt(position, cl_sfx_r_exp3);
}

void ParseEffect(int kind)
{
    // Read before the kind is looked at, because each effect handled here begins with a position.
    const Vec3 position = MSG_ReadPosition();
    switch (kind) {
    case TEMP_SPIKE:
    case TEMP_SUPER_SPIKE:
        R_RunParticleEffect(position, {}, 0, kind == TEMP_SPIKE ? 10 : 20);
        PlayAt(position, RandomSpikeSound());
        break;
    case TEMP_GUNSHOT: R_RunParticleEffect(position, {}, 0, 20); break;
    case TEMP_WIZARD_SPIKE:
        R_RunParticleEffect(position, {}, 20, 30);
        PlayAt(position, cl_sfx_wizhit);
        break;
    case TEMP_KNIGHT_SPIKE:
        R_RunParticleEffect(position, {}, 226, 20);
        PlayAt(position, cl_sfx_knighthit);
        break;
    case TEMP_EXPLOSION:
        R_RunParticleEffect(position, {}, 0, EXPLOSION_PARTICLES);
        FlashAndBang(position);
        break;
    case TEMP_COLORED_EXPLOSION: {
        // Held in a variable because the order in which arguments are evaluated is unspecified,
        // and the two bytes could otherwise be swapped.
        const int first_color = MSG_ReadByte();
        R_ColoredExplosion(position, first_color, MSG_ReadByte());
        FlashAndBang(position);
        break;
    }
    case TEMP_TAR_EXPLOSION:
        R_TwoColorBurst(position);
        PlayAt(position, cl_sfx_r_exp3);
        break;
    case TEMP_LAVA_SPLASH: R_LavaSplash(position); break;
    case TEMP_TELEPORT: R_BoxBurst(position); break;
    default: Sys_Error("CL_ParseTEnt: bad type");
    }
}

void CL_ParseBeam(const char* model_name)
{
    // Braced initializers are evaluated from left to right, so the entity, start and end are read
    // in message order. Reordering the fields would break that.
    const Beam beam{
        .entity = MSG_ReadShort(),
        .model = Mod_LoadByName(model_name, true),
        .endtime = static_cast<float>(cl.time + BEAM_SECONDS),
        .start = MSG_ReadPosition(),
        .end = MSG_ReadPosition(),
    };

    // The entity's own slot comes first, even if expired, so a repeated beam replaces the old one
    // instead of adding a second. Only then is the first slot without a live beam taken.
    auto slot = std::ranges::find(cl_beams, beam.entity, &Beam::entity);
    if (slot == cl_beams.end())
        slot = std::ranges::find(cl_beams, false, &Beam::IsLive);
    if (slot != cl_beams.end()) {
        *slot = beam;
        return;
    }
    Con_Printf("beam list overflow!\n");
    ++cl_beam_overflows;
}

void MakeRoomForRefusedBeams()
{
    // Rounds up to whole steps of 24: 1 refusal adds 24 slots, 25 add 48, and none adds nothing.
    // The refused beams themselves are not kept; the room serves later ones.
    const size_t growth = (cl_beam_overflows + BEAM_GROWTH - 1) / BEAM_GROWTH * BEAM_GROWTH;
    cl_beams.resize(std::min(cl_beams.size() + growth, MAX_BEAMS));
    cl_beam_overflows = 0;
}

// From 0 to 359.
float WholeDegrees(double rise, double run)
{
    // atan2 yields -180 to 180 degrees, so straight down comes as -90 and leaves as 270.
    const int degrees = ToInt(std::atan2(rise, run) * 180 / std::numbers::pi);
    return static_cast<float>(degrees < 0 ? degrees + 360 : degrees);
}

Vec3 AnglesAlong(Vec3 direction)
{
    // A vertical beam has no yaw, so it gets 0 and a fixed pitch.
    if (direction.x == 0 && direction.y == 0)
        return {direction.z > 0 ? 90.0f : 270.0f, 0, 0};
    return {WholeDegrees(direction.z, Length({direction.x, direction.y, 0})),
            WholeDegrees(direction.y, direction.x), 0};
}

void LaySegments(const Beam& beam)
{
    Vec3 direction = beam.end - beam.start;
    Entity segment{.model = beam.model,
                   .origin = beam.start,
                   .angles = AnglesAlong(direction),
                   .colormap = vid.colormap};

    // Normalizing also returns the length. A beam of 100 units gets four segments, at 0, 30, 60
    // and 90, and one of zero length gets none.
    float remaining = NormalizeVector(direction);
    while (remaining > 0 && cl_temp_entities.size() < MAX_SEGMENTS) {
        // Each segment is rolled at random, and anew in every frame, so the beam flickers.
        segment.angles[ROLL] = static_cast<float>(Sys_Rand() % 360);
        cl_temp_entities.push_back(segment);
        segment.origin += direction * SEGMENT_LENGTH;
        remaining -= SEGMENT_LENGTH;
    }
}

} // namespace

void CL_InitTEnts()
{
    cl_sfx_wizhit = S_PrecacheSound("wizard/hit.wav");
    cl_sfx_knighthit = S_PrecacheSound("hknight/hit.wav");
    cl_sfx_tink1 = S_PrecacheSound("weapons/tink1.wav");
    cl_sfx_ric1 = S_PrecacheSound("weapons/ric1.wav");
    cl_sfx_ric2 = S_PrecacheSound("weapons/ric2.wav");
    cl_sfx_ric3 = S_PrecacheSound("weapons/ric3.wav");
    cl_sfx_r_exp3 = S_PrecacheSound("weapons/r_exp3.wav");
}

void CL_ParseTEnt()
{
    CL_RequireLevel();
    switch (const int kind = MSG_ReadByte()) {
    case TEMP_LIGHTNING1: CL_ParseBeam("progs/bolt.mdl"); break;
    case TEMP_LIGHTNING2: CL_ParseBeam("progs/bolt2.mdl"); break;
    case TEMP_LIGHTNING3: CL_ParseBeam("progs/bolt3.mdl"); break;
    case TEMP_BEAM: CL_ParseBeam("progs/beam.mdl"); break;
    default: ParseEffect(kind);
    }
}

void CL_UpdateTEnts()
{
    cl_temp_entities.clear();
    // Grows the table between messages, before the loop below holds references into it.
    MakeRoomForRefusedBeams();

    for (Beam& beam : cl_beams) {
        if (!beam.IsLive())
            continue;
        // Overwrites the stored start, while the end stays where the server put it.
        if (beam.entity == cl.viewentity) // the player's own stays at hand between messages
            beam.start = CL_EntityNum(cl.viewentity).origin;
        LaySegments(beam);
    }
    for (Entity& segment : cl_temp_entities) // only now that none will move
        cl_visible_entities.push_back(&segment);
}

void CL_ClearTEnts()
{
    cl_temp_entities.clear();
    // Slots are blanked, not removed, so the table keeps the size it has grown to.
    std::ranges::fill(cl_beams, Beam{});
}
