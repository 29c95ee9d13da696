// The server's two records: `sv` is the running level, and `svs` holds the client slots, which
// outlive it. Engine thread only.
#pragma once

#include "core/message.h"
#include "net/protocol.h"
#include "server/precache.h"
#include "vm/vm.h"

#include <array>
#include <deque>
#include <span>
#include <string>
#include <vector>

struct Model;
struct VSocket;

constexpr int NUM_PING_TIMES = 16;

enum class LevelState {
    Loading, // spawn functions are running, and may precache
    Active,
};

struct ServerState {
    bool active = false;
    bool paused = false;
    bool load_game = false; // restored from a save, so the player's entity is already in place
    LevelState state = LevelState::Loading;
    double time = 0;

    std::string name;
    std::string model_name; // the map's file
    Model* worldmodel = nullptr;
    PrecacheList model_precache;
    std::vector<Model*> models; // by the same index; null where none is loaded
    PrecacheList sound_precache;
    std::array<std::string, MAX_LIGHTSTYLES> light_styles;

    // The player whom monsters are looking for at present, and the leaves that can see him.
    int last_check = 0;
    double last_check_time = 0;
    Bytes check_row;

    // For every client. A game program writes these byte by byte, so they have no maxsize: the
    // protocol's limits are applied when they are sent, between whole commands.
    MessageBuffer datagram;          // this frame's sounds and effects
    MessageBuffer reliable_datagram; // this frame's reliable data
    MessageBuffer signon;            // baselines, static entities and static sounds
};

// The command that a client has to send next in order to enter the level.
enum class SignonStep { PreSpawn, Spawn, Begin, Done };

struct ClientSlot {
    bool active = false;      // holds a connection
    bool spawned = false;     // is in the game, and receives datagrams
    bool drop_asap = false;   // to be dropped once it can be told so
    bool send_signon = false; // reliable data may go out although it has not spawned
    SignonStep signon_step = SignonStep::PreSpawn;
    bool offered_expanded = false; // this level's client data has offered it the expanded protocol
    VSocket* netconnection = nullptr;
    EdictNum edict; // the slot's number plus one

    // See reliable.h.
    MessageBuffer message;
    std::deque<MessageBuffer> backlog; // complete messages that go out before `message`
    size_t backlog_size = 0;           // their bytes
    double last_message = 0;           // real time of the last reliable send or keepalive
    double flood_level = 0;            // bytes that it has lately had sent to the others

    std::string name;
    int colors = 0; // top * 16 + bottom
    int old_frags = 0;
    std::array<float, NUM_SPAWN_PARMS> spawn_parms{}; // what the player carries between levels

    MoveCommand cmd;
    std::array<float, NUM_PING_TIMES> ping_times{};
    unsigned num_pings = 0;

    int Number() const { return edict.number - 1; }
};

struct ServerStatic {
    int maxclients = 1;
    std::vector<ClientSlot> clients; // sized once, for the largest maxclients of the run
    int server_flags = 0;            // what the game program carries between levels
    bool changelevel_issued = false;

    std::span<ClientSlot> Slots() { return std::span(clients).first(maxclients); }
};

inline ServerState sv;
inline ServerStatic svs;

// While spawn functions run, this is still the previous level's.
inline Protocol sv_protocol = Protocol::None;
inline bool sv_needs_expanded = false;    // a number was too large for the normal protocol
inline bool sv_normal_overflowed = false; // a datagram was, so clients are offered the other one
inline int sv_static_count = 0;

// The client being served, and its entity.
inline ClientSlot* current_client = nullptr;
inline EdictNum current_player;

// Registers the physics variables and the builtins, and answers the lower layers' hooks.
void SV_Init();

// Makes `count` empty client slots.
void SV_ResetClientSlots(size_t count);

// Takes in new clients and their input, moves the world, and tells the clients. A single-player
// game stands still unless the keys go to the game.
void SV_Frame(bool keys_in_game);

// Ends the level: delivers what is pending, says goodbye to every client and empties the slots.
// The local client must have disconnected. Does nothing while no level runs.
void Host_ShutdownServer();

void SV_ClearServerState();
