// The game messages that server and client exchange, and that demos store: their codes, bits and
// limits. A message is a run of commands, each a code byte followed by its fields.
#pragma once

#include "core/math.h"
#include "core/message.h"

// A protocol's number, as svc_serverinfo announces it.
enum class Protocol : int32_t {
    None = 0, // before the first level
    Normal = 15,
    Expanded = 0x7E51A20F, // writes wide values as decimal text
};

// A value that the normal protocol squeezes into a byte or a short, and the expanded one spells
// out.
inline void MSG_WriteWideByte(MessageBuffer& buffer, Protocol form, int value)
{
    form == Protocol::Expanded ? MSG_WriteIntString(buffer, value) : MSG_WriteByte(buffer, value);
}

inline void MSG_WriteWideShort(MessageBuffer& buffer, Protocol form, int value)
{
    form == Protocol::Expanded ? MSG_WriteIntString(buffer, value) : MSG_WriteShort(buffer, value);
}

inline int MSG_ReadWideByte(Protocol form)
{
    return form == Protocol::Expanded ? MSG_ReadIntString() : MSG_ReadByte();
}

inline int MSG_ReadWideShort(Protocol form)
{
    return form == Protocol::Expanded ? MSG_ReadIntString() : MSG_ReadShort();
}

// Three coordinates.
inline void MSG_WritePosition(MessageBuffer& buffer, Vec3 position)
{
    for (int axis = 0; axis < 3; ++axis)
        MSG_WriteCoord(buffer, position[axis]);
}

inline Vec3 MSG_ReadPosition()
{
    return {MSG_ReadCoord(), MSG_ReadCoord(), MSG_ReadCoord()}; // braces fix the order
}

// Limits of both protocols.
constexpr int MAX_SCOREBOARD = 16; // players
constexpr int MAX_LIGHTSTYLES = 64;
constexpr int MAX_STATS = 32;
constexpr int SIGNONS = 4; // the stage at which a client is in the game

// Sizes in bytes that bind the normal protocol only.
constexpr int MAX_DATAGRAM = 1024;
constexpr int MAX_RELIABLE_MESSAGE = 8000;

// A level that reaches one of these counts is played in the expanded protocol.
constexpr int NORMAL_MODEL_LIMIT = 256;
constexpr int NORMAL_SOUND_LIMIT = 256;
constexpr int NORMAL_EDICT_LIMIT = 600;
constexpr int NORMAL_STATIC_LIMIT = 128;

// Server to client. Fields in brackets are wide; the expanded codes are valid in either protocol.
enum ServerCommand {
    svc_bad = 0,
    svc_nop = 1,
    svc_disconnect = 2,
    svc_updatestat = 3,     // byte StatIndex, long value
    svc_version = 4,        // long protocol
    svc_setview = 5,        // short entity
    svc_sound = 6,          // byte SoundBits, their fields, [short] channel, [byte] sound, position
    svc_time = 7,           // float
    svc_print = 8,          // string
    svc_stufftext = 9,      // string for the command buffer
    svc_setangle = 10,      // three angles
    svc_serverinfo = 11,    // long protocol, byte players, byte GameType, title, models, sounds
    svc_lightstyle = 12,    // byte style, string
    svc_updatename = 13,    // byte player, string
    svc_updatefrags = 14,   // byte player, short
    svc_clientdata = 15,    // [short] ClientDataBits, their fields, the player's statistics
    svc_stopsound = 16,     // short channel
    svc_updatecolors = 17,  // byte player, byte top * 16 + bottom
    svc_particle = 18,      // position, three chars direction * 16, byte count, byte colour
    svc_damage = 19,        // byte armour, byte blood, position
    svc_spawnstatic = 20,   // baseline
    svc_spawnbaseline = 22, // [short] entity, baseline
    svc_temp_entity = 23,   // byte TempEntityKind, its fields
    svc_setpause = 24,      // byte
    svc_signonnum = 25,     // byte stage
    svc_centerprint = 26,   // string
    svc_killedmonster = 27,
    svc_foundsecret = 28,
    svc_spawnstaticsound = 29, // position, [byte] sound, byte volume, byte attenuation
    svc_intermission = 30,
    svc_finale = 31,  // string
    svc_cdtrack = 32, // byte track, byte loop track
    svc_sellscreen = 33,
    svc_cutscene = 34, // string
    svc_expandedsound = 70,
    svc_expandedclientdata = 79,
    svc_expandedspawnstatic = 84,
    svc_expandedspawnbaseline = 86,
    svc_expandedspawnstaticsound = 93,
};

// The code of a command that has both forms, given its normal one.
constexpr int CodeInForm(ServerCommand normal, Protocol form)
{
    return form == Protocol::Expanded ? normal + (svc_expandedsound - svc_sound) : normal;
}

// Client to server.
enum ClientCommand {
    clc_nop = 1,
    clc_disconnect = 2,
    clc_move = 3,         // float time, three angles, three shorts, byte ButtonBits, byte impulse
    clc_stringcmd = 4,    // string
    clc_ackexpanded = 69, // accepts CLIENTDATA_OFFER_EXPANDED
};

enum GameType { GAME_COOP = 0, GAME_DEATHMATCH = 1 };

enum ButtonBits { BUTTON_ATTACK = 1, BUTTON_JUMP = 2 };

// An entity update says how an entity differs from its baseline. The low byte of these bits stands
// in place of a command code.
enum UpdateBits {
    UPDATE_MOREBITS = 0x1, // the high byte follows
    UPDATE_ORIGIN_X = 0x2,
    UPDATE_ORIGIN_Y = 0x4,
    UPDATE_ORIGIN_Z = 0x8,
    UPDATE_ANGLE_Y = 0x10,
    UPDATE_NOLERP = 0x20, // no field: do not interpolate
    UPDATE_FRAME = 0x40,
    UPDATE_MARKER = 0x80, // tells an update from a command
    UPDATE_ANGLE_X = 0x100,
    UPDATE_ANGLE_Z = 0x200,
    UPDATE_MODEL = 0x400,
    UPDATE_COLORMAP = 0x800,
    UPDATE_SKIN = 0x1000,
    UPDATE_EFFECTS = 0x2000,
    UPDATE_LONGENTITY = 0x4000, // the number is a short
};

// By axis.
inline constexpr std::array UPDATE_ORIGIN{UPDATE_ORIGIN_X, UPDATE_ORIGIN_Y, UPDATE_ORIGIN_Z};
inline constexpr std::array UPDATE_ANGLE{UPDATE_ANGLE_X, UPDATE_ANGLE_Y, UPDATE_ANGLE_Z};

enum ClientDataBits {
    CLIENTDATA_VIEWHEIGHT = 0x1,
    CLIENTDATA_IDEALPITCH = 0x2,
    CLIENTDATA_PUNCH = 0x4,            // shifted left by the axis
    CLIENTDATA_VELOCITY = 0x20,        // likewise
    CLIENTDATA_OFFER_EXPANDED = 0x100, // in the normal form only
    CLIENTDATA_ITEMS = 0x200,
    CLIENTDATA_ONGROUND = 0x400,
    CLIENTDATA_INWATER = 0x800,
    CLIENTDATA_WEAPONFRAME = 0x1000,
    CLIENTDATA_ARMOR = 0x2000,
    CLIENTDATA_WEAPON = 0x4000,
};

constexpr int DEFAULT_VIEWHEIGHT = 22;
constexpr int VELOCITY_STEP = 16; // units a second, in client data

// Which of a sound's settings differ from the default, and so follow as a byte each.
enum SoundBits { SOUND_VOLUME = 1, SOUND_ATTENUATION = 2 };

constexpr int DEFAULT_SOUND_VOLUME = 255;
constexpr float DEFAULT_SOUND_ATTENUATION = 1;
constexpr int ATTENUATION_SCALE = 64;
constexpr int SOUND_CHANNEL_BITS = 3; // a channel word is the entity number above these bits

enum StatIndex {
    STAT_HEALTH,
    STAT_FRAGS,
    STAT_WEAPON, // a model index
    STAT_AMMO,
    STAT_ARMOR,
    STAT_WEAPONFRAME,
    STAT_SHELLS,
    STAT_NAILS,
    STAT_ROCKETS,
    STAT_CELLS,
    STAT_ACTIVEWEAPON, // an item bit
    STAT_TOTALSECRETS,
    STAT_TOTALMONSTERS,
    STAT_SECRETS,
    STAT_MONSTERS,
};

// Each is followed by a position, but for the beams: short entity, start, end.
enum TempEntityKind {
    TEMP_SPIKE,
    TEMP_SUPER_SPIKE,
    TEMP_GUNSHOT,
    TEMP_EXPLOSION,
    TEMP_TAR_EXPLOSION,
    TEMP_LIGHTNING1, // beam
    TEMP_LIGHTNING2, // beam
    TEMP_WIZARD_SPIKE,
    TEMP_KNIGHT_SPIKE,
    TEMP_LIGHTNING3, // beam
    TEMP_LAVA_SPLASH,
    TEMP_TELEPORT,
    TEMP_COLORED_EXPLOSION, // also byte first colour, byte colour count
    TEMP_BEAM,              // beam
};

enum EntityEffects {
    EFFECT_BRIGHTFIELD = 1,
    EFFECT_MUZZLEFLASH = 2,
    EFFECT_BRIGHTLIGHT = 4,
    EFFECT_DIMLIGHT = 8,
};

// What both ends assume of an entity unless an update says otherwise.
struct EntityState {
    Vec3 origin;
    Vec3 angles;
    int modelindex = 0;
    int frame = 0;
    int colormap = 0;
    int skin = 0;
    int effects = 0; // never sent in a baseline
};

void MSG_WriteBaseline(MessageBuffer& buffer, Protocol form, const EntityState& state);
EntityState MSG_ReadBaseline(Protocol form);

// What a player wants to do in one frame, in units a second.
struct MoveCommand {
    Vec3 viewangles;
    float forwardmove = 0;
    float sidemove = 0;
    float upmove = 0;
};
