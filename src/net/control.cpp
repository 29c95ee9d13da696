// The framing of control packets.
#include "net/control.h"

#include "net/datagram.h"
#include "net/driver.h"

// Builds control packets and opens received ones. The constructor reserves four bytes and adds the
// code, chained calls append the fields, and sending calls Finish, which writes the flag and
// length over the reserved bytes. Datagram_OpenControlPacket checks that same word on arrival.
ControlPacket::ControlPacket(ControlCode code)
{
    Long(0).Byte(code); // Finish fills the header in
}

ControlPacket& ControlPacket::Byte(int value)
{
    MSG_WriteByte(message_, value);
    return *this;
}

ControlPacket& ControlPacket::Long(int value)
{
    MSG_WriteLong(message_, value);
    return *this;
}

ControlPacket& ControlPacket::String(std::string_view text)
{
    MSG_WriteString(message_, text);
    return *this;
}

void ControlPacket::SendTo(Socket socket, const NetAddress& to)
{
    net_landriver->Write(socket, Finish(), to);
}

void ControlPacket::Broadcast(Socket socket)
{
    net_landriver->Broadcast(socket, Finish());
}

ByteSpan ControlPacket::Finish()
{
    // The length includes the header, so a packet with only a code says 5. It is worked out anew
    // at each call, so one packet can be sent repeatedly.
    const uint32_t header = BigLong(DGFLAG_CTL | (message_.Size() & DGFLAG_LENGTH_MASK));
    std::memcpy(message_.data.data(), &header, sizeof header);
    return message_.data;
}

std::optional<int> Datagram_OpenControlPacket(const Datagram& datagram)
{
    const size_t size = datagram.bytes.size();
    if (size < CTRL_HEADER_SIZE)
        return std::nullopt;
    const uint32_t header = BigLong(ByteReader(datagram.bytes).Read<uint32_t>());
    // The stated length must equal the real one, so a datagram that was cut or padded is turned
    // away before net_message is touched.
    if ((header & ~DGFLAG_LENGTH_MASK) != DGFLAG_CTL || (header & DGFLAG_LENGTH_MASK) != size)
        return std::nullopt;
    NET_SetMessage(ByteSpan(datagram.bytes).subspan(CTRL_HEADER_SIZE));
    MSG_BeginReading();
    // Reading the code also moves net_message on to the first field.
    return MSG_ReadByte();
}
