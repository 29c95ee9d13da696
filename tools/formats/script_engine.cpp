// Enters the engine's globals and fields into a program.
#include "formats/script_engine.h"

namespace formats::script {
namespace {

// The sixteen parameters take one word each, so parm1 is word 43 and parm16 is word 58, just
// before v_forward at 59.
constexpr int FIRST_PARM_WORD = 43;
constexpr int FIND_BUILTIN = 18;

// A Symbol keeps only a string_view of its name, so these have to be literals, which last for the
// whole run. A name put together inside Parm would be gone once Parm returned.
constexpr std::array<std::string_view, 16> PARM_NAMES{
    "parm1", "parm2",  "parm3",  "parm4",  "parm5",  "parm6",  "parm7",  "parm8",
    "parm9", "parm10", "parm11", "parm12", "parm13", "parm14", "parm15", "parm16"};

// Globals and fields can share one list because both become a Value: a Global already is one by
// inheritance, and a Field converts to its FieldOffset.
void Declare(std::initializer_list<detail::Value> variables)
{
    for (const detail::Value& variable : variables)
        Discard(variable);
}

} // namespace

// Each variable brings its own word from the header, so the order of the lists does not place it.
// One that is added to the header has to be added here too, or it enters a program only where a
// statement uses it.
void DeclareEngineVariables()
{
    using namespace global;
    Declare({self,
             other,
             now,
             frame_time,
             force_retouch,
             map_name,
             deathmatch,
             coop,
             server_flags,
             total_secrets,
             total_monsters,
             found_secrets,
             killed_monsters,
             v_forward,
             v_up,
             v_right,
             trace_all_solid,
             trace_start_solid,
             trace_fraction,
             trace_end_pos,
             trace_plane_normal,
             trace_plane_dist,
             trace_ent,
             trace_in_open,
             trace_in_water,
             msg_entity});
    for (size_t i = 0; i < PARM_NAMES.size(); i++)
        Discard(Parm(static_cast<int>(i) + 1));
    Declare({modelindex,
             abs_min,
             abs_max,
             local_time,
             movetype,
             solid,
             origin,
             old_origin,
             velocity,
             angles,
             angular_velocity,
             punch_angle,
             classname,
             model,
             frame,
             skin,
             effects,
             mins,
             maxs,
             size,
             touch,
             think,
             blocked,
             next_think,
             ground_entity,
             health,
             frags,
             weapon,
             weapon_model,
             weapon_frame,
             current_ammo,
             ammo_shells,
             ammo_nails,
             ammo_rockets,
             ammo_cells,
             items,
             take_damage,
             chain,
             view_offset,
             button0,
             button2,
             impulse,
             fix_angle,
             view_angle,
             ideal_pitch,
             net_name,
             enemy,
             flags,
             colormap,
             team,
             teleport_time,
             armor_value,
             water_level,
             water_type,
             ideal_yaw,
             yaw_speed,
             goal_entity,
             spawn_flags,
             damage_taken,
             damage_saved,
             damage_inflictor,
             owner,
             move_dir,
             message,
             sounds});
}

// Parm(1) is "parm1" at word 43 and Parm(16) is "parm16" at word 58. For 0 or 17, at() throws
// std::out_of_range, which is a std::logic_error like the other mistakes.
Global<Float> global::Parm(int number)
{
    return Global<Float>(PARM_NAMES.at(number - 1), FIRST_PARM_WORD + number - 1);
}

Expr<Entity> Find(const Expr<Entity>& start, const Field<String>& field, const Expr<String>& text)
{
    // The field goes in as its offset, not as a value read from an entity. Function cannot declare
    // such a parameter, since it takes only Expr types, so the symbol and the call are put
    // together by hand.
    const detail::Value find = detail::FunctionNumber({"Find", ProgramType::Entity, FIND_BUILTIN});
    return Expr<Entity>(detail::Call(ProgramType::Entity, find, {start, field, text}));
}

} // namespace formats::script
