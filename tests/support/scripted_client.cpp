// The scripted client's own reading of both protocols, and its answers.
#include "support/scripted_client.h"

#include <utility>

// Decodes what a server sends into level, answers the signon and builds the client's moves, apart
// from the engine's own client code. Receive walks through a message and hands each entity update
// to ReadUpdate and everything else to ReadCommand. Messages carry no lengths, so every command
// must be read or skipped to its exact end, or the next one starts in the wrong place.
// Reader.expanded picks the form of the wide fields and is set anew for each command.
class ScriptedClient::Reader : public ByteReader {
public:
    using ByteReader::ByteReader;

    int Byte() { return Read<uint8_t>(); }
    int Char() { return Read<int8_t>(); }
    int Short() { return Read<int16_t>(); }
    // Sent in eighths of a unit, so 12 is 1.5.
    float Coord() { return static_cast<float>(Short()) / 8; }
    // A turn has 256 steps, so 64 is 90 degrees and -64 is -90.
    float Angle() { return static_cast<float>(Char()) * 360 / 256; }
    // Braces evaluate from left to right, which reads x, y and z in the order they were sent.
    // Arguments in parentheses would have no fixed order.
    Vec3 Point() { return {Coord(), Coord(), Coord()}; }
    // The expanded form sends these numbers as decimal text, which has no limit of 8 or 16 bits.
    int WideByte() { return expanded ? Decimal() : Byte(); }
    int WideShort() { return expanded ? Decimal() : Short(); }

    std::string String()
    {
        std::string text;
        while (const char c = Read<char>())
            text += c;
        return text;
    }

    EntityState Baseline()
    {
        EntityState state{
            .modelindex = WideByte(), .frame = Byte(), .colormap = Byte(), .skin = Byte()};
        for (int axis = 0; axis < 3; ++axis) {
            state.origin[axis] = Coord();
            state.angles[axis] = Angle();
        }
        return state;
    }

    void SkipTempEntity()
    {
        const int kind = Byte();
        // The length depends on the kind, so an unknown one could not be skipped.
        Require(kind <= TEMP_BEAM, "unknown temporary entity");
        const bool beam = kind == TEMP_LIGHTNING1 || kind == TEMP_LIGHTNING2 ||
                          kind == TEMP_LIGHTNING3 || kind == TEMP_BEAM;
        Take(beam ? 14 : kind == TEMP_COLORED_EXPLOSION ? 8 : 6);
    }

    bool expanded = false; // the form of the current command

private:
    int Decimal()
    {
        const std::string text = String();
        Require(text.find_first_not_of("-0123456789") == std::string::npos, "not a number");
        // An empty string counts as 0, since stoi would throw on it.
        return text.empty() ? 0 : std::stoi(text);
    }
};

void ScriptedClient::Receive(ByteSpan message)
{
    for (Reader in(message); in.Remaining() > 0;) {
        const int code = in.Byte();
        if (code & UPDATE_MARKER) {
            // Updates look the same in both forms, so the form comes from the last server info or
            // client data.
            in.expanded = level.form == Protocol::Expanded;
            ReadUpdate(in, code);
        } else {
            in.expanded = code >= svc_expandedsound;
            // Counted before it is read, so a server info's own count vanishes when ReadServerInfo
            // resets level.
            ++level.counts[code];
            ReadCommand(in, code);
        }
    }
}

void ScriptedClient::ReadCommand(Reader& in, int code)
{
    // An assignment evaluates its right side first, so the index is read on a line of its own.
    const auto score = [&]() -> Score& { return level.scores.at(in.Byte()); };
    switch (code) {
    case svc_nop:
    case svc_killedmonster:
    case svc_foundsecret:
    case svc_intermission:
    case svc_sellscreen: break;
    case svc_disconnect: disconnected = true; break;
    case svc_print: printed += in.String(); break;
    case svc_stufftext: stuffed += in.String(); break;
    case svc_centerprint:
    case svc_finale:
    case svc_cutscene: center_printed = in.String(); break;
    case svc_serverinfo: ReadServerInfo(in); break;
    case svc_signonnum: EnterStage(in.Byte()); break;
    case svc_setview: level.view_entity = in.Short(); break;
    case svc_setpause: level.paused = in.Byte() != 0; break;
    case svc_setangle: level.forced_angles = {in.Angle(), in.Angle(), in.Angle()}; break;
    case svc_time:
        level.time = in.Read<float>();
        // A time opens a new frame, and the updates after it fill the map again. An entity that
        // gets none is absent.
        level.entities.clear();
        break;
    case svc_updatestat: {
        int& stat = level.stats.at(in.Byte());
        stat = in.Read<int32_t>();
        break;
    }
    case svc_lightstyle: {
        std::string& style = level.styles.at(in.Byte());
        style = in.String();
        break;
    }
    case svc_updatename: {
        Score& row = score();
        row.name = in.String();
        break;
    }
    case svc_updatefrags: {
        Score& row = score();
        row.frags = in.Short();
        break;
    }
    case svc_updatecolors: {
        Score& row = score();
        row.colors = in.Byte();
        break;
    }
    case svc_spawnbaseline:
    case svc_expandedspawnbaseline: {
        // The two commands differ only in the width of this number and of the model index, which
        // in.expanded settles.
        EntityState& baseline = level.baselines[in.WideShort()];
        baseline = in.Baseline();
        break;
    }
    case svc_spawnstatic:
    case svc_expandedspawnstatic: level.statics.push_back(in.Baseline()); break;
    case svc_clientdata:
    case svc_expandedclientdata: ReadClientData(in); break;
    case svc_sound:
    case svc_expandedsound: ReadSound(in); break;
    case svc_spawnstaticsound:
    case svc_expandedspawnstaticsound: ReadStaticSound(in); break;
    case svc_temp_entity: in.SkipTempEntity(); break;
    case svc_cdtrack:
    case svc_stopsound: in.Take(2); break;
    case svc_damage: in.Take(8); break;
    case svc_particle: in.Take(11); break;
    default: throw BadData("unknown command " + std::to_string(code));
    }
}

void ScriptedClient::ReadServerInfo(Reader& in)
{
    // Everything from the last level goes, the signon stage included, so the stages are counted
    // from the start again. What lies outside level, such as printed, is kept.
    level = {};
    level.announced = level.form = in.Read<Protocol>();
    in.Take(2); // the number of players and the game type
    level.title = in.String();
    for (std::vector<std::string>* names : {&level.models, &level.sound_names}) {
        for (std::string next; !(next = in.String()).empty();)
            names->push_back(next);
    }
}

void ScriptedClient::ReadClientData(Reader& in)
{
    // A level announced as normal may change to the expanded form here, but one announced as
    // expanded must never send normal data.
    Require(in.expanded || level.announced != Protocol::Expanded, "normal data, expanded level");
    level.form = in.expanded ? Protocol::Expanded : Protocol::Normal;
    const int bits = level.data_bits = in.WideShort();
    // Reads a byte only when its bit is set, so the calls below must keep the order in which the
    // fields are sent.
    const auto char_if = [&](int bit) { return bits & bit ? in.Char() : 0; };

    level.view_height = char_if(CLIENTDATA_VIEWHEIGHT);
    level.ideal_pitch = char_if(CLIENTDATA_IDEALPITCH);
    for (int axis = 0; axis < 3; ++axis) {
        level.punch[axis] = static_cast<float>(char_if(CLIENTDATA_PUNCH << axis));
        // Velocity is sent in steps of 16 units, so 10 stands for 160.
        level.velocity[axis] = static_cast<float>(char_if(CLIENTDATA_VELOCITY << axis) * 16);
    }
    level.items = in.Read<int32_t>();
    // A missing field means 0, not the value from the frame before.
    level.stats[STAT_WEAPONFRAME] = bits & CLIENTDATA_WEAPONFRAME ? in.WideByte() : 0;
    level.stats[STAT_ARMOR] = bits & CLIENTDATA_ARMOR ? in.WideByte() : 0;
    level.stats[STAT_WEAPON] = in.WideByte();
    level.stats[STAT_HEALTH] = in.WideShort();
    for (const int stat :
         {STAT_AMMO, STAT_SHELLS, STAT_NAILS, STAT_ROCKETS, STAT_CELLS, STAT_ACTIVEWEAPON})
        level.stats[stat] = in.WideByte();
}

void ScriptedClient::ReadUpdate(Reader& in, int bits)
{
    // No signon number announces the last stage: the first entity update after "begin" completes
    // it.
    if (level.stage == SIGNONS - 1) {
        level.stage = SIGNONS;
        ++signons;
    }
    if (bits & UPDATE_MOREBITS)
        bits |= in.Byte() << 8;
    const int number = bits & UPDATE_LONGENTITY ? in.WideShort() : in.WideByte();
    // Fields that are not sent take the baseline's values, not those of the last update. An entity
    // without a baseline starts from a default one.
    EntityState& state = level.entities[number] = level.baselines[number];

    if (bits & UPDATE_MODEL)
        state.modelindex = in.WideByte();
    for (const auto& [bit, field] : {std::pair{UPDATE_FRAME, &state.frame},
                                     {UPDATE_COLORMAP, &state.colormap},
                                     {UPDATE_SKIN, &state.skin},
                                     {UPDATE_EFFECTS, &state.effects}}) {
        if (bits & bit)
            *field = in.Byte();
    }
    // Origin and angle alternate axis by axis, so the two cannot be read in loops of their own.
    for (int axis = 0; axis < 3; ++axis) {
        if (bits & UPDATE_ORIGIN[axis])
            state.origin[axis] = in.Coord();
        if (bits & UPDATE_ANGLE[axis])
            state.angles[axis] = in.Angle();
    }
}

void ScriptedClient::ReadSound(Reader& in)
{
    const int fields = in.Byte();
    const int volume = fields & SOUND_VOLUME ? in.Byte() : 255;
    const int attenuation = fields & SOUND_ATTENUATION ? in.Byte() : 64;
    // The low three bits are the channel and the rest is the entity: 17 is entity 2 on channel 1.
    const int word = in.WideShort();
    level.sounds.push_back({word >> 3, word & 7, level.sound_names.at(in.WideByte()), volume,
                            attenuation, in.Point()});
}

void ScriptedClient::ReadStaticSound(Reader& in)
{
    // The point is sent first but stored last, so it has to be read before the braces below.
    const Vec3 origin = in.Point();
    level.sounds.push_back(
        {0, 0, level.sound_names.at(in.WideByte()), in.Byte(), in.Byte(), origin});
}

void ScriptedClient::EnterStage(int stage)
{
    // A stage that is skipped or repeated is an error.
    Require(stage == level.stage + 1, "signon stage out of turn");
    level.stage = stage;
    // The stage is still recorded, so a test can hold the signon here and send its own lines.
    if (!answers_signon)
        return;
    if (stage == 2) {
        Say("name " + name);
        Say("color 4 12");
    }
    Say(stage == 1 ? "prespawn" : stage == 2 ? "spawn" : "begin");
}

void ScriptedClient::Say(std::string_view line)
{
    MSG_WriteByte(reliable, clc_stringcmd);
    MSG_WriteString(reliable, line);
}

MessageBuffer ScriptedClient::NextMove()
{
    MessageBuffer message;
    if (!InGame())
        return message;

    MSG_WriteByte(message, clc_move);
    MSG_WriteFloat(message, level.time);
    for (int axis = 0; axis < 3; ++axis)
        MSG_WriteAngle(message, move.viewangles[axis]);
    for (const float speed : {move.forwardmove, move.sidemove, move.upmove})
        MSG_WriteShort(message, ToInt(speed));
    MSG_WriteByte(message, buttons);
    // An impulse goes out with one move and is 0 in the next, while buttons stay as they are set.
    MSG_WriteByte(message, std::exchange(impulse, 0));
    // The offer is accepted with each move for as long as the last client data carried it. Once
    // expanded data has arrived, level.form has changed and this stops.
    if (accepts_offer && level.form == Protocol::Normal &&
        level.data_bits & CLIENTDATA_OFFER_EXPANDED)
        MSG_WriteByte(message, clc_ackexpanded);
    return message;
}
