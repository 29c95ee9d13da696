// What the engine provides to a game program written with formats/script.h: its globals, the entity
// fields that it uses, and its builtins. The values of movetype, solid and flags are in
// vm/variables.h.
#pragma once

#include "formats/script.h"

#include <array>

namespace formats::script {

// Words 0 to 91. The last one is that of set_change_parms in the table below.
constexpr int ENGINE_GLOBAL_WORDS = 92;
// Words 0 to 100. The last field, sounds, is a single word at 100, so a field placed after it
// would have to raise this number too.
constexpr int ENGINE_FIELD_WORDS = 101;

// The functions that the engine calls, and the globals through which it finds them.
inline constexpr std::array<std::pair<std::string_view, int>, 9> ENGINE_FUNCTIONS{{
    {"start_frame", 83},
    {"player_pre_think", 84},
    {"player_post_think", 85},
    {"client_kill", 86},
    {"client_connect", 87},
    {"put_client_in_server", 88},
    {"client_disconnect", 89},
    {"set_new_parms", 90},
    {"set_change_parms", 91},
}};

// Maps and saved games need their names even where the program does not.
void DeclareEngineVariables();

// The number is the word at which the engine looks for the variable, so it cannot be changed on
// this side alone. Making the object only builds a Value that names the global; it enters a
// program when an expression or DeclareEngineVariables uses it.
inline const Global<Entity> self{"self", 28};
inline const Global<Entity> other{"other", 29};
// Only the C++ object is called now. In the program the global is named "time".
inline const Global<Float> now{"time", 31};

namespace global {

// From here on the names need global:: or a using directive, unlike self, other and now, which lie
// directly in formats::script.
inline const Global<Float> frame_time{"frame_time", 32};
// The object is const, yet a script can assign to it: the operators of Place are const, because
// they emit a store and leave the C++ object alone.
inline const Global<Float> force_retouch{"force_retouch", 33};
inline const Global<String> map_name{"map_name", 34};
inline const Global<Float> deathmatch{"deathmatch", 35};
inline const Global<Float> coop{"coop", 36};
// Words are given one by one and not counted, so a gap such as word 37 before this one does not
// shift what follows. Keep the gaps when adding a global.
inline const Global<Float> server_flags{"server_flags", 38};
inline const Global<Float> total_secrets{"total_secrets", 39};
inline const Global<Float> total_monsters{"total_monsters", 40};
inline const Global<Float> found_secrets{"found_secrets", 41};
inline const Global<Float> killed_monsters{"killed_monsters", 42};
// A vector takes three words: this one has 59 to 61, so v_up starts at 62 and v_right at 65.
inline const Global<Vector> v_forward{"v_forward", 59};
inline const Global<Vector> v_up{"v_up", 62};
inline const Global<Vector> v_right{"v_right", 65};
inline const Global<Float> trace_all_solid{"trace_all_solid", 68};
inline const Global<Float> trace_start_solid{"trace_start_solid", 69};
inline const Global<Float> trace_fraction{"trace_fraction", 70};
inline const Global<Vector> trace_end_pos{"trace_end_pos", 71};
inline const Global<Vector> trace_plane_normal{"trace_plane_normal", 74};
inline const Global<Float> trace_plane_dist{"trace_plane_dist", 77};
inline const Global<Entity> trace_ent{"trace_ent", 78};
inline const Global<Float> trace_in_open{"trace_in_open", 79};
inline const Global<Float> trace_in_water{"trace_in_water", 80};
inline const Global<Entity> msg_entity{"msg_entity", 81};

// A client's spawn parameters, from 1 to 16.
Global<Float> Parm(int number);

} // namespace global

// A field is just a name, a type and a word within the entity, which is why it can be constexpr
// where a Global cannot. Indexing an entity, as in self[health], gives a Place to read or assign;
// the field on its own stands for its offset.
constexpr Field<Float> modelindex{"modelindex", 0};
// Vectors take three words here as well: abs_min has 1 to 3, abs_max 4 to 6, and local_time
// follows at 7.
constexpr Field<Vector> abs_min{"abs_min", 1};
constexpr Field<Vector> abs_max{"abs_max", 4};
constexpr Field<Float> local_time{"local_time", 7};
constexpr Field<Float> movetype{"movetype", 8};
constexpr Field<Float> solid{"solid", 9};
constexpr Field<Vector> origin{"origin", 10};
constexpr Field<Vector> old_origin{"old_origin", 13};
constexpr Field<Vector> velocity{"velocity", 16};
constexpr Field<Vector> angles{"angles", 19};
constexpr Field<Vector> angular_velocity{"angular_velocity", 22};
constexpr Field<Vector> punch_angle{"punch_angle", 25};
// Being a Field<String>, it can be searched with Find, as in Find(world, classname, "lamp"). A
// field of another type does not compile there.
constexpr Field<String> classname{"classname", 28};
constexpr Field<String> model{"model", 29};
constexpr Field<Float> frame{"frame", 30};
constexpr Field<Float> skin{"skin", 31};
constexpr Field<Float> effects{"effects", 32};
constexpr Field<Vector> mins{"mins", 33};
constexpr Field<Vector> maxs{"maxs", 36};
constexpr Field<Vector> size{"size", 39};
// A Function converts to Expr<Action>, so a handler is set by naming it without parentheses, as in
// self[touch] = Handler. With parentheses it would be called at that point instead.
constexpr Field<Action> touch{"touch", 42};
// Word 43 is skipped, as are others further down, such as 61, 66 and 79. A function takes one
// word, so blocked follows at 45.
constexpr Field<Action> think{"think", 44};
constexpr Field<Action> blocked{"blocked", 45};
constexpr Field<Float> next_think{"next_think", 46};
constexpr Field<Entity> ground_entity{"ground_entity", 47};
constexpr Field<Float> health{"health", 48};
constexpr Field<Float> frags{"frags", 49};
constexpr Field<Float> weapon{"weapon", 50};
constexpr Field<String> weapon_model{"weapon_model", 51};
constexpr Field<Float> weapon_frame{"weapon_frame", 52};
constexpr Field<Float> current_ammo{"current_ammo", 53};
constexpr Field<Float> ammo_shells{"ammo_shells", 54};
constexpr Field<Float> ammo_nails{"ammo_nails", 55};
constexpr Field<Float> ammo_rockets{"ammo_rockets", 56};
constexpr Field<Float> ammo_cells{"ammo_cells", 57};
constexpr Field<Float> items{"items", 58};
constexpr Field<Float> take_damage{"take_damage", 59};
constexpr Field<Entity> chain{"chain", 60};
constexpr Field<Vector> view_offset{"view_offset", 62};
constexpr Field<Float> button0{"button0", 65};
constexpr Field<Float> button2{"button2", 67};
constexpr Field<Float> impulse{"impulse", 68};
constexpr Field<Float> fix_angle{"fix_angle", 69};
constexpr Field<Vector> view_angle{"view_angle", 70};
constexpr Field<Float> ideal_pitch{"ideal_pitch", 73};
constexpr Field<String> net_name{"net_name", 74};
constexpr Field<Entity> enemy{"enemy", 75};
constexpr Field<Float> flags{"flags", 76};
constexpr Field<Float> colormap{"colormap", 77};
constexpr Field<Float> team{"team", 78};
constexpr Field<Float> teleport_time{"teleport_time", 80};
constexpr Field<Float> armor_value{"armor_value", 82};
constexpr Field<Float> water_level{"water_level", 83};
constexpr Field<Float> water_type{"water_type", 84};
constexpr Field<Float> ideal_yaw{"ideal_yaw", 85};
constexpr Field<Float> yaw_speed{"yaw_speed", 86};
constexpr Field<Entity> goal_entity{"goal_entity", 88};
constexpr Field<Float> spawn_flags{"spawn_flags", 89};
constexpr Field<Float> damage_taken{"damage_taken", 92};
constexpr Field<Float> damage_saved{"damage_saved", 93};
constexpr Field<Entity> damage_inflictor{"damage_inflictor", 94};
constexpr Field<Entity> owner{"owner", 95};
constexpr Field<Vector> move_dir{"move_dir", 96};
constexpr Field<String> message{"message", 99};
constexpr Field<Float> sounds{"sounds", 100};

// A builtin that joins any number of texts, after its fixed parameters.
template <typename... Fixed>
struct Printer {
    // Only a view, so it has to refer to text that outlives the printer, such as a literal.
    std::string_view name;
    int number;

    // The fixed arguments are checked against their types, and whatever follows counts as text.
    // ClientPrint(player, "You got ", name) has Fixed = Entity and two texts, which makes three
    // arguments in the call.
    void operator()(const Expr<Fixed>&... fixed, const auto&... texts) const
    {
        // The call has no result, so Discard emits it at once as a statement. Expr<String>(text)
        // takes a literal, or relabels an existing Value without converting it, so numbers have to
        // pass through FloatToString or VectorToString first.
        Discard(detail::Call(ProgramType::Void,
                             detail::FunctionNumber({name, ProgramType::Void, number}),
                             {fixed..., Expr<String>(texts)...}));
    }
};

// The next entity after `start` whose field holds that text, or the world.
Expr<Entity> Find(const Expr<Entity>& start, const Field<String>& field, const Expr<String>& text);

// For a builtin, the number after the name is the one by which the engine knows it. It marks the
// function as the engine's; a Function without a number is one that the program defines itself.
constexpr Function<void(Vector)> AnglesToVectors{"AnglesToVectors", 1};
constexpr Function<void(Entity, Vector)> SetOrigin{"SetOrigin", 2};
constexpr Function<void(Entity, String)> SetModel{"SetModel", 3};
constexpr Function<void(Entity, Vector, Vector)> SetSize{"SetSize", 4};
constexpr Function<void()> Break{"Break", 6};
// The result is a recipe, so each use emits another call. To use one random number twice, store it
// first: Float roll = Random();
constexpr Function<Float()> Random{"Random", 7};
// Channel, name, volume, attenuation.
constexpr Function<void(Entity, Float, String, Float, Float)> StartSound{"StartSound", 8};
constexpr Function<Vector(Vector)> Normalize{"Normalize", 9};
constexpr Printer<> ServerError{"ServerError", 10};
constexpr Printer<> ObjectError{"ObjectError", 11};
constexpr Function<Float(Vector)> VectorLength{"VectorLength", 12};
constexpr Function<Float(Vector)> VectorToYaw{"VectorToYaw", 13};
// Store the result in an Entity before setting its fields. Writing Spawn()[health] and then
// Spawn()[origin] would emit two calls, not two accesses to one entity.
constexpr Function<Entity()> Spawn{"Spawn", 14};
constexpr Function<void(Entity)> Remove{"Remove", 15};
// Start, end, kind, entity to pass.
constexpr Function<void(Vector, Vector, Float, Entity)> TraceLine{"TraceLine", 16};
// Number 18, between this and PrecacheSound, belongs to Find, which is an ordinary C++ function
// because it takes a field.
constexpr Function<Entity()> CheckClient{"CheckClient", 17};
constexpr Function<void(String)> PrecacheSound{"PrecacheSound", 19};
constexpr Function<void(String)> PrecacheModel{"PrecacheModel", 20};
constexpr Function<void(Entity, String)> SendCommand{"SendCommand", 21};
constexpr Function<Entity(Vector, Float)> FindInRadius{"FindInRadius", 22};
constexpr Printer<> BroadcastPrint{"BroadcastPrint", 23};
// The entity comes first and is not joined to the texts; BroadcastPrint has no such parameter.
constexpr Printer<Entity> ClientPrint{"ClientPrint", 24};
constexpr Printer<> DevPrint{"DevPrint", 25};
constexpr Function<String(Float)> FloatToString{"FloatToString", 26};
constexpr Function<String(Vector)> VectorToString{"VectorToString", 27};
constexpr Function<void()> PrintAllEdicts{"PrintAllEdicts", 28};
constexpr Function<void()> TraceOn{"TraceOn", 29};
constexpr Function<void()> TraceOff{"TraceOff", 30};
constexpr Function<void(Entity)> PrintEdict{"PrintEdict", 31};
// Yaw, distance.
constexpr Function<Float(Float, Float)> WalkMove{"WalkMove", 32};
// A builtin with a result emits nothing when merely written as a statement, since it returns an
// expression. Where only the effect is wanted, write Discard(DropToFloor()).
constexpr Function<Float()> DropToFloor{"DropToFloor", 34};
constexpr Function<void(Float, String)> SetLightStyle{"SetLightStyle", 35};
constexpr Function<Float(Float)> Round{"Round", 36};
constexpr Function<Float(Float)> Floor{"Floor", 37};
constexpr Function<Float(Float)> Ceil{"Ceil", 38};
// Tests such as this return a float, which can be the condition of If or While directly; zero is
// false.
constexpr Function<Float(Entity)> CheckBottom{"CheckBottom", 40};
constexpr Function<Float(Vector)> PointContents{"PointContents", 41};
constexpr Function<Float(Float)> AbsValue{"AbsValue", 43};
constexpr Function<Vector(Entity, Float)> Aim{"Aim", 44};
constexpr Function<Float(String)> CvarValue{"CvarValue", 45};
constexpr Function<void(String)> LocalCommand{"LocalCommand", 46};
constexpr Function<Entity(Entity)> NextEntity{"NextEntity", 47};
// Origin, direction, colour, count.
constexpr Function<void(Vector, Vector, Float, Float)> ParticleEffect{"ParticleEffect", 48};
constexpr Function<void()> ChangeYaw{"ChangeYaw", 49};
constexpr Function<Vector(Vector)> VectorToAngles{"VectorToAngles", 51};
// All of these: destination, value.
constexpr Function<void(Float, Float)> WriteByte{"WriteByte", 52};
// Whole numbers are floats too, as the language here has no integer type.
constexpr Function<void(Float, Float)> WriteShort{"WriteShort", 54};
constexpr Function<void(Float, Float)> WriteLong{"WriteLong", 55};
constexpr Function<void(Float, Float)> WriteCoord{"WriteCoord", 56};
constexpr Function<void(Float, Float)> WriteAngle{"WriteAngle", 57};
constexpr Function<void(Float, String)> WriteString{"WriteString", 58};
constexpr Function<void(Float, Entity)> WriteEntity{"WriteEntity", 59};
constexpr Function<void(Float)> MoveToGoal{"MoveToGoal", 67};
constexpr Function<void(Entity)> MakeStatic{"MakeStatic", 69};
constexpr Function<void(String)> ChangeLevel{"ChangeLevel", 70};
// Both parameters are texts, although CvarValue returns a float. A plain number does not compile
// here, so pass FloatToString(value).
constexpr Function<void(String, String)> CvarSet{"CvarSet", 72};
constexpr Printer<Entity> CenterPrint{"CenterPrint", 73};
// Origin, name, volume, attenuation.
constexpr Function<void(Vector, String, Float, Float)> AmbientSound{"AmbientSound", 74};
constexpr Function<void(Entity)> CopySpawnParms{"CopySpawnParms", 78};

} // namespace formats::script
