// The bytes of a traffic recording, its replay, and files that contradict themselves.
#include "core/clock.h"
#include "net/fixture.h"
#include "net/vcr.h"

#include <filesystem>

namespace {

std::string Head(double time, int op, int tag)
{
    Bytes bytes;
    Append(bytes, time);
    return std::string(AsText(bytes)) + Little(op) + Little(tag);
}

// Behind the signature stand the number of arguments and then the arguments, each after a length
// that counts its closing zero: "-playback" has 9 characters and is stored as 10. The s suffixes
// keep those zeros, at which a plain literal would end. The list names -playback although the
// recording run starts with -record, so it can serve as the command line of the replay.
const std::string HEADER = "1RCV" + Little(3) + Little(10) + "-playback\0"s + Little(8) +
                           "-listen\0"s + Little(2) + "4\0"s;
const std::string ADDRESS = "[0:0:0:0:0:ffff:a00:2]:500";
// The address fills a field of 64 characters, here 26 of text and 38 zeros. Tag 1 returns in the
// later records of this connection, while a check that finds no connection has tag 0.
const std::string JOIN = Head(1, 1, 1) + ADDRESS + std::string(64 - ADDRESS.size(), 0);
const std::string OFFER = Head(1, 1, 0); // the connect request makes an offer, and no connection
// After the offer and the join, the records follow the calls in Serve one by one: an empty check,
// then at time 2 a receive with result 2, length and text, a receive with result 0 and no length,
// a send, a refused query and a last check. A call added to Serve needs its record here.
const std::string RECORDING = HEADER + OFFER + JOIN + Head(1, 1, 0) +        //
                              Head(2, 2, 1) + Little(2) + Little(2) + "hi" + //
                              Head(2, 2, 1) + Little(0) + Head(2, 3, 1) + Little(1) +
                              Head(2, 4, 1) + Little(0) + Head(2, 1, 0);

class Vcr : public testing::Test {
protected:
    Vcr()
    {
        // The recording is opened by its bare name, so the working directory decides where it
        // lands.
        std::filesystem::current_path(folder.Path());
        host_time = 1;
    }

    static void Start(const std::vector<std::string>& arguments)
    {
        COM_InitArgv(arguments);
        Host_InitVCR();
        // The network starts from com_argv and not from the parameter, because a replay has by
        // then replaced the arguments with the recorded ones.
        StartSimulatedNet({com_argv.begin() + 1, com_argv.end()});
    }

    static void Serve(VSocket* connection)
    {
        EXPECT_EQ(connection->address, ADDRESS);
        EXPECT_FALSE(NET_CheckNewConnections());
        host_time = 2;
        EXPECT_EQ(Receive(connection), "unreliable hi");
        EXPECT_EQ(Receive(connection), "nothing");
        EXPECT_TRUE(NET_SendMessage(connection, Message("reply")));
        EXPECT_FALSE(NET_CanSendMessage(connection));
        // When replaying, this call uses up the last record and meets the end of the file, which
        // is fatal, so nothing may follow it here.
        NET_CheckNewConnections();
    }

    TempDir folder;
};

TEST_F(Vcr, RecordsEachAnswerOnce)
{
    Start({"vantorel", "-record", "-listen", "4"});
    Wire wire = SimulatedWire(2, 500);
    VSocket* connection = wire.Join();
    // The 0x0a equals the 10 bytes of the whole datagram, eight in front of the text and two of
    // text.
    wire.Write("\0\x10\0\x0a\0\0\0\0hi"s);
    Serve(connection);
    // The shutdown closes the recording, so the file is read only afterwards.
    EXPECT_EQ(OutputOf(NET_Shutdown), "Closing vcrfile.\n");
    EXPECT_EQ(folder.Read("vorak.vcr"), RECORDING);
}

TEST_F(Vcr, ReplaysToTheEndWithoutANetwork)
{
    folder.Write("vorak.vcr", RECORDING);
    Start({"vantorel", "-playback"});
    EXPECT_THAT(com_argv, testing::ElementsAre("vantorel", "-playback", "-listen", "4"));
    EXPECT_EQ(FatalErrorOf([] {
                  EXPECT_FALSE(NET_CheckNewConnections());
                  Serve(NET_CheckNewConnections());
              }),
              "=== END OF PLAYBACK===\n");
    EXPECT_EQ(host_time, 2);
    EXPECT_EQ(Sim_OpenSocketCount(), 0);
}

TEST_F(Vcr, EveryContradictionIsFatal)
{
    EXPECT_EQ(FatalErrorOf([] {
                  Start({"vantorel", "-playback", "-listen"});
              }),
              "No other parameters allowed with -playback\n");
    // This has to run before the loop below puts a recording into the folder.
    EXPECT_EQ(FatalErrorOf([] { Start({"vantorel", "-playback"}); }), "playback file not found\n");

    // The damage moves from the front of the file to its end: signature, argument count and
    // length, then a record that is absent or has another time, operation or tag than the call,
    // and last a body that is cut short or has a negative length.
    const std::pair<std::string, const char*> cases[] = {
        {"1RC", "Invalid signature in vcr file\n"},
        {"1RCV" + Little(-1), "vorak.vcr: "},
        {"1RCV" + Little(1) + Little(0x7FFFFFFF), "vorak.vcr: "},
        {HEADER, "VCR missmatch"},
        {HEADER + Head(1.5, 1, 0), "VCR missmatch"},
        {HEADER + JOIN + Head(1, 3, 1), "VCR missmatch"},
        {HEADER + JOIN + Head(1, 2, 2), "VCR missmatch"},
        {HEADER + JOIN + Head(1, 5, 1), "VCR_ReadNext: bad op"},
        {HEADER + JOIN.substr(0, 40), "vorak.vcr: "},
        {HEADER + JOIN + Head(1, 2, 1) + Little(1) + Little(-5), "vorak.vcr: "},
        {HEADER + JOIN + Head(1, 2, 1) + Little(3), "vorak.vcr: "},
    };
    for (const auto& [file, error] : cases) {
        folder.Write("vorak.vcr", file);
        EXPECT_THAT(FatalErrorOf([] {
                        Start({"vantorel", "-playback"});
                        // The inner call uses up the join record, if there is one, so that the
                        // receive meets the damaged record behind it.
                        NET_GetMessage(NET_CheckNewConnections());
                    }),
                    testing::StartsWith(error))
            << testing::PrintToString(file);
        NET_Shutdown();
    }
}

} // namespace
