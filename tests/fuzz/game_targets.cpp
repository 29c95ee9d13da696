// The targets for what steers a game: its program, its entities, saved games and console text.
#include "core/command.h"
#include "core/filesystem.h"
#include "formats/script_engine.h"
#include "fuzz/engine.h"
#include "fuzz/target.h"
#include "host/host.h"
#include "net/protocol.h"
#include "server/server.h"

namespace {

// Tests what drives a game, by giving the engine a changed program, entity text, saved game or
// line of console commands. The first three replace a file that the engine then loads by itself,
// while console text is typed into a running level. Each run is a Trial that enters a level, plays
// or waits for some frames and reports whether the input got that far. The seeds come from a
// program compiled here, the sample game's files and a game that is played and saved.
constexpr const char* MODEL = "progs/player.mdl";
constexpr const char* SOUND = "ambience/hum.wav";

// A small program that calls most builtins, so that few changes to it are wasted.
void DefineBusyProgram()
{
    using namespace formats::script;
    // Declared before it is defined so that several classes can share it, which runs the same
    // builtins on walking, pushing and bouncing entities.
    static constexpr Procedure Roam{"roam"};
    // The world is the first entity to spawn, so its precaching is done before the others set
    // their models or play the sound.
    Define("worldspawn", [] {
        PrecacheModel(MODEL);
        PrecacheSound(SOUND);
        SetLightStyle(0, "mz");
        AmbientSound(Vec3{}, SOUND, 1, 1);
    });
    Roam.Define([] {
        // AnglesToVectors leaves its result in globals, and the trace on the next line reads
        // v_forward from there. The trace in turn sets the end position used for ideal_yaw.
        AnglesToVectors(VectorToAngles(Normalize(Aim(self, 900))));
        TraceLine(self[origin], global::v_forward * 300, 0, self);
        self[goal_entity] = Find(world, classname, "spawn_player");
        self[enemy] = CheckClient();
        // Random lies between 0 and 1, so its floor less 2 is -2, or -1 at the very top. The
        // divisor is then 2 or 1 and never 0; a yaw of 90 becomes 45.
        self[ideal_yaw] = VectorToYaw(global::trace_end_pos) / AbsValue(Floor(Random()) - 2);
        ChangeYaw();
        MoveToGoal(8);
        If(WalkMove(90, 4) && CheckBottom(self), [] { self[frame] = PointContents(self[origin]); });
        Entity near = FindInRadius(self[origin], 200);
        // FindInRadius links its finds through chain, and the list ends at the world, which counts
        // as false.
        While(near, [&] { near = near[chain]; });
        StartSound(self, 1, SOUND, 1, 1);
        ParticleEffect(self[origin], Vec3{0, 0, 1}, 70, CvarValue("skill"));
        BroadcastPrint(FloatToString(now), VectorToString(self[origin]));
        WriteByte(0, svc_killedmonster);
        // Removed as soon as it is made, so that entities do not pile up while Roam repeats.
        Remove(Spawn());
        // A think time is used up by the call, so Roam has to set the next one itself, here two
        // host frames ahead.
        self[next_think] = now + 0.2;
    });
    Define("monster_sentinel", [] {
        self[movetype] = MOVETYPE_STEP;
        self[solid] = SOLID_SLIDEBOX;
        SetModel(self, MODEL);
        SetSize(self, Vec3{-16, -16, -24}, Vec3{16, 16, 32});
        // The size must be set first, since the drop moves the entity's box down through the
        // level.
        self[health] = DropToFloor();
        self[think] = Roam;
        self[next_think] = now + 0.1;
    });
    Define("mover_door", [] {
        self[movetype] = MOVETYPE_PUSH;
        self[solid] = SOLID_BSP;
        // A pusher that is SOLID_BSP needs a brush model, so it takes the one named by the map.
        SetModel(self, self[model]);
        self[velocity] = Vec3{-90, 0, 0};
        self[think] = Roam;
        // A pusher thinks by its own local time, which starts at 0, and not by the time of the
        // level.
        self[next_think] = 2;
    });
    Define("pickup_launcher", [] {
        self[movetype] = MOVETYPE_BOUNCE;
        self[solid] = SOLID_TRIGGER;
        self[velocity] = Vec3{0, 300, 90};
        // No next_think is set here, so the first Roam comes from a touch, and that call arranges
        // the later ones.
        self[touch] = Roam;
        self[think] = Roam;
    });
    Define("prop_lantern", [] {
        SetModel(self, MODEL);
        // This hands the entity to the clients and frees it, so nothing may be done with it
        // afterwards.
        MakeStatic(self);
    });
    // They do nothing but have to exist: an entity whose class has no function is removed, and
    // Roam searches for spawn_player.
    for (const char* name : {"spawn_player", "spawn_deathmatch", "sound_hum"})
        Define(name, [] {});
    Define("put_client_in_server", [] {
        self[health] = 100;
        self[movetype] = MOVETYPE_WALK;
        self[solid] = SOLID_SLIDEBOX;
        SetSize(self, Vec3{-16, -16, -24}, Vec3{16, 16, 32});
        // The place of the arena's spawn_player, written out.
        SetOrigin(self, Vec3{-90, 0, 25});
        CenterPrint(self, self[net_name]);
        SendCommand(self, "bf\n");
        // This outlasts the level, but Reset restores it with the other settings.
        CvarSet("sv_gravity", "700");
        CopySpawnParms(self);
        PrintEdict(self);
    });
}

std::vector<Bytes> ProgsSeeds()
{
    // The sample game's own program comes second, as a large and realistic seed.
    return {WriteProgram(formats::script::Compile(DefineBusyProgram)),
            COM_LoadFile("progs.dat").value()};
}

bool RunProgs(ByteSpan input)
{
    return Trial([&] {
        Supply("progs.dat", input);
        if (!Enter("map arena") || !Play())
            return false;
        Cbuf_AddText("profile; save fuzz; kill\n");
        Simulate(2);
        // The player may die of the kill command while the level goes on, so the server is what is
        // asked about.
        return sv.active;
    });
}

std::vector<Bytes> EntitySeeds()
{
    // In this raw string \n stays a backslash and an n, which the engine's own parser has to turn
    // into a line break. Other values name a function, an entity by number or a brush model.
    return {TextInput(R"({"classname" "worldspawn" "message" "A\nroom" "sounds" "2" "_note" "x"}
{"classname" "spawn_player" "origin" "-90 0 25" "angle" "10"}
{"classname" "monster_sentinel" "origin" "80 10 25" "angles" "0 180 0" "spawn_flags" "256"}
{"classname" "mover_door" "model" "*1" "move" "0 0 60" "speed" "90" "wait" "1"}
{"classname" "mover_spinner" "model" "*1" "angular_velocity" "0 90 0" "origin" "0 90 0"}
{"classname" "prop_drone" "origin" "0 0 80" "effects" "15" "frame" "1" "skin" "1" "owner" "1"}
{"classname" "spawn_deathmatch" "origin" "0 0 50" "movetype" "10" "velocity" "90 9 0" "solid" "2"
 "mins" "-4 -4 -4" "maxs" "4 4 4" "modelindex" "3" "model" "progs/drone.mdl" "think" "drone_circle" "flags" "0"}
{"classname" "pickup_health" "origin" "-60 0 0" "colormap" "1"} // a comment
{"classname" "prop_crystal" "origin" "0 60 60"}
{"classname" "sound_drip" "light" "3"})")};
}

// As the entity lump of the arena, which is the first of the header.
bool RunEntities(ByteSpan input)
{
    static const Bytes arena = COM_LoadFile("maps/arena.bsp").value();
    Bytes map = arena;
    // The new text goes behind the map, so its offset is the old size, which must be taken before
    // the insertion below. For a map of 50000 bytes and an input of 300 the pair is 50000 and 300.
    const std::array lump{static_cast<int32_t>(map.size()), static_cast<int32_t>(input.size())};
    // The pair follows the four-byte version at the start of the header. The old text stays in the
    // file, but nothing points to it.
    std::memcpy(&map[sizeof(int32_t)], lump.data(), sizeof(lump));
    map.insert(map.end(), input.begin(), input.end());
    return Trial([&] {
        Supply("maps/fuzz.bsp", map);
        return Enter("map fuzz") && Play();
    });
}

std::vector<Bytes> SaveSeeds()
{
    Bytes save;
    Trial([&] {
        Enter("map arena");
        Play();
        Cbuf_AddText("save seed\n");
        Simulate(1);
        // Read before the trial ends, because Reset deletes the file.
        save = COM_LoadFile("seed.sav").value();
        return true;
    });
    return {save};
}

// Listed in the menu, loaded, played and saved again.
bool RunSave(ByteSpan input)
{
    return Trial([&] {
        Supply("s0.sav", input);
        // The first togglemenu leads from the load menu to the main menu and the second closes it,
        // after which load starts the saved game.
        if (!Enter("menu_load; togglemenu; togglemenu; load s0") || !Play())
            return false;
        Cbuf_AddText("save s1\n");
        Simulate(1);
        return true;
    });
}

std::vector<Bytes> ConsoleSeeds()
{
    // A wait puts the rest of the text off to the next frame, which lets a save finish before the
    // load that follows it.
    std::vector<Bytes> seeds;
    for (
        const char* text : {
            "alias a \"echo b; wait; c\"; alias c a // loop\na; alias; exec default.cfg; stuffcmds",
            "bind x \"+attack\"; bind x; unbind x; unbindall; +mlook 3; -mlook 3; impulse 2; bf",
            "god; noclip; fly; notarget; give s 5; kill; name Ann; color 3 4; say hi; tell Ann x",
            "status; ping; pause; kick # 1 bye; cmd prespawn; edict 1; edictcount; profile; mcache",
            "save a; wait; load a; wait; changelevel arena; wait; restart; reconnect; version",
            "record a arena 2; wait; wait; wait; stop; timedemo a; startdemos a; demos; stopdemo",
            "play misc/talk; playvol misc/talk 0.5; soundlist; cd loop 2; volume 2; stopsound",
            "fov 120; viewsize 70; lcd_x 2; r_drawflat 1; crosshair 1; v_cshift 9 9 9 99; gamma 2",
            "viewmodel progs/drone.mdl; viewframe 1; viewnext; pointfile; screenshot; entities",
            "disconnect; maxplayers 4; listen 1; port 26001; slist; test 2; net_stats *; connect 2",
            "toggleconsole; wait; clear; menu_keys; wait; help; messagemode; host_framerate 0.5",
        })
        seeds.push_back(TextInput(text));
    return seeds;
}

// Typed during a game. The engine writes only into its game folder, which is a scratch one, and its
// waits pass on the simulated clock.
bool RunConsole(ByteSpan input)
{
    return Trial([&] {
        // These are commands and not variables, so Reset does not undo them, and an earlier input
        // may have changed all three.
        Cbuf_AddText("listen 0; maxplayers 1; port 26000\n");
        // Nothing of this input has run yet, so a failure here cannot be its doing and is not a
        // mere refusal.
        if (!Enter("map arena"))
            Fault("an earlier input has left the engine unable to start a game");
        Cbuf_AddText(std::string(AsText(input)) + '\n');
        // Seven frames in all, so that a text can wait several times, some of them drawn so that
        // display settings take effect.
        Show(2);
        Simulate(4);
        Show(1);
        return true;
    });
}

// Drawing for its own sake would look like a hang. The first to register a name keeps it.
void StartConsole()
{
    Cmd_AddCommand("timerefresh", [] {});
    StartClient();
}

} // namespace

const FuzzTarget progs_target{"progs", StartClient, ProgsSeeds, RunProgs};
const FuzzTarget entities_target{"entities", StartClient, EntitySeeds, RunEntities};
// SaveSeeds plays a game to make its seed, so the engine must have been started before it is
// called.
const FuzzTarget save_target{"save", StartClient, SaveSeeds, RunSave};
const FuzzTarget console_target{"console", StartConsole, ConsoleSeeds, RunConsole};
