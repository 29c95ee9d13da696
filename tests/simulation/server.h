// A dedicated server inside the test's process, with scripted players on the simulated clock.
// Programs that include this link the host.
#pragma once

#include "core/arguments.h"
#include "core/command.h"
#include "formats/archive.h"
#include "formats/map.h"
#include "formats/model.h"
#include "formats/script.h"
#include "host/host.h"
#include "net/driver.h"
#include "server/server.h"
#include "simulation/bot.h"
#include "simulation/clock.h"
#include "support/support.h"

#include <gmock/gmock.h>

#include <deque>
#include <filesystem>

constexpr Vec3 BODY_MINS{-16, -16, -24};
constexpr Vec3 BODY_MAXS{16, 16, 32};

template <int FRAME_RATE>
class SimulatedServer : public testing::Test {
protected:
    static constexpr float FRAME_SECONDS = 1.0f / FRAME_RATE;
    static constexpr const char* CUBE = "progs/player.mdl";

    // Starts the host, which runs the settings and then the map, under the name "box".
    void Boot(const formats::Map& map, const formats::script::Block& program,
              const std::string& settings, std::vector<std::string> options)
    {
        dir.Write("kx1/progs.dat", WriteProgram(formats::script::Compile(program)));
        dir.Write(std::string("kx1/") + CUBE, WriteAliasModel(formats::CubeModel()));
        dir.Write("kx1/maps/box.bsp", BuildMap(map).bsp);
        dir.Write("kx1/gfx.wad", formats::WriteWad({}));
        dir.Write("kx1/vorak.rc", settings + "\nmap box\n");
        std::filesystem::current_path(dir.Path());

        options.insert(options.begin(), "vantorel");
        COM_InitArgv(std::move(options));
        if (!real_sockets)
            Sim_InstallLan(1);
        OutputOf(Host_Init);
        sim_clock.tick_interval = FRAME_SECONDS;
        sim_clock.tick = [this] {
            NET_UpdateTime();
            for (Bot& bot : bots)
                bot.Step();
        };

        const std::string output = Frames();
        ASSERT_TRUE(sv.active) << output;
    }

    // From the next host address on.
    Bot& Connect(const std::string& name)
    {
        const auto host = static_cast<uint8_t>(10 + bots.size());
        return bots.emplace_back(name, real_sockets ? LinkOverUdp(host) : SimulatedClient(host));
    }

    // Connects and signs on.
    Bot& Join(const std::string& name)
    {
        Bot& bot = Connect(name);
        for (int frame = 0; frame < 1000 && !bot.InGame(); ++frame)
            Frames();
        EXPECT_TRUE(bot.InGame()) << name;
        return bot;
    }

    // The players act after each frame. Returns what the server prints meanwhile.
    static std::string Frames(long count = 1)
    {
        return OutputOf([count] {
            for (long frame = 0; frame < count; ++frame) {
                Host_Frame(FRAME_SECONDS);
                Sim_Advance(FRAME_SECONDS);
            }
        });
    }

    // The same for a length of time, after a console line.
    static std::string Play(float seconds, const std::string& line = "")
    {
        Cbuf_AddText(line + '\n');
        return Frames(std::lround(seconds / FRAME_SECONDS));
    }

    static EdictNum Player(int slot = 0) { return svs.clients[slot].edict; }

    void TearDown() override { EXPECT_EQ(sys_error_text, ""); }

    bool real_sockets = false; // set it before Boot
    TempDir dir;
    std::deque<Bot> bots;

private:
    static SimulatedClient LinkOverUdp(uint8_t host)
    {
        const Socket socket = Sys_OpenSocket(AddressFamily::IPv6);
        EXPECT_TRUE(Sys_BindSocket(socket, {.host = MappedHost({127, 0, 0, host})}));
        return {socket, {.host = MappedHost({127, 0, 0, 1}), .port = 26000}};
    }
};
