// The client's two records: `cls` lasts for the run and `cl` for one level. The client writes
// them; the renderer, the sound and the user interface read them. Engine thread only.
#pragma once

#include "core/message.h"
#include "scene/entities.h"

#include <array>
#include <string>
#include <vector>

struct SoundEffect;
struct VSocket;

constexpr int MAX_DEMOS = 8;

enum class ConnectionState {
    Dedicated, // there is no client at all
    Disconnected,
    Connected, // to a server or to a demo
};

struct ClientStatic {
    ConnectionState state = ConnectionState::Disconnected;
    int signon = 0;
    VSocket* netcon = nullptr;
    MessageBuffer message; // reliable data waiting to go to the server

    std::string mapstring;  // the "map" command that started the local server
    std::string spawnparms; // sent after "spawn "

    int demonum = 0; // the next demo of the loop; -1 while the loop is stopped
    std::array<std::string, MAX_DEMOS> demos;
    bool demorecording = false;
    bool demoplayback = false;
    bool timedemo = false;
    int forcetrack = 0; // the music that the current demo imposes; -1 for none
};

// A tint over the whole picture.
struct ColorShift {
    std::array<int, 3> destcolor{};
    int percent = 0; // the tint's weight, in 256ths

    bool operator==(const ColorShift&) const = default;
};

enum ColorShiftSlot { CSHIFT_CONTENTS, CSHIFT_DAMAGE, CSHIFT_BONUS, CSHIFT_POWERUP, NUM_CSHIFTS };

struct ScoreboardEntry {
    std::string name; // empty for a free slot
    float entertime = 0;
    int frags = 0;
    int colors = 0;                                       // shirt * 16 + pants
    std::array<uint8_t, size_t{64} * 256> translations{}; // the colour map in those colours
};

// The bits of cl.items that change how the player sees the world.
enum PowerupBits {
    ITEM_INVISIBILITY = 0x80000,
    ITEM_INVULNERABILITY = 0x100000,
    ITEM_SUIT = 0x200000,
    ITEM_EXTRA_DAMAGE = 0x400000,
};

enum class Intermission { None, Scores, Finale, Cutscene };

struct ClientState {
    // The level. Entry 0 of both lists is null, and any sound may be.
    Model* worldmodel = nullptr; // null until a level has loaded completely
    std::vector<Model*> model_precache;
    std::vector<SoundEffect*> sound_precache;
    std::string levelname;
    int gametype = 0;
    int maxclients = 0;
    std::vector<ScoreboardEntry> scores; // maxclients of them
    int cdtrack = 0;
    int looptrack = 0;
    Efrag* free_efrags = nullptr;

    // The client's clock runs between the times of the last two messages, newest first.
    std::array<double, 2> mtime{};
    double time = 0;
    double oldtime = 0;              // at the previous frame
    float last_received_message = 0; // in real time
    bool paused = false;
    Intermission intermission = Intermission::None;
    int completed_time = 0; // when the intermission began

    // The player.
    int viewentity = 0; // an index of cl_entities whenever there is a worldmodel
    Entity viewent;     // the weapon in the player's hands
    std::array<int, MAX_STATS> stats{};
    int items = 0;
    std::array<float, 32> item_gettime{}; // when each bit of `items` was last gained
    float faceanimtime = 0;               // the status bar shows pain until then
    std::array<Vec3, 2> mvelocity;
    Vec3 velocity;
    bool onground = false;
    bool inwater = false;

    // The view.
    std::array<Vec3, 2> mviewangles; // of the last two demo records
    Vec3 viewangles;
    Vec3 punchangle;
    float viewheight = 0;
    std::array<ColorShift, NUM_CSHIFTS> cshifts;
    std::array<ColorShift, NUM_CSHIFTS> prev_cshifts; // what the display palette was built from

    // The pitch's drift back to the slope of the ground.
    float idealpitch = 0;
    float pitchvel = 0;
    bool nodrift = false;
    float driftmove = 0; // seconds of running forward since it was stopped
    double laststop = 0;

    MoveCommand cmd; // the last one
    int movemessages = 0;
};

inline ClientStatic cls;
inline ClientState cl;

inline bool IsDedicated()
{
    return cls.state == ConnectionState::Dedicated;
}

// The tint of open air, which "v_cshift" sets.
inline ColorShift cshift_empty{{130, 80, 50}, 0};

// The local player flies through walls.
inline bool noclip_mode = false;
