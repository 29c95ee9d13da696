// The traffic recording: a signature, the command line, then one record for each answer that the
// network layer gave. The playback driver gives the same answers, provided that the same questions
// come at the same host times.
#include "net/vcr.h"

#include "core/arguments.h"
#include "core/clock.h"
#include "core/console.h"
#include "core/error.h"
#include "core/file.h"
#include "net/driver.h"

#include <cerrno>
#include <utility>

namespace {

constexpr const char* VCR_FILE_NAME = "vorak.vcr";
constexpr int32_t VCR_SIGNATURE = 0x56435231;
constexpr size_t ADDRESS_FIELD_SIZE = 64;

// The head of a record.
struct VcrRecord {
    double time = 0;
    VcrOp op{};
    int32_t tag = 0; // of the connection; 0 for none
};
// Heads are written and read as raw memory: 8 bytes of time, 4 of operation and 4 of tag, with no
// padding. A change of size would make existing recordings unreadable.
static_assert(sizeof(VcrRecord) == 16);

File vcr_file;
bool vcr_recording = false;

struct {
    Bytes file; // empty unless playing back
    ByteReader reader{{}};
    // The head that the next question must match. Its payload, if it has one, is still unread in
    // the reader.
    VcrRecord next; // read ahead
} playback;

// Recording.

void AppendCounted(Bytes& bytes, ByteSpan data)
{
    Append(bytes, static_cast<int32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
}

void Write(ByteSpan bytes)
{
    (void)vcr_file.Write(bytes); // closing the file tells of any failure
}

// Starts a record in memory; the caller appends the payload and writes both in one go.
Bytes BeginRecord(VcrOp op, const VSocket* connection)
{
    Bytes record;
    Append(record, VcrRecord{host_time, op, connection ? connection->tag : 0});
    return record;
}

void BeginRecording()
{
    vcr_file = File(VCR_FILE_NAME, "wb");
    if (!vcr_file)
        Sys_Error("Error opening %s: %s", VCR_FILE_NAME, std::strerror(errno));

    Bytes header;
    Append(header, VCR_SIGNATURE);
    // The program's own name isn't stored, hence the count less one and the loop from 1.
    Append(header, static_cast<int32_t>(com_argv.size() - 1));
    // Swapping the option means that the restored command line asks for playback, not for a new
    // recording. Each argument is counted with its closing zero, so "-record" is stored as length
    // 10 and "-playback" plus a zero.
    for (size_t i = 1; i < com_argv.size(); ++i)
        AppendCounted(header,
                      AsBytes((com_argv[i] == "-record" ? "-playback" : com_argv[i]) + '\0'));
    Write(header);
    vcr_recording = true;
}

// Playback.

ByteSpan ReadBytes(int64_t length)
{
    // Running past the end of the file surfaces as BadData, which is turned here into an error
    // that names the file.
    try {
        return playback.reader.Take(length);
    } catch (const BadData& error) {
        Sys_Error("%s: %s", VCR_FILE_NAME, error.what());
    }
}

int32_t ReadInt()
{
    return ByteReader(ReadBytes(sizeof(int32_t))).Read<int32_t>();
}

void BeginPlayback()
{
    // Two entries are the program's name and the option itself. Everything else comes from the
    // recording.
    if (com_argv.size() != 2)
        Sys_Error("No other parameters allowed with -playback\n");
    std::optional<Bytes> file = COM_ReadWholeFile(VCR_FILE_NAME);
    if (!file)
        Sys_Error("playback file not found\n");
    playback.file = std::move(*file);
    // The bytes must be in their final place before the reader is set on them.
    playback.reader = ByteReader(playback.file);
    // The size is tested first, so that a file too short for a signature gets this message and not
    // a read error.
    if (playback.file.size() < sizeof VCR_SIGNATURE || ReadInt() != VCR_SIGNATURE)
        Sys_Error("Invalid signature in vcr file\n");

    std::vector<std::string> arguments{com_argv.front()};
    for (auto count = static_cast<uint32_t>(ReadInt()); count > 0; --count)
        arguments.emplace_back(UpToZero(AsText(ReadBytes(ReadInt()))));
    COM_InitArgv(std::move(arguments));
}

bool ReadHead()
{
    if (playback.reader.Remaining() < int64_t{sizeof(VcrRecord)})
        return false;
    playback.next = playback.reader.Read<VcrRecord>();
    return true;
}

void VCR_ReadNext()
{
    if (!ReadHead())
        Sys_Error("=== END OF PLAYBACK===\n");
    if (playback.next.op < VcrOp::Connect || playback.next.op > VcrOp::CanSendMessage)
        Sys_Error("VCR_ReadNext: bad op");
}

// Times are compared exactly, since both runs should reach the same host_time. A null connection
// skips the tag check, which VCR_CheckNewConnections needs because there the tag is itself the
// answer.
void Expect(VcrOp op, const VSocket* connection)
{
    const VcrRecord& next = playback.next;
    if (next.time != host_time || next.op != op || (connection && next.tag != connection->tag))
        Sys_Error("VCR missmatch");
}

// The payload has to be consumed before the next head is read, as the records follow one another
// without separators.
int32_t ReplayResult(VcrOp op, const VSocket& connection)
{
    Expect(op, &connection);
    const int32_t result = ReadInt();
    VCR_ReadNext();
    return result;
}

bool VCR_Init(bool /*dedicated*/)
{
    ReadHead(); // a file without records mismatches the first call
    return true;
}

VSocket* VCR_CheckNewConnections()
{
    Expect(VcrOp::Connect, nullptr);
    VSocket* connection = nullptr;
    if (playback.next.tag != 0) {
        // The address is read even if no socket can then be had; otherwise VCR_ReadNext would take
        // its bytes for a head.
        const std::string_view address = UpToZero(AsText(ReadBytes(ADDRESS_FIELD_SIZE)));
        connection = NET_NewVSocket(playback_driver);
        if (connection) {
            // Taking over the recorded tag lets later records for this connection pass Expect.
            connection->tag = playback.next.tag;
            connection->address = address;
        }
    }
    VCR_ReadNext();
    return connection;
}

NetResult VCR_GetMessage(VSocket& connection)
{
    Expect(VcrOp::GetMessage, &connection);
    const auto result = static_cast<NetResult>(ReadInt());
    if (result < NetResult::Lost || result > NetResult::Unreliable)
        Sys_Error("%s: bad message result", VCR_FILE_NAME);
    // Only results above Nothing carry a message, the same test as in VCR_RecordMessage; the two
    // must stay alike.
    if (result > NetResult::Nothing)
        NET_SetMessage(ReadBytes(ReadInt()));
    VCR_ReadNext();
    return result;
}

bool VCR_SendMessage(VSocket& connection, ByteSpan /*message*/)
{
    // A recorded -1 means failure; any other number counts as sent.
    return ReplayResult(VcrOp::SendMessage, connection) != -1;
}

bool VCR_CanSendMessage(VSocket& connection)
{
    return static_cast<uint8_t>(ReplayResult(VcrOp::CanSendMessage, connection)) != 0;
}

} // namespace

// Both kinds of sending replay through one function, as VcrOp has a single code for them.
const NetDriver playback_driver{
    .Init = VCR_Init,
    .CheckNewConnections = VCR_CheckNewConnections,
    .GetMessage = VCR_GetMessage,
    .SendMessage = VCR_SendMessage,
    .SendUnreliableMessage = VCR_SendMessage,
    .CanSendMessage = VCR_CanSendMessage,
};

void Host_InitVCR()
{
    if (COM_CheckParm("-playback"))
        BeginPlayback();
    else if (COM_CheckParm("-record"))
        BeginRecording();
}

// A null connection is recorded too, with tag 0 and no address, because playback needs an answer
// for each question, including "nobody came".
void VCR_RecordConnect(const VSocket* connection)
{
    if (!vcr_recording)
        return;
    Bytes record = BeginRecord(VcrOp::Connect, connection);
    if (connection) {
        // The field always takes 64 bytes. At most 63 are copied into the zeroed array, so a zero
        // ends the text, which playback relies on.
        std::array<char, ADDRESS_FIELD_SIZE> address{};
        connection->address.copy(address.data(), address.size() - 1);
        Append(record, address);
    }
    Write(record);
}

void VCR_RecordMessage(const VSocket& connection, NetResult result)
{
    if (!vcr_recording)
        return;
    Bytes record = BeginRecord(VcrOp::GetMessage, &connection);
    Append(record, result);
    // net_message must still hold the message just received when this is called.
    if (result > NetResult::Nothing)
        AppendCounted(record, net_message.data);
    Write(record);
}

void VCR_RecordResult(VcrOp op, const VSocket& connection, int32_t result)
{
    if (!vcr_recording)
        return;
    Bytes record = BeginRecord(op, &connection);
    Append(record, result);
    Write(record);
}

void VCR_Close()
{
    if (!vcr_recording && playback.file.empty())
        return;
    Con_Printf("Closing vcrfile.\n");
    // In playback the flag is false, so the file is closed, and a failure reported, only after
    // recording.
    if (std::exchange(vcr_recording, false) && !vcr_file.Close())
        Con_Printf("Couldn't write %s.\n", VCR_FILE_NAME);
    // Emptying playback.file makes a second call return at the top.
    playback = {};
}
