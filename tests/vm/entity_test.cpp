// The entity store, and entities as text in maps and saved games.
#include "vm/fixture.h"

#include "core/command.h"
#include "vm/entity_text.h"

namespace {

constexpr Field<Float> light_lev{"light_lev"};
const Global<Float> spawned{"spawned"};
const Global<String> motto{"motto"};
const Global<Entity> leader{"leader"};

// Tests the store through ED_Alloc and ED_Free, and the text form through parsing, the console
// commands and saving. All of them need a program first, because it supplies the field and global
// definitions by which the text is read.
class Entities : public Vm {
protected:
    static constexpr int FIRST = MAX_CLIENTS + 1;

    Entities()
    {
        ProgramFile program = Compile([] {
            // Merely mentioning a name in a body puts it among the program's definitions, where
            // the parser can find it.
            Discard(light_lev);
            Discard(motto);
            Discard(leader);
            Define("worldspawn", [] {});
            Define("thing", [] { spawned += 1; });
        });
        // The new field takes the word after the last one, and the count grows with it so that the
        // entity has room for it.
        program.field_definitions.push_back(
            {"watched", formats::ProgramType::Field, program.entity_fields++});
        // This names a single float, and neither the dump nor the saved text below lists it, even
        // where origin is set.
        program.field_definitions.push_back({"origin_x", formats::ProgramType::Float, 10});
        LoadFile(program);
    }

    // The text starts after the opening brace and must contain the closing one.
    static EdictNum Parse(std::string_view pairs)
    {
        const EdictNum ent = ED_Alloc();
        ED_ParseEdict(pairs, ent);
        return ent;
    }

    static std::string Command(const char* line)
    {
        return OutputOf([&] { Cmd_ExecuteString(line, CommandSource::Console); });
    }
};

TEST_F(Entities, ReusesTheLowestSlotThatHasRested)
{
    const EdictNum a = ED_Alloc(), b = ED_Alloc(), c = ED_Alloc();
    EXPECT_EQ(a.number, FIRST);
    a->health = 5;
    // Slot 1 belongs to a client, so it is not given out although it is free and lower than the
    // others.
    ED_Free({1});
    ED_Free(b);
    ED_Free(a);
    EXPECT_EQ(ED_Alloc(), a) << "freed while the level starts";
    EXPECT_EQ(a->health, 0);
    EXPECT_EQ(a->next_think, 0);

    level_time = 10;
    // b and c now rest from 10 and a from 10.25, and a slot must have rested for more than half a
    // second. At 10.5 the rest is exactly 0.5, so a new slot is made. At 10.625 b and c are ready,
    // and at 11 a is too and comes before c.
    ED_Free(b); // again, which starts its rest anew
    ED_Free(c);
    level_time = 10.25;
    ED_Free(a);
    level_time = 10.5;
    EXPECT_EQ(ED_Alloc().number, c.number + 1);
    level_time = 10.625;
    EXPECT_EQ(ED_Alloc(), b);
    level_time = 11;
    EXPECT_EQ(ED_Alloc(), a);
    EXPECT_EQ(ED_Alloc(), c);
}

// A program may still hold a reference to it.
TEST_F(Entities, AFreedOneIsInvisibleIntangibleAndNeverThinks)
{
    const EdictNum ent = ED_Alloc();
    ent->modelindex = ent->solid = ent->take_damage = ent->next_think = ent->health = 2;
    ED_Free(ent);
    EXPECT_EQ(ent->modelindex, 0);
    EXPECT_EQ(ent->solid, SOLID_NOT);
    EXPECT_EQ(ent->take_damage, 0);
    EXPECT_EQ(ent->next_think, -1);
    // Fields that cannot make the entity act keep their values until ED_Alloc clears them for the
    // next owner.
    EXPECT_EQ(ent->health, 2);
}

TEST_F(Entities, GrowthRelinksAllAndMovesNothing)
{
    static int links = 0;
    static EdictNum made_by_touch;
    // The first call allocates while the relinking is still under way, and must get the next
    // number, 600, and not disturb the entity being made. The statics let a lambda without
    // captures reach the test's variables.
    vm_hooks.link_and_touch = [](EdictNum) {
        if (links++ == 0)
            made_by_touch = ED_Alloc();
    };
    const Vec3* const place = &ED_Alloc()->origin;
    while (num_edicts < 599)
        ED_Alloc();
    EXPECT_EQ(links, 0);
    EXPECT_EQ(ED_Alloc().number, 599);
    EXPECT_EQ(made_by_touch.number, 600);
    EXPECT_EQ(links, 600);
    // The address is the same as before the growth, so pointers into entities outlive it.
    EXPECT_EQ(
        &EdictNum { FIRST } -> origin, place);
}

TEST_F(Entities, ShrinkingForgetsTheFreeSlotsItCuts)
{
    ED_Alloc();
    ED_Free(ED_Alloc());
    // World and clients stay even when 0 is asked for. Slot 4 was free and is now cut, so the next
    // entity is 3 again, and 4 is out of range because only 0 to 3 exist.
    SV_ResizeEdicts(0);
    EXPECT_EQ(num_edicts, FIRST);
    EXPECT_EQ(ED_Alloc().number, FIRST);
    EXPECT_EQ(FatalErrorOf([] { EDICT_NUM(FIRST + 1); }), "EDICT_NUM: bad number 4");
}

TEST_F(Entities, ParsesEveryKindOfValue)
{
    // The raw string hands the backslashes to the parser as they are: \n becomes a line break, any
    // other pair such as \t a single backslash, and one at the end stays. A lone angle is the yaw,
    // names starting with an underscore are passed over in silence, and spaces after a name are
    // dropped.
    EdictNum ent;
    EXPECT_EQ(OutputOf([&] {
                  ent =
                      Parse(R"("angle" "90" "light" "2e2" "_tool" "x" "colour" "red" "health  " "5"
                       "origin" "10 20" "message" "a\nb\tc\" "owner" "2" "think" "thing"
                       "watched" "health" })");
              }),
              "'colour' is not a field\nVector 10 20 missing 1 components\n");
    EXPECT_EQ(Command("edict 3"), "\nEDICT 3:\n"
                                  "origin          10.0  20.0   0.0\n"
                                  "angles           0.0  90.0   0.0\n"
                                  "think          thing()\n"
                                  "health           5.0\n"
                                  "owner          entity 2\n"
                                  "message        a\nb\\c\\\n"
                                  "light_lev      200.0\n"
                                  "watched        .health\n");
    // A field's value is the offset of the field that it names, here that of health.
    EXPECT_EQ(ent.Words()[progs.fielddefs.Find("watched")->offset], 48u);

    // None of these references leads anywhere, and the dump must print question marks instead of
    // failing.
    ent->owner = {1};
    ent->message = {~0u};
    ent->think = {~0u};
    EXPECT_THAT(Command("edict 3"),
                testing::ContainsRegex("think +\\?+\\(\\).*entity \\?+.*message +\\?"));
    EXPECT_TRUE(Parse("}").IsFree());
    EXPECT_EQ(Command("edict 4"), "FREE\n");
    EXPECT_EQ(Command("edict 5") + Command("edict -1"), "Bad edict number\nBad edict number\n");
}

TEST_F(Entities, NamesWhatIsWrongWithAText)
{
    const std::pair<const char*, const char*> fatal[] = {
        {"{ health", "ED_ParseEntity: EOF without closing brace"},
        {"{ health 1", "ED_ParseEntity: EOF without closing brace"},
        {"{ health }", "ED_ParseEntity: closing brace without data"},
        {"{ owner 99 }", "EDICT_NUM: bad number 99"},
        {"health", "ED_LoadFromFile: found health when expecting {"},
    };
    for (const auto& row : fatal)
        EXPECT_EQ(FatalErrorOf([&] { ED_LoadFromFile(row.first, false, 1); }), row.second);
    // An unknown function or field name ends in a host error, unlike the damaged texts above,
    // which are fatal.
    for (const char* pairs : {"think nothing }", "watched nothing }"})
        EXPECT_EQ(HostErrorOf([&] { Parse(pairs); }), "ED_ParseEdict: parse error");
}

TEST_F(Entities, SpawnsWhatBelongsInThisKindOfGame)
{
    // Each flag keeps out a different number of entities.
    std::string text = "{ classname worldspawn }";
    // The flags 256, 512, 1024 and 2048 occur once, twice, three and four times among 11 things,
    // so the number missing tells which flag was obeyed: 11 - 2 = 9 for skill 1. Skill 3 counts as
    // skill 2.
    for (const int flag : {0, 256, 512, 512, 1024, 1024, 1024, 2048, 2048, 2048, 2048})
        text += "{ classname thing spawn_flags " + std::to_string(flag) + " }";
    const std::tuple<bool, int, float> games[] = {
        {false, 0, 10}, {false, 1, 9}, {false, 2, 8}, {false, 3, 8}, {true, 0, 7}};
    for (const auto& [deathmatch, skill, expected] : games) {
        const float before = GlobalValue("spawned");
        ED_LoadFromFile(text, deathmatch, skill);
        EXPECT_EQ(GlobalValue("spawned") - before, expected);
    }

    ED_ResetStore(MAX_CLIENTS);
    // Both reports name entity 3, since the first one is freed and its slot goes straight to the
    // second.
    EXPECT_EQ(OutputOf([] {
                  ED_LoadFromFile("{ classname worldspawn } { skin 1 } { classname ghost }", false,
                                  1);
              }),
              "No classname for:\n\nEDICT 3:\nskin             1.0\n"
              "No spawn function for:\n\nEDICT 3:\nclassname      ghost\n");
    Parse("model m solid 2 }");
    Parse("movetype 4 solid 3 }");
    // Of the numbers 0 to 4 only 1 is now free, which leaves 4 active.
    ED_Free({1});
    EXPECT_EQ(Command("edictcount"),
              "num_edicts:  5\nactive    :  4\nview      :  1\ntouch     :  2\nstep      :  1\n");
}

TEST_F(Entities, SavedTextReadsBackAsItWas)
{
    const EdictNum ent = Parse(R"(origin "1.5 0 -3" think thing enemy 3 watched origin })");
    ent->net_name = PR_AllocString("}");
    // Writing doubles the backslash, as otherwise \n would read back as a line break. Double
    // quotes would end the value early, so they become single ones. The text therefore differs
    // from this one, but a second save equals the first.
    ent->message = PR_AllocString("c:\\new\n\"x\"");
    std::string saved;
    ED_Write(saved, ent);
    EXPECT_EQ(saved, R"({
"origin" "1.500000 0.000000 -3.000000"
"think" "thing"
"net_name" "}"
"enemy" "3"
"message" "c:\\new
'x'"
"watched" "origin"
}
)");
    // The opening brace is cut off because Parse expects the text behind it.
    const EdictNum copy = Parse(saved.substr(1));
    EXPECT_STREQ(PR_GetString(copy->message), "c:\\new\n'x'");
    std::string again;
    ED_Write(again, copy);
    EXPECT_EQ(again, saved);

    std::string_view pairs = "motto onward leader 3 spawned 2 stranger 1 } rest";
    EXPECT_EQ(OutputOf([&] { ED_ParseGlobals(pairs); }), "'stranger' is not a global\n");
    // The view is moved past the closing brace, so a caller can read on from there.
    EXPECT_EQ(pairs, " rest");
    saved.clear();
    ED_WriteGlobals(saved);
    EXPECT_THAT(
        saved,
        testing::EndsWith("\"motto\" \"onward\"\n\"leader\" \"3\"\n\"spawned\" \"2.000000\"\n}\n"));
    EXPECT_THAT(saved, testing::Not(HasSubstr("v_forward")));
}

} // namespace
