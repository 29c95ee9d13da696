// The builtins that need no world: mathematics, texts, searches and the console.
#include "vm/fixture.h"

#include "core/command.h"
#include "core/cvar.h"

namespace {

const Global<Float> number{"number"};
const Global<Vector> vector{"vector"};
const Global<String> text{"text"};

// Runs builtins from inside a compiled program. The tables hold expressions that enter a program
// only when a body assigns them to one of the globals above, where the test reads the result back.
class Builtins : public Vm {
protected:
    void RunBody(const Block& body)
    {
        // Each call replaces the loaded program and resets the entities, so nothing set by one row
        // reaches the next.
        Load([&] { Define("main", body); });
        RunFunction("main");
    }
};

TEST_F(Builtins, Mathematics)
{
    // Angles are cut to whole degrees before a negative one is turned positive: for (2, -1, 0) the
    // yaw is -26.57, then -26, then 334. The other order would give 333. The value for Random is
    // exact, so it relies on a sequence that is the same in each run.
    const std::pair<Expr<Float>, float> numbers[] = {
        {Round(2.5), 3},
        {Round(-2.5), -3},
        {Round(-0.25), 0},
        {Floor(-1.5), -2},
        {Ceil(1.25), 2},
        {AbsValue(-4), 4},
        {VectorLength(Vec3{2, 3, 6}), 7},
        {VectorToYaw(Vec3{0, 0, 5}), 0},
        {VectorToYaw(Vec3{1, 1, 0}), 45},
        {VectorToYaw(Vec3{-1, 0, 0}), 180},
        {VectorToYaw(Vec3{2, -1, 0}), 334},
        {Random(), 26696.0f / 32767},
    };
    for (const auto& row : numbers) {
        RunBody([&] { number = row.first; });
        EXPECT_EQ(GlobalValue("number"), row.second);
        // 0 and -0 compare equal, so only the sign bit shows that Round(-0.25) gives a plain 0.
        EXPECT_EQ(std::signbit(GlobalValue("number")), std::signbit(row.second));
    }

    // A vector without length must not be divided by that length, so it stays zero. Its pitch is
    // 270, as for one pointing straight down.
    const std::pair<Expr<Vector>, Vec3> vectors[] = {
        {Normalize(Vec3{3, 0, -4}), {0.6f, 0, -0.8f}},    {Normalize(Vec3{}), {}},
        {VectorToAngles(Vec3{0, 0, 1}), {90, 0, 0}},      {VectorToAngles(Vec3{}), {270, 0, 0}},
        {VectorToAngles(Vec3{0, -2, -1}), {334, 270, 0}},
    };
    for (const auto& row : vectors) {
        RunBody([&] { vector = row.first; });
        EXPECT_EQ(GlobalValue<Vec3>("vector"), row.second);
    }

    RunBody([] { AnglesToVectors(Vec3{0, 90, 0}); });
    EXPECT_FLOAT_EQ(progs_globals->v_forward.y, 1);
    EXPECT_FLOAT_EQ(progs_globals->v_right.x, 1);
    EXPECT_FLOAT_EQ(progs_globals->v_up.z, 1);
}

TEST_F(Builtins, Texts)
{
    // 4e9 is whole but too large for an int, so it is written with a decimal. Each -3e38 takes 42
    // characters, which makes the last vector 3 * 42 + 4 = 130 long, and only 127 are kept.
    const std::pair<Expr<String>, std::string> cases[] = {
        {FloatToString(3), "3"},
        {FloatToString(-2.5), " -2.5"},
        {FloatToString(4e9), "4000000000.0"},
        {VectorToString(Vec3{1, -20, 300.25}), "'  1.0 -20.0 300.2'"},
        {VectorToString(Vec3{-3e38f, -3e38f, -3e38f}),
         COM_FormatTemp("'%.1f %.1f %.1f'", -3e38f, -3e38f, -3e38f).substr(0, 127)},
    };
    for (const auto& row : cases) {
        RunBody([&] { text = row.first; });
        EXPECT_EQ(PR_GetString(GlobalValue<StringRef>("text")), row.second);
    }
}

TEST_F(Builtins, SearchesSkipFreeEntities)
{
    RunBody([] {
        for (const int x : {0, 10, 20, 30}) {
            Entity crate = Spawn();
            crate[classname] = "crate";
            crate[solid] = SOLID_BBOX;
            crate[origin][0] = x;
            crate[maxs] = Vec3{10, 0, 0};
        }
        // The crates are entities 3 to 6, and this frees number 4, which the searches below must
        // pass over.
        Remove(Find(Find(world, classname, "crate"), classname, "crate"));
        self = Find(world, classname, "crate");
        self[enemy] = Find(self, classname, "crate");
        self[owner] = NextEntity(self);
        self[goal_entity] = Find(self, classname, "Crate");
        // The distance is taken to the middle of the box, 5 beyond the origin: 5, 25 and 35 for
        // the remaining crates. The sign of the radius does not matter and 25 itself is still
        // inside. The chain starts with the crate found last.
        other = FindInRadius(Vec3{}, -25);
    });
    const EdictNum first{3}, third{5};
    EXPECT_EQ(PR_Self(), first);
    EXPECT_EQ(NUM_FOR_EDICT(first->enemy), third);
    EXPECT_EQ(NUM_FOR_EDICT(first->owner), third);
    EXPECT_FALSE(first->goal_entity);
    EXPECT_EQ(NUM_FOR_EDICT(progs_globals->other), third);
    EXPECT_EQ(NUM_FOR_EDICT(third->chain), first);
    EXPECT_FALSE(first->chain);
}

TEST_F(Builtins, ReachTheConsole)
{
    RunBody([] {
        CvarSet("saved4", "0x10");
        number = CvarValue("saved4") + CvarValue("nomonsters") + CvarValue("unknown");
        // The command only joins the buffer, so scratch1 keeps its old value until Cbuf_Execute
        // runs.
        LocalCommand("scratch1 7\n");
    });
    EXPECT_EQ(GlobalValue("number"), 16);
    EXPECT_EQ(Cvar_VariableString("scratch1"), "0");
    Cbuf_Execute();
    EXPECT_EQ(Cvar_VariableString("scratch1"), "7");
    std::string archived;
    Cvar_WriteVariables(archived);
    EXPECT_THAT(archived, HasSubstr("saved4"));
    EXPECT_THAT(archived, testing::Not(HasSubstr("scratch1")));
}

TEST_F(Builtins, ReportErrors)
{
    Load([] {
        Define("main", [] {
            self = Spawn();
            // The texts are joined and must not serve as a format, so %s comes out as written. The
            // run goes on after the entity is freed, which is why the next report describes self
            // as FREE.
            ObjectError("no ", "%s", " target");
            ServerError("the end");
        });
        Define("pause", [] { Break(); });
        // These declare builtins with a wrong parameter type, so the bits of 1.0f, 0x3F800000,
        // arrive as an entity, a string and a field offset.
        Define("bad_entity", [] { Function<void(Float)>{"remove", 15}(1); });
        Define("bad_text", [] { Function<void(Float)>{"print", 25}(1); });
        Define("bad_field", [] {
            Function<void(Entity, Float, String)>{"find", 18}(world, 1, "");
        });
    });
    EXPECT_EQ(ErrorReport("main"), "======OBJECT ERROR in main:\nno %s target\n\nEDICT 3:\n"
                                   "======SERVER ERROR in main:\nthe end\nFREE\n");
    EXPECT_THAT(ErrorReport("pause"), testing::StartsWith("break statement\n"));
    EXPECT_THAT(ErrorReport("bad_entity"), HasSubstr("NUM_FOR_EDICT: bad pointer"));
    EXPECT_THAT(ErrorReport("bad_text"), HasSubstr("bad string offset"));
    EXPECT_THAT(ErrorReport("bad_field"), HasSubstr("bad field offset"));
}

} // namespace
