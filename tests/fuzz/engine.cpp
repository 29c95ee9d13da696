// Starts the engine for a fuzz target, runs it, and clears up after each input.
#include "fuzz/engine.h"

#include "client/client.h"
#include "client/demo.h"
#include "core/arguments.h"
#include "core/command.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/hooks.h"
#include "host/host.h"
#include "host/level_commands.h"
#include "host/recovery.h"
#include "scene/scene.h"
#include "scene/screen_state.h"
#include "server/server.h"
#include "simulation/clock.h"
#include "simulation/lan.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "system/system.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/screen.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Keeps one engine running through many inputs. Start builds a scratch game folder, starts the
// host on a simulated clock and network, and notes every setting. Trial then runs a target's steps
// under a guard, disconnects, and lets Reset drop the level, the commands, the changed settings
// and the supplied files. Simulate and Show move the clock and the host together, and Enter and
// Play are built on them.
constexpr float FRAME_SECONDS = 0.1f;
constexpr int SIGNON_FRAMES = 8;
const std::string GAME_FOLDER = "trial";

std::map<Cvar*, std::string> settings; // as they were at the start

// Lists the variables by completion: each printable character is added to the prefix, and the
// search goes deeper wherever some name still begins that way. It ends where no name does.
void NoteSettings(const std::string& prefix)
{
    for (char next = '!'; next <= '~'; ++next) {
        if (Cvar* variable = Cvar_FindVar(Cvar_CompleteVariable(prefix + next))) {
            // Completion may give a longer name than the one spelled out. With variables a and ab,
            // the prefix a could complete to ab, and a would be missed without this exact lookup.
            if (Cvar* exact = Cvar_FindVar(prefix + next))
                variable = exact;
            settings[variable] = variable->string;
            NoteSettings(prefix + next);
        }
    }
}

void Start(std::vector<std::string> options)
{
    const formats::MapFiles arena = BuildMap(Arena());
    // The arena goes into the base game's folder, because Reset empties the other one after each
    // trial.
    Scratch().Write("kx1/maps/arena.bsp", arena.bsp);
    fs::create_symlink(BUILD_DIR "/kx1/pak0.pak", Scratch().Path() + "/kx1/pak0.pak");
    fs::create_directory(Scratch().Path() + '/' + GAME_FOLDER);

    // Only the first shutdown does anything, so no error and no "quit" will release the devices.
    Host_Shutdown();
    scr_update_blocked = false;

    sim_clock.seconds_per_reading = 0.005;
    Sim_InstallLan(1);
    options.insert(options.begin(),
                   {"vantorel", "-basedir", Scratch().Path(), "-game", GAME_FOLDER});
    COM_InitArgv(std::move(options));
    Host_Init();
    // Redrawing for every line printed would take most of the time.
    core_hooks.printed = core_hooks.load_began = core_hooks.load_ended = [] {};
    Simulate(2);
    if (Host_HasEnded())
        Fault("the engine did not start: " + sys_error_text);
    // Noted after two frames, so that what the start-up commands set counts as the starting value.
    NoteSettings("");
}

bool InLevel()
{
    return cls.state == ConnectionState::Connected && cls.signon == SIGNONS && !Host_HasEnded();
}

// As the engine loop would.
bool Guarded(const std::function<bool()>& steps)
{
    try {
        return steps();
    } catch (const std::exception&) {
        // Has to be called inside the handler: Sys_DebugOutput asks for the current exception to
        // recognise an unexpected error.
        Host_Recover(IfUnexpected::Print);
        return false;
    }
}

// After a fatal error the level may be half made, so none of its code may run any more.
void AbandonLevel()
{
    // The connections are closed while the slots still hold them; only then are the slots reset.
    for (ClientSlot& client : svs.clients)
        NET_Close(client.netconnection);
    SV_ResetClientSlots(static_cast<int>(svs.clients.size()));
    net_activeconnections = 0;
    // Cleared before the client disconnects, which would otherwise shut the server down in the
    // usual way and run code of the level.
    sv.active = false;
    if (cls.state != ConnectionState::Dedicated)
        CL_Disconnect();
    Host_ClearMemory();
}

void Reset()
{
    AbandonLevel();
    CL_StopRecording();
    CDAudio_Stop();
    ResetCommands();
    SCR_EndLoadingPlaque();
    sys_error_text.clear();
    host_quit = false;
    cls.demonum = -1;
    key_dest = KeyDest::Game;
    // The command buffer is already empty here, so no command left over from the trial can change
    // a setting once it is restored.
    for (const auto& [variable, value] : settings) {
        if (variable->string != value)
            Cvar_Set(variable->name, value);
    }
    // A file left here would hide the sample game's file of that name in the next trial.
    for (const auto& entry : fs::directory_iterator(Scratch().Path() + '/' + GAME_FOLDER))
        fs::remove_all(entry);
}

} // namespace

const TempDir& Scratch()
{
    // Made at the first call and then shared by the whole process.
    static const TempDir dir;
    return dir;
}

void StartClient()
{
    Start({"-simsound", "+viewsize", "40"});
}

void StartDedicatedServer()
{
    // Four slots leave room for the two clients that RunServer connects.
    Start({"-dedicated", "4"});
}

formats::Map Arena()
{
    using namespace formats;
    // A room 256 units square under a sky, with a pit 48 deep whose water ends 8 below the floor,
    // and a wedge in one corner.
    Map map;
    map.brushes = {
        Box({-128, -128, 0}, {128, 128, 128}, {"wall", 2}, Fill::Air).WithTop("sky"),
        Box({32, -128, -48}, {128, -32, 0}, {"wall", 2}, Fill::Air),
        Box({32, -128, -48}, {128, -32, -8}, "*water", Fill::Water),
        Wedge({64, 64, 0}, {128, 128, 48}, {1, 0, 0}, "+0lamp"),
    };
    map.lights = {{{0, 0, 100}, 200, 400, {1, 0.7f, 0.5f}}, {{90, 90, 90}, 90, 150, {1, 1, 1}, 1}};
    // Columns 0, 4, 8 and 12 hold y + 1, and the others 255.
    const auto stripes = [](int x, int y) { return static_cast<uint8_t>(x % 4 ? 255 : y + 1); };
    // The first character of a name chooses special treatment, such as * for liquids and + for
    // animations.
    for (const char* name : {"wall", "*water", "+0lamp", "{bars"})
        map.textures[name] = Paint(16, 16, stripes);
    map.textures["sky"] = Paint(32, 16, stripes);
    // DefineBusyProgram in game_targets.cpp defines all of these classes too, so its program can
    // run this map. A class added here is needed there as well.
    map.entities = {
        {"spawn_player", {-90, 0, 25}},
        {"spawn_deathmatch", {-90, 60, 25}},
        {"monster_sentinel", {80, 10, 25}, {{"angles", "0 180 0"}}},
        {"pickup_launcher", {-60, 0, 0}},
        {"prop_lantern", {0, 60, 60}},
        {"sound_hum", {0, 0, 60}},
        {"mover_door", {}, {{"move", "0 0 60"}}, {Box({0, -40, 0}, {8, 0, 64}, "{bars")}},
    };
    return map;
}

void Supply(const std::string& name, ByteSpan data)
{
    Scratch().Write(GAME_FOLDER + '/' + name, data);
}

bool Trial(const std::function<bool()>& steps)
{
    const bool accepted = Guarded(steps) && !Host_HasEnded();
    // Leaving a level in the ordinary way is part of the test, but has its own guard and does not
    // change the result. A host that has ended is left to Reset alone.
    if (!Host_HasEnded() && cls.state != ConnectionState::Dedicated) {
        Guarded([] {
            CL_Disconnect_f();
            return true;
        });
    }
    Reset();
    return accepted;
}

void Simulate(int frames)
{
    for (; frames > 0; --frames) {
        Sim_Advance(FRAME_SECONDS);
        Host_Frame(FRAME_SECONDS);
    }
}

void Show(int frames)
{
    for (; frames > 0; --frames) {
        Sim_Advance(FRAME_SECONDS);
        // Draws only when the host has really run a frame.
        if (Host_Frame(FRAME_SECONDS)) {
            SCR_UpdateScreen();
            Host_FrameEnd();
        }
    }
}

bool Enter(std::string_view lines)
{
    Cbuf_AddText(std::string(lines) + '\n');
    // The signon needs several exchanges between client and server, one or more frames each. A
    // level not reached after eight frames counts as refused.
    for (int frame = 0; frame < SIGNON_FRAMES && !InLevel(); ++frame)
        Simulate(1);
    return InLevel();
}

bool Play()
{
    if (!InLevel())
        return false;
    Show(1);
    Cbuf_AddText("+forward; +attack; +jump\n");
    for (int turn = 0; turn < 2 && InLevel(); ++turn) {
        Simulate(2);
        cl.viewangles += Vec3{-15, 130, 0};
        Show(1);
    }
    // Reached also when the loop stops early, so that the buttons do not stay down.
    Cbuf_AddText("-forward; -attack; -jump\n");
    Simulate(1);
    return InLevel();
}

void Fault(const std::string& complaint)
{
    std::fprintf(stderr, "FAULT: %s\n", complaint.c_str());
    // libFuzzer reports an abort as a crash and keeps the input that led to it.
    std::abort();
}

// These three take the place of the system's. The host survives an exception that no loader has
// named, and says so; here that is a fault.
void Sys_DebugOutput(const char* text)
{
    // Console text can print the same words with echo, so they count only while an exception is
    // being handled.
    if (std::current_exception() && std::string_view(text).starts_with("Unexpected error: "))
        Fault(text);
    std::fputs(text, stderr);
}

std::optional<std::string> Sys_ProgramVersion()
{
    return std::nullopt;
}

std::optional<RecenteredCursor> Sys_RecenterCursor()
{
    return std::nullopt;
}
