// The demo file, and the pace at which it plays.
#include "client/fixture.h"
#include "core/clock.h"
#include "core/error.h"
#include "formats/archive.h"

#include <filesystem>

using testing::EndsWith;
using testing::HasSubstr;

namespace {

using Demos = ClientTest;

// Builds one demo record: a four-byte length, three view angles as floats, then the message
// itself. The sixteen bytes ahead of the message matter to the test that cuts records short.
std::string Record(const Script& message, Vec3 angles = {})
{
    Bytes head;
    Append(head, message.buffer.Size());
    Append(head, angles);
    return std::string(AsText(head)).append(AsText(message.buffer.data));
}

// A signon, and then `count` messages a sixteenth of a second and ten degrees apart.
std::string Demo(int count)
{
    std::string demo = "-1\n";
    for (const Script& message : Signon(Protocol::Normal))
        demo += Record(message);
    // Sixteenths are exact in binary, so the times compare without rounding: step 2 gives 1.125
    // with a yaw of 20.
    for (int step = 1; step <= count; ++step)
        demo += Record(Script().Time(1 + step / 16.0f), {0, step * 10.0f, 0});
    return demo;
}

TEST_F(Demos, RecordEveryMessageButKeepalives)
{
    EXPECT_THAT(Type("record first"), EndsWith("/kx1/first.dem.\n"));
    EXPECT_THAT(Type("record second.x"), HasSubstr("Completed demo\n"));
    Connect();
    EXPECT_THAT(Type("record third"), HasSubstr("already connected"));

    // The angles are set before anything arrives, and both records of second.x must carry them,
    // the closing disconnect included.
    cl.viewangles = {1, 2, 3};
    Deliver(Command(svc_nop));
    Deliver(Command(svc_print).Text("hello"));
    EXPECT_THAT(Type("disconnect"), HasSubstr("Completed demo\n"));

    // Ending a recording appends a disconnect message. Nothing had arrived before the second
    // record command, so that message is all that follows the track line here.
    EXPECT_EQ(dir.Read("kx1/first.dem"), "-1\n" + Record(Command(svc_disconnect)));
    EXPECT_EQ(dir.Read("kx1/second.x"), "-1\n" +
                                            Record(Command(svc_print).Text("hello"), {1, 2, 3}) +
                                            Record(Command(svc_disconnect), {1, 2, 3}));
}

TEST_F(Demos, AFailedWriteEndsTheRecording)
{
    // Linux lets /dev/full be opened but fails writes to it with a full-disk error, so the command
    // gets past opening the file.
    std::filesystem::create_symlink("/dev/full", dir.Path() + "/kx1/full.dem");
    const std::string output = Type("record full; stop");
    EXPECT_THAT(output, HasSubstr("couldn't write the demo"));
    EXPECT_THAT(output, EndsWith("Not recording a demo.\n"));
}

TEST_F(Demos, BeginWithTheForcedTrack)
{
    // The track is the number on the first line, and text after it is skipped. "\n9" gives 0
    // because its first line is empty, and so does an empty file.
    const std::pair<const char*, int> headers[]{
        {"-1\n", -1}, {"  7 // x\n", 7}, {"\n9", 0}, {"", 0}};
    for (const auto& [header, track] : headers) {
        dir.Write("kx1/a.dem", header);
        Type("playdemo a");
        EXPECT_TRUE(cls.demoplayback);
        EXPECT_EQ(cls.forcetrack, track) << header;
    }
}

TEST_F(Demos, PlayByTheClientsClock)
{
    dir.Write("kx1/a.dem", Demo(4) + Record(Command(svc_disconnect)));
    Type("playdemo a");
    Frame();
    ASSERT_EQ(cls.signon, SIGNONS);

    // Messages lie four frames apart, so the yaw must advance by 10 / 4 = 2.5 degrees a frame.
    // Frame 6 shows 15, halfway between the first two steps, and frame 16 reaches the last one at
    // 40.
    for (int frame = 1; frame <= 16; ++frame) {
        Frame(1.0 / 64);
        EXPECT_FLOAT_EQ(cl.viewangles[YAW], frame * 2.5f);
    }
    EXPECT_THROW(Frame(), EndGame);
}

TEST_F(Demos, TimedemoTakesOneMessageAFrame)
{
    EXPECT_THAT(Type("timedemo missing"), HasSubstr("couldn't open"));
    EXPECT_FALSE(cls.timedemo);

    dir.Write("kx1/a.dem", Demo(21));
    Type("timedemo a");
    const std::string report = OutputOf([] {
        for (int frame = 0; frame < 30; ++frame)
            Frame(0.5);
    });
    // Twenty frames of half a second make ten seconds, hence 2.0 fps. The frames left over after
    // the demo has run out must add nothing to the report.
    EXPECT_THAT(report, EndsWith("20 frames  10.0 seconds   2.0 fps\n"));
    EXPECT_FALSE(cls.timedemo);
}

TEST_F(Demos, ATimedemoThatEndsAtOnceReportsNoFrames)
{
    dir.Write("kx1/a.dem", "-1\n");
    // A start time kept as a float would differ slightly from this double, and the run of zero
    // length would miss its special case, which reports one second instead of dividing by zero.
    realtime = 0.1; // which no float holds
    const std::pair<double, const char*> runs[] = {{0, "0 frames   1.0 seconds   0.0 fps\n"},
                                                   {0.5, "0 frames   0.5 seconds   0.0 fps\n"}};
    for (const auto& run : runs) {
        Type("timedemo a");
        EXPECT_THAT(OutputOf([&] { Frame(run.first); }), EndsWith(run.second));
    }
}

TEST_F(Demos, EndWithTheirEntryInAnArchive)
{
    // The signon loads the map out of the same archive, in the middle of the demo.
    formats::Pack pack;
    pack.Add("packed.dem", Demo(2));
    // Reading on past the demo's own length would meet this illegible command instead of a quiet
    // end.
    pack.Add("next", Record(Command(svc_bad)));
    pack.Add("maps/box.bsp", dir.Read("kx1/maps/box.bsp"));
    dir.Write("packed/pak0.pak", formats::WritePack(pack));
    dir.Mount({"-game", "packed"});

    for (int run = 0; run < 2; ++run) {
        Type("playdemo packed");
        for (int frame = 0; frame < 10; ++frame)
            Frame(1.0 / 16);
        EXPECT_EQ(cl.mtime[0], 1.125);
        EXPECT_FALSE(cls.demoplayback);
    }
}

TEST_F(Demos, EndAtADamagedRecord)
{
    const std::string record = Record(Command(svc_print).Text("never shown"));
    // The four tails are a record cut inside its angles, one cut inside its message, a length of
    // 2147483647 and a length of -1.
    for (const std::string& tail : {record.substr(0, 10), record.substr(0, 20),
                                    "\xFF\xFF\xFF\x7F" + record, "\xFF\xFF\xFF\xFF" + record}) {
        dir.Write("kx1/a.dem", "-1\n" + tail);
        Type("playdemo a");
        EXPECT_EQ(OutputOf([] { Frame(); }), "");
        EXPECT_EQ(cls.state, ConnectionState::Disconnected);
        // The huge length must be refused before room is made for it.
        EXPECT_LT(net_message.data.capacity(), 100000);
    }
}

} // namespace
