// Writes values into message buffers and reads them from the incoming message.
#include "core/message.h"

#include "core/console.h"
#include "core/error.h"
#include "core/math.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace {

// Appends encoded values to a MessageBuffer and decodes them from net_message. Writers obtain
// their bytes from SZ_GetSpace, which enforces maxsize. Readers share the cursor msg_readcount, so
// values must be read in the order and with the widths in which they were written, after
// MSG_BeginReading has rewound it. A failed read sets msg_badread, which stays set until the next
// MSG_BeginReading, so one check after a series of reads is enough.
constexpr float COORD_STEPS_PER_UNIT = 8;

template <typename T>
void Write(MessageBuffer& buffer, T value)
{
    // The bytes go out in the machine's own order, and memcpy allows for a position that is not
    // aligned.
    std::memcpy(SZ_GetSpace(buffer, sizeof(T)), &value, sizeof(T));
}

template <typename T, typename Result = int>
Result Read()
{
    // A failed read leaves the cursor where it is, so a narrower read after it can still succeed.
    if (net_message.Size() - msg_readcount < int{sizeof(T)}) {
        msg_badread = true;
        return -1;
    }
    T value;
    std::memcpy(&value, &net_message.data[msg_readcount], sizeof(T));
    msg_readcount += sizeof(T);
    return value;
}

} // namespace

uint8_t* SZ_GetSpace(MessageBuffer& buffer, size_t length)
{
    if (!buffer.HasRoomFor(length)) {
        if (!buffer.allowoverflow)
            Sys_Error("SZ_GetSpace: overflow without allowoverflow set");
        // Such a request would not fit even after the buffer is emptied.
        if (length > static_cast<size_t>(buffer.maxsize))
            Sys_Error("SZ_GetSpace: %i is > full buffer size", static_cast<int>(length));
        buffer.overflowed = true;
        Con_Printf("SZ_GetSpace: overflow\n");
        SZ_Clear(buffer);
    }
    // An offset is kept rather than a pointer, since resize may move the storage.
    const size_t start = buffer.data.size();
    buffer.data.resize(start + length);
    return buffer.data.data() + start;
}

void SZ_Clear(MessageBuffer& buffer)
{
    buffer.data.clear();
}

void SZ_Write(MessageBuffer& buffer, ByteSpan bytes)
{
    std::copy(bytes.begin(), bytes.end(), SZ_GetSpace(buffer, bytes.size()));
}

void SZ_Print(MessageBuffer& buffer, std::string_view text)
{
    // Dropping the old terminator joins the texts: "ab" and then "cd" leave one string "abcd" with
    // one zero.
    if (!buffer.Empty() && buffer.data.back() == 0)
        buffer.data.pop_back();
    MSG_WriteString(buffer, text);
}

void MSG_WriteByte(MessageBuffer& buffer, int value)
{
    Write(buffer, static_cast<uint8_t>(value));
}

void MSG_WriteChar(MessageBuffer& buffer, int value)
{
    Write(buffer, static_cast<int8_t>(value));
}

void MSG_WriteShort(MessageBuffer& buffer, int value)
{
    Write(buffer, static_cast<int16_t>(value));
}

void MSG_WriteLong(MessageBuffer& buffer, int value)
{
    Write<int32_t>(buffer, value);
}

void MSG_WriteFloat(MessageBuffer& buffer, float value)
{
    Write(buffer, value);
}

void MSG_WriteString(MessageBuffer& buffer, std::string_view text)
{
    // A zero inside the text would end the string early for the reader, which would take the rest
    // for further values.
    text = UpToZero(text);
    *std::copy(text.begin(), text.end(), SZ_GetSpace(buffer, text.size() + 1)) = 0;
}

void MSG_WriteCoord(MessageBuffer& buffer, float value)
{
    MSG_WriteShort(buffer, ToInt(value * COORD_STEPS_PER_UNIT));
}

void MSG_WriteAngle(MessageBuffer& buffer, float value)
{
    // The fraction of a degree is dropped first, then 90 becomes 64. The product is taken in 64
    // bits because a large angle times 256 would overflow an int.
    MSG_WriteByte(buffer, static_cast<int>(int64_t{ToInt(value)} * 256 / 360));
}

// Zero has no digits, and neither has the one value whose magnitude does not fit.
void MSG_WriteIntString(MessageBuffer& buffer, int value)
{
    char digits[16];
    if (value == 0 || value == INT_MIN)
        MSG_WriteString(buffer, value == 0 ? "" : "-");
    else
        MSG_WriteString(buffer, {digits, std::to_chars(digits, std::end(digits), value).ptr});
}

void MSG_BeginReading()
{
    msg_readcount = 0;
    msg_badread = false;
}

int MSG_ReadByte()
{
    return Read<uint8_t>();
}

int MSG_ReadChar()
{
    return Read<int8_t>();
}

int MSG_ReadShort()
{
    return Read<int16_t>();
}

int MSG_ReadLong()
{
    return Read<int32_t>();
}

float MSG_ReadFloat()
{
    return Read<float, float>();
}

float MSG_ReadCoord()
{
    return static_cast<float>(MSG_ReadShort()) / COORD_STEPS_PER_UNIT;
}

float MSG_ReadAngle()
{
    // The byte is read as signed, so 64 gives 90 degrees and 192 gives -90.
    return static_cast<float>(MSG_ReadChar()) * (360.0f / 256);
}

int MSG_ReadIntString()
{
    int c = MSG_ReadChar();
    const bool negative = c == '-';
    if (negative)
        c = MSG_ReadChar();

    uint32_t value = 0;
    // The loop ends at the terminator, at the end of the message and at bytes above 127. With no
    // digits the result is 0.
    for (; c > 0; c = MSG_ReadChar())
        value = value * 10 + (c - '0');
    return static_cast<int>(negative ? 0 - value : value);
}

const std::string& MSG_ReadString()
{
    static std::string text;
    text.clear();
    // The byte 255 reads as -1, like the end of the message, and ends the string as well.
    for (int c = MSG_ReadChar(); c != 0 && c != -1; c = MSG_ReadChar())
        text += static_cast<char>(c);
    return text;
}
