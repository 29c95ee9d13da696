// Message buffers, and the encoding of every value that travels in a game message.
#pragma once

#include "core/bytes.h"

#include <string>
#include <string_view>

struct MessageBuffer {
    Bytes data;                 // the message so far; any write may move it
    int maxsize = 0;            // 0 or less: unlimited
    bool allowoverflow = false; // passing maxsize drops the content instead of being fatal
    bool overflowed = false;    // stays set until the owner clears it

    int Size() const { return static_cast<int>(data.size()); }
    bool Empty() const { return data.empty(); }
    bool HasRoomFor(size_t length) const
    {
        return maxsize <= 0 || data.size() + length <= static_cast<size_t>(maxsize);
    }
};

// Appends `length` bytes for the caller to fill. Every writer goes through here.
uint8_t* SZ_GetSpace(MessageBuffer& buffer, size_t length);
void SZ_Clear(MessageBuffer& buffer); // keeps the storage
void SZ_Write(MessageBuffer& buffer, ByteSpan bytes);
void SZ_Print(MessageBuffer& buffer, std::string_view text); // continues a string that ends it

// Integers are cut to their low bits.
void MSG_WriteByte(MessageBuffer& buffer, int value);
void MSG_WriteChar(MessageBuffer& buffer, int value);
void MSG_WriteShort(MessageBuffer& buffer, int value);
void MSG_WriteLong(MessageBuffer& buffer, int value);
void MSG_WriteFloat(MessageBuffer& buffer, float value);
void MSG_WriteString(MessageBuffer& buffer, std::string_view text);
void MSG_WriteCoord(MessageBuffer& buffer, float value); // 16 bits, in eighths of a unit
void MSG_WriteAngle(MessageBuffer& buffer, float value); // 8 bits, in 1/256 turn

// As decimal text, for the expanded protocol.
void MSG_WriteIntString(MessageBuffer& buffer, int value);

// The message being read, filled by the network layer and the demo player.
inline MessageBuffer net_message;
inline int msg_readcount = 0;
inline bool msg_badread = false; // a read passed the end

// Past the end, numbers read as -1 (scaled, for coordinates and angles) and texts as what was
// there. Each call advances, so never put two of them in one argument list.
void MSG_BeginReading();
int MSG_ReadByte();
int MSG_ReadChar();
int MSG_ReadShort();
int MSG_ReadLong();
float MSG_ReadFloat();
float MSG_ReadCoord();
float MSG_ReadAngle();
int MSG_ReadIntString();
const std::string& MSG_ReadString(); // valid until the next call
