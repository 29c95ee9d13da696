// Answers in the format of the domain name system: the question's header and question, then the
// answer records.
#include "support/name_server.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Gives the process a name server that stays silent until a test wants an answer. The constructor
// enters new namespaces, lays its own resolv.conf and hosts over those in /etc, and binds the
// socket that the first of them points to. Questions then wait in that socket until Answer or
// Refuse drains it through AnswerEach.
constexpr size_t HEADER_SIZE = 12;
constexpr uint8_t RESPONSE = 0x80;  // in the third byte
constexpr uint8_t NO_SUCH_NAME = 3; // in the fourth
constexpr uint16_t TYPE_IPV4 = 1;
// The address must stay the same as in the resolv.conf written by the constructor.
constexpr NetAddress NAME_SERVER{AddressFamily::IPv4, MappedHost({127, 0, 0, 53}), 53};

// Where the question ends, or 0 when the datagram holds none.
size_t QuestionEnd(ByteSpan query)
{
    // A name is a run of labels, each a length byte and that many characters, closed by a zero.
    // For "ab" the walk goes from 12 to 15, and the question ends at 20.
    size_t at = HEADER_SIZE;
    while (at < query.size() && query[at] != 0)
        at += query[at] + 1;
    return at + 5 <= query.size() ? at + 5 : 0; // the name's last byte, its type and its class
}

} // namespace

SilentNameServer::SilentNameServer(const std::string& machine_name)
{
    EXPECT_EQ(unshare(CLONE_NEWNS | CLONE_NEWUTS), 0);
    // Without this, the bind mounts below could spread to the namespace the process came from.
    EXPECT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    EXPECT_EQ(sethostname(machine_name.data(), machine_name.size()), 0);
    dir_.Write("resolv.conf", "nameserver 127.0.0.53\noptions timeout:5 attempts:1\n");
    dir_.Write("hosts", "");
    for (const std::string file : {"resolv.conf", "hosts"}) {
        EXPECT_EQ(mount((dir_.Path() + '/' + file).c_str(), ("/etc/" + file).c_str(), nullptr,
                        MS_BIND, nullptr),
                  0);
    }
    socket_ = Sys_OpenSocket(AddressFamily::IPv4);
    EXPECT_TRUE(Sys_BindSocket(socket_, NAME_SERVER));
}

SilentNameServer::~SilentNameServer()
{
    Sys_CloseSocket(socket_);
}

int SilentNameServer::Answer(IPv4Bytes address)
{
    return AnswerEach(address);
}

int SilentNameServer::Refuse()
{
    return AnswerEach(std::nullopt);
}

int SilentNameServer::AnswerEach(const std::optional<IPv4Bytes>& address)
{
    int questions = 0;
    std::array<uint8_t, 512> room;
    std::span<uint8_t> query = room;
    for (NetAddress asker; Sys_ReceiveFrom(socket_, query, asker) == Transfer::Done; query = room) {
        const size_t end = QuestionEnd(query);
        if (end == 0)
            continue;
        ++questions;
        // Keeping the asker's header keeps its id, by which the resolver matches replies. Anything
        // that followed the question is cut off.
        Bytes reply(query.begin(), query.begin() + static_cast<ptrdiff_t>(end));
        const uint16_t type = reply[end - 4] << 8 | reply[end - 3];
        // A question of another type still gets a reply without error but with no record, which
        // says that the name exists.
        const bool answered = address && type == TYPE_IPV4;
        reply[2] |= RESPONSE;
        reply[3] = address ? 0 : NO_SUCH_NAME;
        std::fill(reply.begin() + 6, reply.begin() + HEADER_SIZE, 0); // no records but ours
        if (answered) {
            reply[7] = 1;
            // 0xC0 and 12 point back to the name in the question. Then come the type, the class,
            // 60 seconds to live and the address length of 4.
            const uint8_t record[] = {0xC0, HEADER_SIZE, 0, TYPE_IPV4, 0, 1, 0, 0, 0, 60, 0, 4};
            reply.insert(reply.end(), std::begin(record), std::end(record));
            reply.insert(reply.end(), address->begin(), address->end());
        }
        EXPECT_EQ(Sys_SendTo(socket_, reply, asker), Transfer::Done);
    }
    return questions;
}
