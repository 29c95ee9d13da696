// Message builders, and the parts of the engine that a client needs around it.
#include "client/fixture.h"

#include "client/hooks.h"
#include "client/view.h"
#include "core/clock.h"
#include "core/command.h"
#include "formats/map.h"
#include "formats/model.h"
#include "formats/palette.h"
#include "models/model.h"
#include "models/palette.h"
#include "renderer/render.h"
#include "renderer/video.h"
#include "renderer/view.h"

// Takes ints so that one list can mix command codes, counts and signed values such as -5. Like the
// other builders it returns the script itself, so calls chain in the order of the bytes.
Script& Script::Byte(std::initializer_list<int> values)
{
    for (const int value : values)
        MSG_WriteByte(buffer, value);
    return *this;
}

Script& Script::Short(int value)
{
    MSG_WriteShort(buffer, value);
    return *this;
}

Script& Script::Long(int value)
{
    MSG_WriteLong(buffer, value);
    return *this;
}

Script& Script::Text(std::string_view text)
{
    MSG_WriteString(buffer, text);
    return *this;
}

Script& Script::Decimal(int value)
{
    MSG_WriteIntString(buffer, value);
    return *this;
}

Script& Script::Position(Vec3 position)
{
    MSG_WritePosition(buffer, position);
    return *this;
}

Script& Script::Time(float seconds)
{
    MSG_WriteByte(buffer, svc_time);
    MSG_WriteFloat(buffer, seconds);
    return *this;
}

// Writes no optional fields, so bits may hold just flags that bring no data, such as
// CLIENTDATA_OFFER_EXPANDED. A bit like CLIENTDATA_WEAPON would make the parser take later bytes
// for its field.
Script& Script::ClientData(Protocol form, int bits)
{
    Byte({CodeInForm(svc_clientdata, form)});
    MSG_WriteWideShort(buffer, form, bits);
    // No items; then come the health, the current ammo, four ammo counts and the active weapon.
    Long(0);
    MSG_WriteWideShort(buffer, form, 100);
    for (int count = 0; count < 6; ++count)
        MSG_WriteWideByte(buffer, form, 0);
    return *this;
}

Script& Script::Update(Protocol form, int entity, int model, Vec3 origin, int bits)
{
    // The wide entity number and the model are flagged even where small values would not need
    // them, which keeps one layout for all callers. Extra bits must bring no fields, as with
    // UPDATE_NOLERP.
    Short(bits | UPDATE_MARKER | UPDATE_MOREBITS | UPDATE_LONGENTITY | UPDATE_MODEL |
          UPDATE_ORIGIN_X | UPDATE_ORIGIN_Y | UPDATE_ORIGIN_Z);
    MSG_WriteWideShort(buffer, form, entity);
    MSG_WriteWideByte(buffer, form, model);
    // The format interleaves angles with coordinates, so a whole position fits here because no
    // angle bit is set.
    return Position(origin);
}

Script Command(ServerCommand code)
{
    return Script().Byte({code});
}

Script ServerInfo(Protocol protocol, const std::vector<std::string>& models)
{
    Script script = Command(svc_serverinfo);
    script.Long(static_cast<int>(protocol)).Byte({TEST_PLAYERS, GAME_COOP}).Text("The Box");
    for (const std::string& name : models)
        script.Text(name);
    // An empty text ends each list: first the models, then the sounds, where beep.wav gets index
    // 1.
    return script.Text("").Text("beep.wav").Text("");
}

// Three numbered stages, then a first entity update, which completes the signon without a number
// of its own.
std::vector<Script> Signon(Protocol protocol)
{
    return {
        ServerInfo(protocol).Byte({svc_setview}).Short(1).Byte({svc_signonnum, 1}),
        Command(svc_signonnum).Byte({2}),
        Command(svc_signonnum).Byte({3}).Time(1),
        Script().Time(1).ClientData(protocol).Update(protocol, 1, CUBE, {0, 0, 24}),
    };
}

ClientTest::ClientTest()
{
    const auto write_model = [this](const std::string& name, int flags) {
        formats::AliasModel model = formats::CubeModel();
        model.flags = flags;
        dir.Write("kx1/" + name, formats::WriteAliasModel(model));
    };
    write_model("cube.mdl", 0);
    write_model("spinner.mdl", MODEL_ROTATE);
    write_model("rocket.mdl", MODEL_ROCKET);
    write_model("progs/bolt.mdl", 0);
    dir.Write("kx1/maps/box.bsp", formats::BuildMap(formats::BoxRoom()).bsp);
    dir.Write("kx1/gfx/palette.lmp", formats::WritePalette());
    dir.Write("kx1/gfx/colormap.lmp", formats::WriteColormap());
    // The files are written before this, and the start-up calls below it read the palette and
    // colormap from the mounted directory.
    dir.Mount({"-nolan"});

    Cmd_Init();
    Cmd_AddCommand("cmd", Cmd_ForwardToServer);
    V_Init();
    NET_Init(1, false);
    Mod_LoadPalette();
    VID_Init();
    Cvar_RegisterVariables(fov, viewsize);
    R_Init();
    R_SetViewProjection({0, 0, vid.width, vid.height}, 0, vid.aspect);
    CL_Init();
    // Does the host's share of clearing a level. Resetting the signon lets the next server
    // information begin again at the first stage.
    client_hooks.clear_memory = [] {
        R_ClearMemory();
        Mod_ReleaseAll();
        cls.signon = 0;
    };
}

void ClientTest::Connect()
{
    // Both ends of the old connection go before a new one is made, so a test may connect
    // repeatedly. On the first call the server end is still null.
    CL_Disconnect();
    NET_Close(server);
    CL_EstablishConnection("local");
    server = NET_CheckNewConnections();
}

void ClientTest::EnterLevel(Protocol protocol)
{
    Connect();
    for (const Script& message : Signon(protocol)) {
        Deliver(message);
        // Takes the client's replies, which frees the connection for its next one and leaves no
        // signon traffic for the test's own call.
        Received();
    }
    ASSERT_EQ(cls.signon, SIGNONS);
}

void ClientTest::Frame(double seconds)
{
    host_frametime = seconds;
    realtime += seconds;
    // Writing comes before reading, so an answer to a message leaves in the following frame, while
    // console input typed before the frame goes out at once.
    CL_WriteToServer([](MoveCommand&) {});
    CL_ReadFromServer();
    ++host_framecount;
}

void ClientTest::Deliver(const Script& message, double seconds)
{
    ASSERT_TRUE(NET_SendUnreliableMessage(server, message.buffer));
    Frame(seconds);
}

std::vector<Bytes> ClientTest::Received()
{
    std::vector<Bytes> messages;
    while (NET_GetMessage(server) > NetResult::Nothing)
        messages.push_back(net_message.data);
    return messages;
}

// Also runs whatever the buffer already holds, so an empty text executes commands that the server
// has stuffed into it.
std::string ClientTest::Type(std::string_view lines)
{
    return OutputOf([lines] {
        Cbuf_AddText(lines);
        Cbuf_Execute();
    });
}
