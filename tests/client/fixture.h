// A client without a host, and a scripted server at the other end of its loopback connection.
#pragma once

#include "client/client.h"
#include "net/net.h"
#include "support/support.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

// Builds a message field by field.
struct Script {
    MessageBuffer buffer;

    Script& Byte(std::initializer_list<int> values);
    Script& Short(int value);
    Script& Long(int value);
    Script& Text(std::string_view text);
    Script& Decimal(int value);
    Script& Position(Vec3 position);

    Script& Time(float seconds);
    // Of a player who stands still, with 100 health.
    Script& ClientData(Protocol form, int bits = 0);
    // Shows an entity with a model at a place.
    Script& Update(Protocol form, int entity, int model, Vec3 origin, int bits = 0);
};

Script Command(ServerCommand code);

// The level's models, by index.
enum TestModel { MAP = 1, CUBE, SPINNER, ROCKET };

constexpr int TEST_PLAYERS = 2;

Script ServerInfo(Protocol protocol, const std::vector<std::string>& models = {
                                         "maps/box.bsp", "cube.mdl", "spinner.mdl", "rocket.mdl"});

// The messages that bring a client into the game, as entity 1, at the server time 1.
std::vector<Script> Signon(Protocol protocol);

class ClientTest : public testing::Test {
protected:
    ClientTest();

    void Connect();
    void EnterLevel(Protocol protocol = Protocol::Normal);

    // Each runs the client's half of a host frame; the second sends it a message first.
    static void Frame(double seconds = 0.01);
    void Deliver(const Script& message, double seconds = 0.01);

    // The messages that the client has sent since the last call.
    std::vector<Bytes> Received();

    // Runs console lines and returns what they print.
    static std::string Type(std::string_view lines);

    TempDir dir;
    VSocket* server = nullptr;
};
