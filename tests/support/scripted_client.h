// A player without an engine: it signs on, moves, and keeps what the server says. It shares no
// parsing with the real client, and throws BadData at anything that the protocol does not allow.
// Whoever owns it carries its messages.
#pragma once

#include "net/protocol.h"

#include <map>
#include <string>
#include <vector>

class ScriptedClient {
public:
    struct Score {
        std::string name;
        int frags = 0;
        int colors = 0;

        bool operator==(const Score&) const = default;
    };

    struct Sound {
        int entity;
        int channel;
        std::string name;
        int volume;
        int attenuation; // in 64ths
        Vec3 origin;

        bool operator==(const Sound&) const = default;
    };

    // What it has learned since the last server information.
    struct Level {
        Protocol announced = Protocol::None;
        Protocol form = Protocol::None; // of the latest client data
        int stage = 0;
        std::string title;
        std::vector<std::string> models{""};
        std::vector<std::string> sound_names{""};
        int view_entity = 0;
        std::array<Score, MAX_SCOREBOARD> scores;
        std::array<std::string, MAX_LIGHTSTYLES> styles;
        std::map<int, EntityState> baselines;
        std::vector<EntityState> statics;
        std::vector<Sound> sounds; // ambient ones too, of entity 0
        bool paused = false;

        float time = 0;
        std::map<int, EntityState> entities; // those of the latest datagram
        int data_bits = 0;
        int view_height = 0; // 0 for the usual one
        int ideal_pitch = 0;
        Vec3 punch;
        int items = 0;
        Vec3 velocity;
        Vec3 forced_angles;
        std::array<int, MAX_STATS> stats{};
        std::map<int, int> counts; // of commands, by code
    };

    explicit ScriptedClient(std::string own_name) : name(std::move(own_name)) {}

    void Receive(ByteSpan message);

    // Queues a string command in `reliable`.
    void Say(std::string_view line);

    // This frame's unreliable message; empty until the signon is complete.
    MessageBuffer NextMove();

    bool InGame() const { return level.stage == SIGNONS && !disconnected; }
    Vec3 Origin() const { return level.entities.at(level.view_entity).origin; }

    // What it does.
    std::string name;
    bool answers_signon = true;
    bool accepts_offer = true; // of the expanded protocol
    MoveCommand move;
    int buttons = 0;
    int impulse = 0; // sent once
    MessageBuffer reliable;

    // What it has heard.
    Level level;
    int signons = 0;
    bool disconnected = false;
    std::string printed;
    std::string center_printed;
    std::string stuffed;

private:
    class Reader;

    void ReadCommand(Reader& in, int code);
    void ReadServerInfo(Reader& in);
    void ReadClientData(Reader& in);
    void ReadUpdate(Reader& in, int bits);
    void ReadSound(Reader& in);
    void ReadStaticSound(Reader& in);
    void EnterStage(int stage);
};
