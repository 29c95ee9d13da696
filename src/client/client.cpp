// The connection to the server, the signon, and the exchange of messages in every frame.
#include "client/client.h"

#include "client/demo.h"
#include "client/entities.h"
#include "client/hooks.h"
#include "client/input.h"
#include "client/lights.h"
#include "client/parse.h"
#include "client/temp_entities.h"
#include "client/view.h"
#include "core/clock.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "net/net.h"
#include "scene/screen_state.h"
#include "server/server.h"
#include "sound/sound.h"
#include "system/system.h"

#include <utility>

// Takes the client through connecting, the signon and the exchange of each frame, and ends the
// connection again. Commands and signon replies gather in cls.message, and SendReliable sends them
// together once the connection can take them. Single codes that may get lost go out at once in a
// message of their own. In each frame CL_ReadFromServer parses what has arrived and then places
// the entities. cls.state and cls.signon decide what is allowed, and a demo runs through the same
// code with its replies thrown away.
Cvar cl_name{"_cl_name", "player", CVAR_ARCHIVE};
Cvar cl_color{"_cl_color", "0", CVAR_ARCHIVE};

namespace {

constexpr int MAX_OUTGOING = 1024; // bytes of reliable data

// Both travel in one message, and a player can make either as long as they like.
constexpr size_t MAX_SENT_NAME = 128;
// With its command, quotes, code and zero the longest name takes 138 bytes, and the longest spawn
// command 840. That leaves 46 of the 1024 bytes for the colour command between them.
constexpr size_t MAX_SENT_SPAWN_PARMS = 832;

constexpr double KEEPALIVE_SECONDS = 5;

double last_keepalive = 0;

// Takes the whole line or nothing, so a full buffer never holds half a command. "prespawn" needs 8
// + 2 = 10 bytes. The caller decides how serious a refusal is.
[[nodiscard]] bool QueueStringCommand(std::string_view line)
{
    if (!cls.message.HasRoomFor(line.size() + 2)) // with its code and its zero
        return false;
    MSG_WriteByte(cls.message, clc_stringcmd);
    MSG_WriteString(cls.message, line);
    return true;
}

// Without its reply the signon could not go on, so a full buffer is an error here and not just a
// message.
void QueueSignonCommand(std::string_view line)
{
    if (!QueueStringCommand(line))
        Host_Error("CL_SignonReply: no room for the reply");
}

// Uses a buffer of its own, which leaves the commands waiting in cls.message alone.
bool SendUnreliableCode(ClientCommand code)
{
    MessageBuffer message;
    MSG_WriteByte(message, code);
    return NET_SendUnreliableMessage(cls.netcon, message);
}

// The order matters: the recording gets its last message first, and the server is told while the
// connection still exists. Commands still waiting are dropped. cls.netcon is null afterwards, so
// nothing may send until the next connect.
void CloseConnection()
{
    CL_StopRecording();

    Con_DPrintf("Sending clc_disconnect\n");
    SZ_Clear(cls.message);
    SendUnreliableCode(clc_disconnect);
    NET_Close(std::exchange(cls.netcon, nullptr));
    cls.state = ConnectionState::Disconnected;
    Host_ShutdownServer();
}

// The answer may get lost, so every offer gets one. The switch itself is the server's to make.
void AnswerExpandedOffer()
{
    // The flag is cleared even during a demo, where there is no server to answer.
    if (!std::exchange(cl_expanded_offer, false) || cls.demoplayback)
        return;
    if (!SendUnreliableCode(clc_ackexpanded)) {
        Con_Printf("CL_SendAckExpandedProtocol: lost server connection\n");
        CL_Disconnect();
    }
}

void SendReliable()
{
    if (cls.demoplayback)
        SZ_Clear(cls.message);
    if (cls.message.Empty())
        return;
    // The commands stay in the buffer and are tried again in the next frame. Only a successful
    // send clears them.
    if (!NET_CanSendMessage(cls.netcon)) {
        Con_DPrintf("CL_WriteToServer: can't send\n");
        return;
    }
    if (!NET_SendMessage(cls.netcon, cls.message))
        Host_Error("CL_WriteToServer: lost server connection");
    SZ_Clear(cls.message);
}

// A server has nothing to say to a client that is loading, but that it is still there.
void DiscardKeepalives()
{
    // Reads until nothing is left. CL_GetMessage already swallows a message that is a lone
    // svc_nop, so what passes here starts with one and goes on after it.
    for (NetResult result; (result = CL_GetMessage()) != NetResult::Nothing;) {
        if (result == NetResult::Lost)
            Host_Error("CL_KeepaliveMessage: CL_GetMessage failed");
        if (result == NetResult::Reliable)
            Host_Error("CL_KeepaliveMessage: received a message");
        if (net_message.Empty() || net_message.data.front() != svc_nop)
            Host_Error("CL_KeepaliveMessage: datagram wasn't a nop");
    }
}

} // namespace

void CL_Init()
{
    cls.message.maxsize = MAX_OUTGOING;
    Cvar_RegisterVariables(cl_name, cl_color);
    Cmd_AddCommand("disconnect", CL_Disconnect_f);
    CL_InitInput();
    Cvar_RegisterVariable(cl_shownet);
    CL_InitTEnts();
    CL_InitEntities();
    CL_InitDemos();
}

void CL_ResetClientState()
{
    // The new value is built in full before it is assigned, so the old prev_cshifts can still be
    // read.
    cl = {.prev_cshifts = cl.prev_cshifts};
    cl_visible_entities.clear();
    cl_static_entities.clear();
}

void CL_ClearState()
{
    if (!sv.active) // a local server has just done so, and its level must stay
        client_hooks.clear_memory();

    // This empties the list of visible entities, which points into cl_entities, before the
    // entities themselves are destroyed below.
    CL_ResetClientState();
    SZ_Clear(cls.message);
    cl_entities.clear();
    cl_efrag_pool.clear();
    cl_lightstyles = {};
    CL_ClearLights();
    CL_ClearTEnts();
}

void CL_EstablishConnection(const std::string& host)
{
    if (IsDedicated() || cls.demoplayback)
        return;

    // Any earlier connection has to end first, since cls.netcon is overwritten next.
    CL_Disconnect();
    cls.netcon = NET_Connect(host);
    if (!cls.netcon)
        Host_Error("CL_Connect: connect failed\n");
    Con_DPrintf("CL_EstablishConnection: connected to %s\n", host.c_str());

    cls.demonum = -1;
    // Set only after the connect has succeeded, so a failure leaves the client disconnected.
    cls.state = ConnectionState::Connected;
    cls.signon = 0;
}

void CL_Disconnect()
{
    S_StopAllSounds();
    // A demo also sets the state to Connected, but has no network connection to close, so it must
    // be tested first.
    if (cls.demoplayback)
        CL_StopPlayback();
    else if (cls.state == ConnectionState::Connected)
        CloseConnection();

    cls.signon = 0;
    cl.intermission = Intermission::None;
    cl_expanded_offer = false;
    cshift_empty.percent = 0;
    V_ClearDamageKick();
}

void CL_Disconnect_f()
{
    CL_Disconnect();
    Host_ShutdownServer();
}

// The replies are only queued here; the next SendReliable sends them. The last stage has nothing
// to send and just takes the loading plaque away.
void CL_SignonReply()
{
    Con_DPrintf("CL_SignonReply: %i\n", cls.signon);

    switch (cls.signon) {
    case 1:
        QueueSignonCommand("prespawn");
        cl_expanded_offer = false;
        break;
    case 2: {
        // Two colours share one number, with the second in the low four bits: 77 becomes "color 4
        // 13".
        const int colors = ToInt(cl_color.value);
        QueueSignonCommand("name \"" + cl_name.string.substr(0, MAX_SENT_NAME) + "\"\n");
        QueueSignonCommand(COM_FormatTemp("color %i %i\n", colors >> 4, colors & 15));
        QueueSignonCommand("spawn " + cls.spawnparms.substr(0, MAX_SENT_SPAWN_PARMS));
        break;
    }
    case 3: QueueSignonCommand("begin"); break;
    case SIGNONS: SCR_EndLoadingPlaque(); break;
    default: break;
    }
}

void CL_KeepaliveMessage()
{
    if (sv.active || cls.demoplayback)
        return;

    // This can run in the middle of parsing a message, and reading keepalives overwrites
    // net_message. The bytes, the read position and the error flag are therefore set aside and put
    // back together.
    Bytes being_parsed = std::exchange(net_message.data, {});
    const int readcount = msg_readcount;
    const bool badread = msg_badread;
    DiscardKeepalives();
    net_message.data = std::move(being_parsed);
    msg_readcount = readcount;
    msg_badread = badread;

    const double now = Sys_Seconds();
    // However often a load calls this, at most one keepalive goes out in 5 seconds. The time is
    // noted only when one is sent.
    if (now - last_keepalive < KEEPALIVE_SECONDS || !NET_CanSendMessage(cls.netcon))
        return;
    last_keepalive = now;

    Con_Printf("--> client to server keepalive\n");
    MSG_WriteByte(cls.message, clc_nop);
    NET_SendMessage(cls.netcon, cls.message); // a failure shows at the next read
    SZ_Clear(cls.message);
}

void Cmd_ForwardToServer()
{
    const std::string& command = Cmd_Argv(0);
    if (cls.state != ConnectionState::Connected) {
        Con_Printf("Can't \"%s\", not connected\n", command.c_str());
        return;
    }
    if (cls.demoplayback)
        return;

    // "cmd say hi" is sent as "say hi", and so is "say hi" itself. A command without arguments
    // goes out as its name, a space and a line end.
    std::string line = EqualsNoCase(command, "cmd") ? "" : command + " ";
    line += Cmd_Argc() > 1 ? Cmd_Args() : "\n";
    if (!QueueStringCommand(line))
        Con_Printf("Can't \"%s\", too much to send at once\n", command.c_str());
}

void CL_WriteToServer(void (*add_devices)(MoveCommand& cmd))
{
    if (cls.state != ConnectionState::Connected)
        return;

    // Moves start only when the signon is complete. The buttons' move is made first, as the
    // devices add to it.
    if (cls.signon == SIGNONS) {
        MoveCommand cmd = CL_BaseMove();
        add_devices(cmd);
        CL_SendMove(cmd);
    }
    // A failure in here disconnects and leaves cls.netcon null. That also empties cls.message, so
    // SendReliable returns before it would use the connection.
    AnswerExpandedOffer();
    SendReliable();
}

void CL_ReadFromServer()
{
    if (cls.state != ConnectionState::Connected)
        return;

    cl.oldtime = cl.time;
    cl.time += host_frametime;

    // The state is tested again each time, as a parsed message may have ended the connection.
    while (cls.state == ConnectionState::Connected) {
        const NetResult result = CL_GetMessage();
        if (result == NetResult::Lost)
            Host_Error("CL_ReadFromServer: lost server connection");
        if (result == NetResult::Nothing)
            break;
        cl.last_received_message = static_cast<float>(realtime);
        CL_ParseServerMessage();
    }
    if (cl_shownet.value != 0)
        Con_Printf("\n");

    // Runs after the last message, so that entities are placed between the two newest ones.
    CL_RelinkEntities();
    CL_UpdateTEnts();
}
