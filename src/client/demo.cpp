// Recording and playing demos. A demo is one line of text, the music track that it forces, and then
// a RecordHead and a message for everything that the server sent.
#include "client/demo.h"

#include "client/client.h"
#include "core/clock.h"
#include "core/command.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "scene/screen_state.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

struct RecordHead {
    int32_t length;
    Vec3 viewangles;
};
static_assert(sizeof(RecordHead) == 16);

struct TimeDemo {
    uint32_t startframe = 0;
    std::optional<uint32_t> lastframe; // the host frame that got the latest message
    double starttime = 0; // as exact as realtime, so that a run inside one frame lasts 0 seconds
};

File recording;
std::optional<GameFile> playback;
TimeDemo timing;

void AbandonRecording()
{
    recording = {};
    cls.demorecording = false;
    Con_Printf("ERROR: couldn't write the demo; recording stopped.\n");
}

// Flushed at once, so that a demo is complete up to a crash.
void WriteOrAbandon(ByteSpan bytes)
{
    if (!recording.Write(bytes) || !recording.Flush())
        AbandonRecording();
}

void CL_WriteDemoMessage(ByteSpan message)
{
    Bytes record;
    Append(record, RecordHead{static_cast<int32_t>(message.size()), cl.viewangles});
    record.insert(record.end(), message.begin(), message.end());
    WriteOrAbandon(record);
}

NetResult ReceiveMessage()
{
    for (;;) {
        const NetResult result = NET_GetMessage(cls.netcon);
        if (result == NetResult::Lost || result == NetResult::Nothing)
            return result;
        if (net_message.Size() == 1 && net_message.data.front() == svc_nop) {
            Con_Printf("<-- server to client keepalive\n");
            continue;
        }
        if (cls.demorecording)
            CL_WriteDemoMessage(net_message.data);
        return result;
    }
}

// The signon is read in one go. After it a timedemo takes one message a frame, and any other demo
// waits for the client's clock.
bool IsMessageDue()
{
    if (cls.signon != SIGNONS)
        return true;
    if (!cls.timedemo)
        return cl.time > cl.mtime[0];

    if (std::exchange(timing.lastframe, host_framecount) == host_framecount)
        return false;
    if (host_framecount == timing.startframe + 1) // the first frame went into loading
        timing.starttime = realtime;
    return true;
}

bool ReadRecord(GameFile& file)
{
    std::array<uint8_t, sizeof(RecordHead)> bytes;
    if (!file.Read(bytes))
        return false;
    const auto head = std::bit_cast<RecordHead>(bytes);
    if (head.length < 0 || head.length > file.Remaining())
        return false;

    cl.mviewangles = {head.viewangles, cl.mviewangles[0]};
    net_message.data.resize(head.length);
    return file.Read(net_message.data);
}

NetResult PlayMessage(GameFile& file)
{
    if (!IsMessageDue())
        return NetResult::Nothing;
    if (ReadRecord(file))
        return NetResult::Reliable;

    SCR_EndLoadingPlaque(); // no signon is left to do so
    CL_StopPlayback();
    return NetResult::Nothing;
}

int ReadForcedTrack(GameFile& file)
{
    std::string line;
    for (uint8_t byte = 0; file.Read({&byte, 1}) && byte != '\n';) {
        if (byte != ' ' || !line.empty())
            line += static_cast<char>(byte);
    }
    return line.starts_with('+') ? 0 : COM_ParseInt(line, IntegerForm::Decimal);
}

void StartPlayback(const std::string& demo)
{
    CL_Disconnect();

    const std::string name = COM_DefaultExtension(demo, ".dem");
    Con_Printf("Playing demo from %s.\n", name.c_str());
    playback = COM_FindFile(name);
    if (!playback) {
        SCR_EndLoadingPlaque();
        Con_Printf("ERROR: couldn't open.\n");
        cls.demonum = -1;
        return;
    }

    cls.demoplayback = true;
    cls.state = ConnectionState::Connected;
    cls.forcetrack = ReadForcedTrack(*playback);
}

// The frame in which the timedemo began went into loading, and is not counted. A demo that ended
// within it counts no frames.
void ReportTimeDemo()
{
    const int frames = std::max(static_cast<int>(host_framecount - timing.startframe) - 1, 0);
    auto seconds = static_cast<float>(realtime - timing.starttime);
    if (seconds == 0)
        seconds = 1;
    Con_Printf("%i frames %5.1f seconds %5.1f fps\n", frames, seconds,
               static_cast<float>(frames) / seconds);
}

// Why the running "record" command must be refused; null when it need not be.
const char* ObjectionToRecording()
{
    if (Cmd_Argc() < 2 || Cmd_Argc() > 4)
        return "record <demoname> [<map> [cd track]]\n";
    if (Cmd_Argv(1).find("..") != std::string::npos)
        return "Relative pathnames are not allowed.\n";
    if (Cmd_Argc() == 2 && cls.state == ConnectionState::Connected) {
        return "Can not record - already connected to server\n"
               "Client demo recording must be started before connecting\n";
    }
    return nullptr;
}

void CL_Record_f()
{
    if (cmd_source != CommandSource::Console)
        return;
    if (const char* objection = ObjectionToRecording()) {
        Con_Printf("%s", objection);
        return;
    }

    int track = -1;
    if (Cmd_Argc() == 4) {
        track = COM_ParseInt(Cmd_Argv(3), IntegerForm::Decimal);
        Con_Printf("Forcing CD track to %i\n", track);
    }
    const std::string path = COM_DefaultExtension(com_gamedir + "/" + Cmd_Argv(1), ".dem");

    CL_StopRecording();
    if (Cmd_Argc() > 2)
        Cmd_ExecuteString("map " + Cmd_Argv(2), CommandSource::Console);

    Con_Printf("recording to %s.\n", path.c_str());
    recording = File(path, "wb");
    if (!recording) {
        Con_Printf("ERROR: couldn't open.\n");
        return;
    }
    cls.forcetrack = track;
    cls.demorecording = true;
    WriteOrAbandon(AsBytes(COM_FormatTemp("%i\n", track)));
}

void CL_Stop_f()
{
    if (cmd_source != CommandSource::Console)
        return;
    if (cls.demorecording)
        CL_StopRecording();
    else
        Con_Printf("Not recording a demo.\n");
}

void CL_PlayDemo_f()
{
    if (cmd_source != CommandSource::Console)
        return;
    if (Cmd_Argc() != 2) {
        Con_Printf("play <demoname> : plays a demo\n");
        return;
    }
    StartPlayback(Cmd_Argv(1));
}

void CL_TimeDemo_f()
{
    if (cmd_source != CommandSource::Console)
        return;
    if (Cmd_Argc() != 2) {
        Con_Printf("timedemo <demoname> : gets demo speeds\n");
        return;
    }
    StartPlayback(Cmd_Argv(1));
    cls.timedemo = cls.demoplayback;
    timing = {.startframe = host_framecount, .starttime = realtime};
}

} // namespace

void CL_InitDemos()
{
    Cmd_AddCommand("record", CL_Record_f);
    Cmd_AddCommand("stop", CL_Stop_f);
    Cmd_AddCommand("playdemo", CL_PlayDemo_f);
    Cmd_AddCommand("timedemo", CL_TimeDemo_f);
}

NetResult CL_GetMessage()
{
    return playback ? PlayMessage(*playback) : ReceiveMessage();
}

void CL_StopPlayback()
{
    if (!cls.demoplayback)
        return;

    playback.reset();
    cls.demoplayback = false;
    cls.state = ConnectionState::Disconnected;
    SZ_Clear(cls.message); // replies to the demo, which must not reach the next server
    if (std::exchange(cls.timedemo, false))
        ReportTimeDemo();
}

void CL_StopRecording()
{
    if (cls.demorecording)
        CL_WriteDemoMessage(std::array<uint8_t, 1>{svc_disconnect});
    if (!std::exchange(cls.demorecording, false))
        return;

    if (recording.Close())
        Con_Printf("Completed demo\n");
    else
        AbandonRecording();
}
