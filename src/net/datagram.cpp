// Fragments, acknowledgements and sequence numbers of a connection.
#include "net/datagram.h"

#include "core/console.h"
#include "net/address.h"
#include "net/driver.h"
#include "net/lan.h"
#include "net/protocol.h"

#include <algorithm>
#include <utility>

namespace {

// Carries reliable and unreliable messages over a connection's socket, each kind with its own
// sequence numbers. Datagram_SendMessage stores a message and sends its first fragment; from then
// on Datagram_GetMessage moves it along, resending what is overdue, reading, and sending the next
// fragment once an acknowledgement allows it. canSend and sendNext together tell the sender's
// state: idle, a fragment in flight, or a fragment due. The reads also measure the peer's silence,
// by which accepted connections are given up.
constexpr size_t FRAGMENT_SIZE = 1024;
constexpr size_t MAX_JOINED_SIZE = 16 << 20;
constexpr double RESEND_SECONDS = 1;

// At most this much of a gap between two reads counts towards a peer's silence: longer ones are
// the reader's own pauses, a level load or a busy machine.
constexpr double LONGEST_LOOK_GAP = 0.5;

// A client sends every frame once it plays, and a keepalive every five seconds while it loads.
constexpr double HEARD_SECONDS = 10;

// A game that stopped without a word and has joined again from a new port is let go after this
// long.
constexpr double FORMER_SELF_SECONDS = 20;

// Junk that a flood aims at a connection's port is read and discarded, a bounded amount at a time.
constexpr int MAX_READS_FOR_ANSWER = 64;

struct DatagramHeader {
    uint32_t word; // flags and length
    uint32_t sequence;
};

// The length shares a word with the flags, so header and data together must fit in its low 16
// bits. A last fragment of 1024 bytes makes 1032 with the header, and the word 0x00090408. The
// buffer is shared by all connections, so data must not point into it.
bool SendDatagram(const VSocket& connection, uint32_t flags, uint32_t sequence, ByteSpan data)
{
    const auto length = static_cast<uint32_t>(sizeof(DatagramHeader) + data.size());
    static Bytes datagram; // keeps its storage
    datagram.clear();
    Append(datagram, DatagramHeader{BigLong(flags | length), BigLong(sequence)});
    datagram.insert(datagram.end(), data.begin(), data.end());
    return net_landriver->Write(connection.datagram.socket, datagram, connection.datagram.addr);
}

// Sends the fragment in flight, for the first time or again.
bool SendFragment(VSocket& connection, uint32_t& counter)
{
    // The offset must not be past the end here. It can be once the last fragment is acknowledged,
    // but then canSend is set and sendNext is not, which keeps the callers away.
    const ByteSpan rest =
        ByteSpan(connection.datagram.sendMessage).subspan(connection.datagram.sendOffset);
    // A message of exactly 1024 bytes is one fragment, and an empty one is still sent, as a bare
    // header marked as the end.
    const bool last = rest.size() <= FRAGMENT_SIZE;
    // Cleared before the write, so a fragment that could not be written counts as in flight and is
    // left to the resend timer.
    connection.datagram.sendNext = false;
    if (!SendDatagram(connection, last ? DGFLAG_DATA | DGFLAG_EOM : DGFLAG_DATA,
                      connection.datagram.sendSeq - 1, last ? rest : rest.first(FRAGMENT_SIZE)))
        return false;
    connection.datagram.lastSendTime = net_time;
    ++counter;
    return true;
}

bool Datagram_SendNextFragment(VSocket& connection)
{
    // sendSeq is one past the fragment in flight, which is why SendFragment uses sendSeq - 1. A
    // resend skips this step and so repeats the same number.
    ++connection.datagram.sendSeq;
    return SendFragment(connection, net_counters.packetsSent);
}

// The stages of reading return a result to end the call with, or nothing to read on.
using Outcome = std::optional<NetResult>;

Outcome TakeUnreliable(VSocket& connection, uint32_t sequence, ByteSpan data)
{
    if (sequence < connection.datagram.unreliableRecvSeq) {
        Con_DPrintf("Got a stale datagram\n");
        return NetResult::Nothing;
    }
    // When 5 is expected and 7 comes, two are counted as dropped and 8 is expected next. The
    // subtraction cannot wrap, since older numbers have returned above.
    if (const uint32_t gap = sequence - connection.datagram.unreliableRecvSeq) {
        net_counters.droppedDatagrams += gap;
        Con_DPrintf("Dropped %u datagram(s)\n", gap);
    }
    connection.datagram.unreliableRecvSeq = sequence + 1;
    NET_SetMessage(data);
    return NetResult::Unreliable;
}

// Only the fragment in flight can be acknowledged. With number 5 in flight, sendSeq is 6 and
// ackSeq is 5; the first answer to 5 raises ackSeq to 6, so a second one is ignored and cannot
// skip a fragment.
void TakeAcknowledgement(VSocket& connection, uint32_t sequence)
{
    if (sequence != connection.datagram.sendSeq - 1) {
        Con_DPrintf("Stale ACK received\n");
        return;
    }
    if (sequence != connection.datagram.ackSeq) {
        Con_DPrintf("Duplicate ACK received\n");
        return;
    }
    ++connection.datagram.ackSeq;
    // Advances by a full fragment even after a short last one. A message of 2500 bytes goes
    // through offsets 1024 and 2048 and ends at 3072, which is past its size and makes the
    // connection free to send.
    connection.datagram.sendOffset += FRAGMENT_SIZE;
    if (connection.datagram.sendOffset < connection.datagram.sendMessage.size())
        connection.datagram.sendNext = true;
    else
        connection.canSend = true;
}

Outcome TakeFragment(VSocket& connection, uint32_t sequence, ByteSpan data, bool last)
{
    SendDatagram(connection, DGFLAG_ACK, sequence, {}); // a repeat means that our last one was lost
    if (sequence != connection.datagram.recvSeq) {
        ++net_counters.receivedDuplicateCount;
        return std::nullopt;
    }
    Bytes& joined = connection.datagram.recvMessage;
    // Bounds what a peer can make us hold by never marking a last fragment. The connection is
    // given up, as a reliable message cannot continue with a piece missing.
    if (joined.size() + data.size() > MAX_JOINED_SIZE) {
        joined = Bytes();
        connection.datagram.lost = true;
        return NetResult::Lost;
    }
    ++connection.datagram.recvSeq;
    joined.insert(joined.end(), data.begin(), data.end());
    if (!last)
        return std::nullopt;
    NET_SetMessage(joined);
    joined.clear();
    return NetResult::Reliable;
}

// Whether a datagram is one of a connection's kinds, and whole.
bool IsConnectionDatagram(ByteSpan bytes)
{
    if (bytes.size() < sizeof(DatagramHeader))
        return false;
    const uint32_t word = BigLong(ByteReader(bytes).Read<uint32_t>());
    const size_t length = word & DGFLAG_LENGTH_MASK;
    return !(word & DGFLAG_CTL) && (word & (DGFLAG_DATA | DGFLAG_ACK | DGFLAG_UNRELIABLE)) &&
           length >= sizeof(DatagramHeader) && length <= bytes.size();
}

// Returns nothing for whatever yields no message, so that ReadUntilMessage reads on. A stale
// unreliable datagram is different: it ends the call with NetResult::Nothing, and what lies behind
// it waits for the next read.
Outcome TakeDatagram(VSocket& connection, const Datagram& datagram)
{
    if (WINS_CompareAddresses(datagram.sender, connection.datagram.addr) != AddressMatch::Same)
        return std::nullopt;
    if (datagram.bytes.size() < sizeof(DatagramHeader)) {
        ++net_counters.shortPacketCount;
        return std::nullopt;
    }
    ByteReader reader(datagram.bytes);
    const uint32_t word = BigLong(reader.Read<uint32_t>());
    const uint32_t sequence = BigLong(reader.Read<uint32_t>());
    if (word & DGFLAG_CTL)
        return std::nullopt;
    ++net_counters.packetsReceived;

    const size_t length = word & DGFLAG_LENGTH_MASK;
    if (length < sizeof(DatagramHeader) || length > datagram.bytes.size())
        return std::nullopt;
    // A whole datagram from the peer ends its silence, even if it proves to be a duplicate or
    // stale.
    connection.datagram.quiet = 0;
    connection.datagram.lastLookTime = net_time;
    // Bytes beyond the stated length are ignored. The check above keeps this size from going below
    // zero.
    const ByteSpan data = reader.Take(static_cast<int64_t>(length - sizeof(DatagramHeader)));

    if (word & DGFLAG_UNRELIABLE)
        return TakeUnreliable(connection, sequence, data);
    if (word & DGFLAG_ACK)
        TakeAcknowledgement(connection, sequence);
    else if (word & DGFLAG_DATA)
        return TakeFragment(connection, sequence, data, word & DGFLAG_EOM);
    return std::nullopt;
}

// The peer's first datagram comes before anything on the socket.
Transfer ReadNext(VSocket& connection, Datagram& datagram)
{
    // A kept answer has at least a header, so an empty one means that there is none.
    if (connection.datagram.answer.empty())
        return net_landriver->Read(connection.datagram.socket, datagram);
    datagram.bytes = std::exchange(connection.datagram.answer, {});
    datagram.sender = connection.datagram.addr;
    return Transfer::Done;
}

// Quiet time grows only when a read finds the socket empty. After an eight-second pause it grows
// by 0.5, so passing ten seconds takes at least twenty such reads.
void FoundNothing(DatagramLink& link)
{
    link.quiet += std::min(net_time - link.lastLookTime, LONGEST_LOOK_GAP);
    link.lastLookTime = net_time;
}

NetResult ReadUntilMessage(VSocket& connection)
{
    static Datagram datagram; // keeps its storage
    for (;;) {
        const Transfer read = ReadNext(connection, datagram);
        if (read == Transfer::NotNow) {
            FoundNothing(connection.datagram);
            return NetResult::Nothing;
        }
        if (read == Transfer::Failed) {
            Con_Printf("Read error\n");
            return NetResult::Lost;
        }
        if (const Outcome outcome = TakeDatagram(connection, datagram))
            return *outcome;
    }
}

bool IsSameHost(const NetAddress& one, const NetAddress& other)
{
    return WINS_CompareAddresses(one, other) != AddressMatch::Different;
}

// A newer connection of the same host that is heard shows that this one's game has started again.
bool HasBeenSucceeded(const VSocket& connection)
{
    // The connection never counts as its own successor, because its connect time is not later than
    // itself.
    return std::ranges::any_of(net_activesockets, [&](const VSocket* other) {
        return other->driver == connection.driver && other->datagram.accepted &&
               other->connectTime > connection.connectTime && !other->datagram.lost &&
               Datagram_IsHeard(*other) &&
               IsSameHost(other->datagram.addr, connection.datagram.addr);
    });
}

// A patience of zero or less turns the first limit off. With a patience of 60 and 25 seconds of
// quiet, the connection is lost only if a newer one has taken its place.
bool HasFallenSilent(const VSocket& connection)
{
    const double quiet = connection.datagram.quiet;
    return (connection.patience > 0 && quiet > connection.patience) ||
           (quiet > FORMER_SELF_SECONDS && HasBeenSucceeded(connection));
}

} // namespace

NetResult Datagram_GetMessage(VSocket& connection)
{
    if (connection.datagram.lost)
        return NetResult::Lost;
    // Not free to send, yet with no fragment due, means that one awaits its acknowledgement.
    const bool in_flight = !connection.canSend && !connection.datagram.sendNext;
    if (in_flight && net_time - connection.datagram.lastSendTime > RESEND_SECONDS)
        Datagram_ResendFragment(connection);

    const NetResult result = ReadUntilMessage(connection);
    // The silence is judged after the read, so datagrams that were already waiting still count in
    // the peer's favour.
    if (result == NetResult::Nothing && connection.datagram.accepted &&
        HasFallenSilent(connection)) {
        connection.datagram.lost = true;
        return NetResult::Lost;
    }
    // Comes after the read because an acknowledgement found there is what makes a fragment due,
    // which then leaves in the same call.
    if (result != NetResult::Lost && connection.datagram.sendNext)
        Datagram_SendNextFragment(connection);
    return result;
}

bool Datagram_ResendFragment(VSocket& connection)
{
    return SendFragment(connection, net_counters.packetsReSent);
}

// None means that the socket is empty or that the limit of reads was reached; in the latter case
// the next call continues with what is left.
AnswerRead Datagram_ReadAnswer(VSocket& connection)
{
    static Datagram datagram; // keeps its storage
    for (int reads = 0; reads < MAX_READS_FOR_ANSWER; ++reads) {
        const Transfer read = net_landriver->Read(connection.datagram.socket, datagram);
        if (read != Transfer::Done)
            return read == Transfer::Failed ? AnswerRead::Failed : AnswerRead::None;
        if (WINS_CompareAddresses(datagram.sender, connection.datagram.addr) !=
                AddressMatch::Same ||
            !IsConnectionDatagram(datagram.bytes))
            continue;
        if (BigLong(ByteReader(datagram.bytes).Read<uint32_t>()) & DGFLAG_ACK)
            TakeDatagram(connection, datagram); // it carries nothing to read later
        else
            connection.datagram.answer = datagram.bytes;
        return AnswerRead::Answered;
    }
    return AnswerRead::None;
}

// Depends on the connection being read regularly, as quiet changes only in reads. A quiet time of
// exactly ten seconds is no longer heard.
bool Datagram_IsHeard(const VSocket& connection)
{
    return connection.datagram.quiet < HEARD_SECONDS;
}

// The goodbye is sent once and may get lost. The connection itself is not freed here.
void Datagram_End(VSocket& connection)
{
    const uint8_t goodbye = svc_disconnect;
    Datagram_SendUnreliableMessage(connection, {&goodbye, 1});
    connection.datagram.lost = true;
}

// Call only when canSend is set: an unfinished message would be overwritten. The copy is kept
// because later fragments and resends are cut from it.
bool Datagram_SendMessage(VSocket& connection, ByteSpan message)
{
    connection.datagram.sendMessage.assign(message.begin(), message.end());
    connection.datagram.sendOffset = 0;
    connection.canSend = false;
    return Datagram_SendNextFragment(connection);
}

bool Datagram_SendUnreliableMessage(VSocket& connection, ByteSpan message)
{
    // The number is used up even if the write fails, so the peer sees a gap.
    if (!SendDatagram(connection, DGFLAG_UNRELIABLE, connection.datagram.unreliableSendSeq++,
                      message))
        return false;
    ++net_counters.packetsSent;
    return true;
}

// A fragment can still be due here when Datagram_ReadAnswer took the acknowledgement, since it
// sends nothing itself.
bool Datagram_CanSendMessage(VSocket& connection)
{
    if (connection.datagram.sendNext)
        Datagram_SendNextFragment(connection);
    return connection.canSend;
}

int Datagram_MaxUnreliableMessageSize()
{
    return net_landriver->maxMessageSize - int{sizeof(DatagramHeader)};
}
