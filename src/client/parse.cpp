// The loop over a message's commands, and the commands that are done in a few lines.
#include "client/parse.h"

#include "client/client.h"
#include "client/entities.h"
#include "client/hooks.h"
#include "client/temp_entities.h"
#include "client/view.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "models/palette.h"
#include "renderer/particles.h"
#include "renderer/video.h"
#include "scene/screen_state.h"
#include "sound/music.h"
#include "sound/sound.h"

#include <algorithm>

// Walks net_message from start to end, one command after another. A byte with UPDATE_MARKER set
// begins an entity update and holds some of its bits; any other byte is a code that ParseCommand
// hands to its handler. Commands carry no length, so a handler must read exactly its own operands
// or everything behind it is misread. Results go mostly into cl and cls, and the checks rely on
// Host_Error and Sys_Error not returning.
Cvar cl_shownet{"cl_shownet", "0"};

namespace {

constexpr size_t MAX_PLAYER_NAME = 31;
constexpr size_t MAX_LIGHTSTYLE_LENGTH = 63;

// Thirty years. Far beyond it a frame no longer moves the client's clock, and a demo would stall.
constexpr float MAX_SERVER_TIME = 1e9;

// A sound's channel number holds two values: the channel in the low bits, and above them the
// number of the entity that makes the sound.
constexpr int CHANNEL_MASK = (1 << SOUND_CHANNEL_BITS) - 1;

const char* CommandName(int code)
{
    // A name's position is its command's code, so the order matters, and an obsolete command must
    // keep its place.
    static constexpr std::array NAMES{
        "svc_bad",           "svc_nop",
        "svc_disconnect",    "svc_updatestat",
        "svc_version",       "svc_setview",
        "svc_sound",         "svc_time",
        "svc_print",         "svc_stufftext",
        "svc_setangle",      "svc_serverinfo",
        "svc_lightstyle",    "svc_updatename",
        "svc_updatefrags",   "svc_clientdata",
        "svc_stopsound",     "svc_updatecolors",
        "svc_particle",      "svc_damage",
        "svc_spawnstatic",   "OBSOLETE svc_spawnbinary",
        "svc_spawnbaseline", "svc_temp_entity",
        "svc_setpause",      "svc_signonnum",
        "svc_centerprint",   "svc_killedmonster",
        "svc_foundsecret",   "svc_spawnstaticsound",
        "svc_intermission",  "svc_finale",
        "svc_cdtrack",       "svc_sellscreen",
        "svc_cutscene",
    };
    switch (code) {
    case svc_expandedsound: return "svc_expandedsound";
    case svc_expandedclientdata: return "svc_expandedclientdata";
    case svc_expandedspawnstatic: return "svc_expandedspawnstatic";
    case svc_expandedspawnbaseline: return "svc_expandedspawnbaseline";
    case svc_expandedspawnstaticsound: return "svc_expandedspawnstaticsound";
    // Only the upper end is tested; the code must not be negative.
    default: return code < std::ssize(NAMES) ? NAMES[code] : "UNKNOWN";
    }
}

void TraceCommand(const char* name)
{
    // The command's byte has already been read, so its offset is one less than the read count.
    if (cl_shownet.value == 2)
        Con_Printf("%3i:%s\n", msg_readcount - 1, name);
}

void ParseVersion()
{
    const int number = MSG_ReadLong();
    if (!CL_AnnounceProtocol(number)) {
        Host_Error("CL_ParseServerMessage: Server is protocol %i instead of %i or %i\n", number,
                   static_cast<int>(Protocol::Normal), static_cast<int>(Protocol::Expanded));
    }
}

void ParseTime()
{
    const float time = MSG_ReadFloat();
    // Written as a negation so that a NaN is refused too: every comparison with it is false.
    if (!(std::abs(time) <= MAX_SERVER_TIME))
        Host_Error("CL_ParseServerMessage: bad server time %g", time);
    // The newest time stands first: {10.1, 10.0} becomes {10.2, 10.1} when 10.2 arrives. The old
    // first value is read before the assignment replaces it.
    cl.mtime = {time, cl.mtime[0]};
}

void ParseSignonStage()
{
    const int stage = MSG_ReadByte();
    // Stages must rise: a repeated or earlier one is an error, though one may be skipped.
    if (stage <= cls.signon)
        Host_Error("Received signon %i when at %i", stage, cls.signon);
    if (stage > 1)
        CL_RequireLevel();
    // Stored before the reply, which is given no argument.
    cls.signon = stage;
    CL_SignonReply();
}

void ParseStuffedText()
{
    // Queued behind a script that waits, this one would undo the signon that it is meant to start.
    const std::string& text = MSG_ReadString();
    // The whole string must match, newline included. A longer script that contains the word is
    // queued like any other text.
    if (text == "reconnect\n")
        Cmd_ExecuteString("reconnect", CommandSource::Console);
    else
        Cbuf_AddText(text);
}

void ParseStat()
{
    const int index = MSG_ReadByte();
    if (index >= MAX_STATS)
        Sys_Error("svc_updatestat: %i is invalid", index);
    const int value = MSG_ReadLong();
    // A failed read has to stop here, before the index reaches the array.
    CL_RequireGoodRead();
    // This stat is a model number, so it must fit the precache list; the others are stored as they
    // come.
    if (index == STAT_WEAPON)
        CL_CheckedIndex(value, cl.model_precache.size(), "model");
    cl.stats[index] = value;
}

// Wraps, since the server can set a count to anything.
void Increment(int& count)
{
    // Unsigned arithmetic avoids the undefined overflow of int: 2147483647 becomes -2147483648.
    count = static_cast<int>(static_cast<unsigned>(count) + 1);
}

void ParseLightStyle()
{
    const int style = MSG_ReadByte();
    CL_RequireGoodRead();
    if (style >= MAX_LIGHTSTYLES)
        Sys_Error("svc_lightstyle > MAX_LIGHTSTYLES");
    cl_lightstyles[style].map = MSG_ReadString().substr(0, MAX_LIGHTSTYLE_LENGTH);
}

// The entity need not have been heard of yet: its baseline comes later in the signon.
void ParseViewEntity()
{
    // The range check must come first, because CL_EntityNum accepts only numbers within the limit.
    cl.viewentity = CL_CheckedIndex(MSG_ReadShort(), MAX_CLIENT_ENTITIES, "view entity");
    // Called for its side effect: the entity is created now, so cl.viewentity names one that
    // exists.
    CL_EntityNum(cl.viewentity);
}

// Reads which player a command is about.
ScoreboardEntry& ParsePlayer(ServerCommand command)
{
    Sbar_Changed();
    const int slot = MSG_ReadByte();
    CL_RequireGoodRead();
    // With cl.maxclients at 0, every slot is refused. The caller reads the rest of the command
    // after this returns.
    if (slot >= cl.maxclients)
        Host_Error("CL_ParseServerMessage: %s > MAX_SCOREBOARD", CommandName(command));
    return cl.scores[slot];
}

void ParseName()
{
    ScoreboardEntry& player = ParsePlayer(svc_updatename);
    player.name = MSG_ReadString().substr(0, MAX_PLAYER_NAME);
}

void ParseFrags()
{
    ScoreboardEntry& player = ParsePlayer(svc_updatefrags);
    player.frags = MSG_ReadShort();
}

void ParseColors()
{
    ScoreboardEntry& player = ParsePlayer(svc_updatecolors);
    player.colors = static_cast<uint8_t>(MSG_ReadByte());
    // The byte holds two colours of four bits each: 0x4D gives 4 and 13.
    const Translation translation = PlayerTranslation(player.colors >> 4, player.colors & 15);
    // The table has the colormap's layout, rows of PALETTE_COLORS entries. Each entry stays in its
    // row and only its column is translated: if index 16 maps to 64, row + 16 takes the colormap's
    // row + 64.
    for (size_t row = 0; row < player.translations.size(); row += PALETTE_COLORS) {
        for (size_t index = 0; index < PALETTE_COLORS; ++index)
            player.translations[row + index] = vid.colormap[row + translation[index]];
    }
}

SoundEffect* ParseSoundIndex(Protocol form)
{
    // The form decides how wide the index is, so a wrong form would also shift everything read
    // after it.
    const int index = MSG_ReadWideByte(form);
    return cl.sound_precache[CL_CheckedIndex(index, cl.sound_precache.size(), "sound")];
}

void CL_ParseStartSoundPacket(Protocol form)
{
    CL_RequireLevel();
    // The mask tells which optional bytes follow. Volume comes before attenuation, and one that is
    // absent takes its default without a read.
    const int fields = MSG_ReadByte();
    const int loudness = fields & SOUND_VOLUME ? MSG_ReadByte() : DEFAULT_SOUND_VOLUME;
    const float attenuation = fields & SOUND_ATTENUATION
                                  ? static_cast<float>(MSG_ReadByte()) / ATTENUATION_SCALE
                                  : DEFAULT_SOUND_ATTENUATION;
    // Every operand gets its own statement, since C++ does not fix the order in which function
    // arguments are evaluated.
    const int channel = MSG_ReadWideShort(form);
    SoundEffect* const effect = ParseSoundIndex(form);
    const Vec3 origin = MSG_ReadPosition();
    S_StartSound(channel >> SOUND_CHANNEL_BITS, channel & CHANNEL_MASK, effect, origin,
                 static_cast<float>(loudness) / DEFAULT_SOUND_VOLUME, attenuation);
}

void CL_ParseStaticSound(Protocol form)
{
    CL_RequireLevel();
    // Here the position comes before the sound's index, the reverse of CL_ParseStartSoundPacket.
    const Vec3 origin = MSG_ReadPosition();
    SoundEffect* const effect = ParseSoundIndex(form);
    const int loudness = MSG_ReadByte();
    const int attenuation = MSG_ReadByte();
    S_StartStaticSound(effect, origin, loudness, attenuation);
}

void ParseStopSound()
{
    const int channel = MSG_ReadShort();
    S_StopEntitySound(channel >> SOUND_CHANNEL_BITS, channel & CHANNEL_MASK);
}

void ParseMusic()
{
    cl.cdtrack = MSG_ReadByte();
    // Both bytes are read even when a forced track replaces them, to keep the message in step.
    cl.looptrack = MSG_ReadByte();
    // A forced track counts only while a demo is played or recorded, and -1 means there is none.
    const bool forced = (cls.demoplayback || cls.demorecording) && cls.forcetrack != -1;
    CDAudio_Play(static_cast<uint8_t>(forced ? cls.forcetrack : cl.cdtrack), true);
}

void ParsePause()
{
    cl.paused = MSG_ReadByte() != 0;
    if (cl.paused)
        CDAudio_Pause();
    else
        CDAudio_Resume();
}

void BeginIntermission(Intermission kind)
{
    cl.intermission = kind;
    cl.completed_time = ToInt(cl.time);
    vid.recalcview = true;
    // The score screen's command has no text. The other two carry a string that must be read, or
    // the next command would begin inside it.
    if (kind != Intermission::Scores)
        client_hooks.center_print(MSG_ReadString());
}

void ParseCommand(int code)
{
    // Relies on the expanded codes being numbered from svc_expandedsound upwards. Paired commands
    // can then share one handler and differ only in the form.
    const Protocol form = code >= svc_expandedsound ? Protocol::Expanded : Protocol::Normal;

    switch (code) {
    case svc_nop: break;
    // Host_EndGame does not return, so no break is needed.
    case svc_disconnect: Host_EndGame("Server disconnected\n");
    case svc_version: ParseVersion(); break;
    case svc_serverinfo: CL_ParseServerInfo(); break;
    case svc_signonnum: ParseSignonStage(); break;
    case svc_time: ParseTime(); break;
    case svc_setpause: ParsePause(); break;

    case svc_print: Con_Printf("%s", MSG_ReadString().c_str()); break;
    case svc_centerprint: client_hooks.center_print(MSG_ReadString()); break;
    case svc_stufftext: ParseStuffedText(); break;
    case svc_sellscreen: Cmd_ExecuteString("help", CommandSource::Console); break;

    case svc_setview: ParseViewEntity(); break;
    // Braces guarantee evaluation from left to right, so the three angles are read in message
    // order.
    case svc_setangle: cl.viewangles = {MSG_ReadAngle(), MSG_ReadAngle(), MSG_ReadAngle()}; break;
    case svc_clientdata:
    case svc_expandedclientdata: CL_ParseClientdata(form); break;
    case svc_damage: V_ReadDamageMessage(); break;
    case svc_updatestat: ParseStat(); break;
    case svc_killedmonster: Increment(cl.stats[STAT_MONSTERS]); break;
    case svc_foundsecret: Increment(cl.stats[STAT_SECRETS]); break;

    case svc_updatename: ParseName(); break;
    case svc_updatefrags: ParseFrags(); break;
    case svc_updatecolors: ParseColors(); break;

    case svc_spawnbaseline:
    case svc_expandedspawnbaseline: CL_ParseSpawnBaseline(form); break;
    case svc_spawnstatic:
    case svc_expandedspawnstatic: CL_ParseStatic(form); break;
    case svc_lightstyle: ParseLightStyle(); break;
    case svc_temp_entity: CL_ParseTEnt(); break;
    case svc_particle:
        CL_RequireLevel();
        R_ParseParticleEffect();
        break;

    case svc_sound:
    case svc_expandedsound: CL_ParseStartSoundPacket(form); break;
    case svc_spawnstaticsound:
    case svc_expandedspawnstaticsound: CL_ParseStaticSound(form); break;
    case svc_stopsound: ParseStopSound(); break;
    case svc_cdtrack: ParseMusic(); break;

    case svc_intermission: BeginIntermission(Intermission::Scores); break;
    case svc_finale: BeginIntermission(Intermission::Finale); break;
    case svc_cutscene: BeginIntermission(Intermission::Cutscene); break;

    // The length of an unknown command cannot be known, so there is no way to go on to the next
    // one.
    default: Host_Error("CL_ParseServerMessage: Illegible server message\n");
    }
}

} // namespace

void CL_ParseServerMessage()
{
    if (cl_shownet.value == 1)
        Con_Printf("%i ", net_message.Size());
    else if (cl_shownet.value == 2)
        Con_Printf("------------------\n");

    // Entity updates do not name their form. Around a switch of protocols, messages of both kinds
    // are under way, so the updates follow the client data that stands before them.
    Protocol stated_form = Protocol::None;

    MSG_BeginReading();
    while (msg_readcount < net_message.Size()) {
        const int code = MSG_ReadByte();
        if (code & UPDATE_MARKER) {
            TraceCommand("fast update");
            // If cl_protocol is already Expanded but this message had normal client data, its
            // updates are read as normal. A message without client data falls back on cl_protocol.
            CL_ParseUpdate(code, stated_form != Protocol::None ? stated_form : cl_protocol);
        } else {
            TraceCommand(CommandName(code));
            ParseCommand(code);
        }
        // Catches a command cut off by the message's end, including handlers that make no check of
        // their own.
        CL_RequireGoodRead();

        if (code == svc_clientdata)
            stated_form = Protocol::Normal;
        else if (code == svc_expandedclientdata)
            stated_form = Protocol::Expanded;
    }
    TraceCommand("END OF MESSAGE");
}

// An unknown number changes nothing. A known one sets both variables, so the level counts as
// announced in the protocol that is now in use.
bool CL_AnnounceProtocol(int number)
{
    const auto protocol = static_cast<Protocol>(number);
    if (protocol != Protocol::Normal && protocol != Protocol::Expanded)
        return false;
    cl_announced_protocol = cl_protocol = protocol;
    return true;
}

void CL_RequireLevel()
{
    if (!cl.worldmodel)
        Host_Error("CL_ParseServerMessage: no level is loaded");
}

void CL_RequireGoodRead()
{
    if (msg_badread)
        Host_Error("CL_ParseServerMessage: Bad server message");
}

// Returns the index unchanged so that a call can stand inside an expression. A count of 3 accepts
// 0 to 2, and a count of 0 accepts nothing.
int CL_CheckedIndex(int index, size_t count, const char* kind)
{
    // Tested first, so that a message cut short is reported as such and not as a bad index.
    CL_RequireGoodRead();
    if (index < 0 || static_cast<size_t>(index) >= count)
        Host_Error("CL_ParseServerMessage: bad %s number %i", kind, index);
    return index;
}
