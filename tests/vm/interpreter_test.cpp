// Opcodes are tested as raw statements with their numbers spelled out, so that a mistake cannot
// hide by being made in the builder too.
#include "vm/fixture.h"

#include "core/command.h"
#include "support/travel_program.h"
#include "vm/builtins.h"

#include <bit>
#include <limits>

namespace {

using Words = std::array<Word, 3>;

// Any comparison by value with this fails, even with itself, which is why results are compared as
// words.
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
// Fills the words that an operation must leave alone, so that a write of three words instead of
// one shows up.
constexpr Word UNTOUCHED = 0xDEADBEEF;
// They lie three words apart, so each can hold a vector.
constexpr int A = 900, B = 903, C = 906, D = 909; // spare global words

Words F(float x)
{
    return {std::bit_cast<Word>(x), UNTOUCHED, UNTOUCHED};
}

Words V(float x, float y, float z)
{
    return std::bit_cast<Words>(Vec3{x, y, z});
}

Words I(Word bits)
{
    return {bits, UNTOUCHED, UNTOUCHED};
}

// Runs hand-made statements and compares whole words, so that signs of zero and stray writes are
// caught. Later tests use the builder for calls, recursion, limits and tracing.
class Interpreter : public Vm {
protected:
    // Loads the statements as the function "raw".
    void LoadRaw(std::initializer_list<ProgramFile::Statement> statements)
    {
        ProgramFile program = Compile([] {});
        program.globals.resize(1000);
        // The function starts at the first statement added below. Opcode 0, added after them, ends
        // it.
        program.functions.push_back({"raw", static_cast<int>(program.statements.size())});
        program.statements.insert(program.statements.end(), statements);
        program.statements.push_back({0});
        // The three texts land at offsets 1, 3 and 5, each followed by its zero byte. Equal texts
        // thus get different offsets, and offset 2, the end of the first, is an empty text.
        program.AddString("a");
        program.AddString("\xE9");
        program.AddString("a");
        LoadFile(program);
    }

    static void SetOperands(Words a, Words b)
    {
        StoreWords(&progs.globals[A], a);
        StoreWords(&progs.globals[B], b);
        StoreWords(&progs.globals[C], I(UNTOUCHED));
    }

    static Words At(int word) { return LoadWords<Words>(&progs.globals[word]); }

    const Words text_a = I(1), text_high = I(3), text_a_again = I(5), text_empty = I(2);
};

TEST_F(Interpreter, ComputesEveryOperator)
{
    // Strings are compared by content and as unsigned bytes, which puts 0xE9 after "a". Entities
    // and functions go by their bits, so 0 and -0 differ there. Bit operations cut to integers
    // first: 7.9 and -3.9 become 7 and -3, and 7 & -3 is 5. Numbers that do not fit an int, and
    // NaN, become -2147483648.
    const struct {
        int op;
        Words a, b, c;
    } cases[] = {
        {1, F(3), F(-2), F(-6)},
        {2, V(1e8f, -1e8f, 1), V(1, 1, 1), F(1)},
        {2, V(1, 2, 3), V(4, 5, 6), F(32)},
        {3, F(2), V(1, 2, 3), V(2, 4, 6)},
        {4, V(1, 2, 3), F(3), V(3, 6, 9)},
        {5, F(1), F(4), F(0.25f)},
        {5, F(-1), F(0), F(-INFINITY)},
        {6, F(1), F(2), F(3)},
        {7, V(1, 2, 3), V(4, 5, 6), V(5, 7, 9)},
        {8, F(1), F(3), F(-2)},
        {9, V(1, 2, 3), V(6, 5, 4), V(-5, -3, -1)},
        {10, F(0), F(-0.0f), F(1)},
        {10, F(NOT_A_NUMBER), F(NOT_A_NUMBER), F(0)},
        {11, V(1, 2, 3), V(1, 2, 3), F(1)},
        {11, V(1, 2, 3), V(1, 2, 4), F(0)},
        {12, text_a, text_a_again, F(1)},
        {12, text_a, text_high, F(0)},
        {13, F(0), F(-0.0f), F(0)},
        {14, I(7), I(7), F(1)},
        {15, F(NOT_A_NUMBER), F(NOT_A_NUMBER), F(1)},
        {15, F(2), F(2), F(0)},
        {16, V(1, 2, 3), V(1, 2, 4), F(1)},
        {16, V(1, 2, 3), V(1, 2, 3), F(0)},
        {17, text_a, text_high, F(-1)},
        {17, text_high, text_a, F(1)},
        {17, text_a, text_a_again, F(0)},
        {17, text_empty, text_a, F(-1)},
        {18, I(1), I(2), F(1)},
        {19, I(2), I(2), F(0)},
        {20, F(1), F(1), F(1)},
        {20, F(2), F(1), F(0)},
        {21, F(1), F(1), F(1)},
        {21, F(1), F(2), F(0)},
        {22, F(1), F(1), F(0)},
        {22, F(1), F(2), F(1)},
        {23, F(1), F(1), F(0)},
        {23, F(2), F(1), F(1)},
        {44, F(-0.0f), {}, F(1)},
        {44, F(NOT_A_NUMBER), {}, F(0)},
        {45, V(0, -0.0f, 0), {}, F(1)},
        {45, V(0, 0, 1), {}, F(0)},
        {46, text_empty, {}, F(1)},
        {46, text_a, {}, F(0)},
        {47, I(0), {}, F(1)},
        {48, F(-0.0f), {}, F(0)},
        {62, F(NOT_A_NUMBER), F(2), F(1)},
        {62, F(1), F(-0.0f), F(0)},
        {63, F(0), F(NOT_A_NUMBER), F(1)},
        {63, F(0), F(-0.0f), F(0)},
        {64, F(7.9f), F(-3.9f), F(5)},
        {65, F(9.5f), F(3), F(11)},
        {65, F(1e20f), F(NOT_A_NUMBER), F(-2147483648.0f)},
    };
    // Each case loads its program afresh, so the operands must be set after LoadRaw.
    for (const auto& [op, a, b, c] : cases) {
        LoadRaw({{op, A, B, C}});
        SetOperands(a, b);
        RunFunction("raw");
        EXPECT_EQ(At(C), c) << "opcode " << op;
    }
}

TEST_F(Interpreter, MovesEveryTypeThroughAnEntity)
{
    constexpr int LAST_VECTOR = 98;
    for (int type = 0; type < 6; type++) {
        // Takes the address of the field into D, stores A through it, loads the field back into D
        // over the address, and copies D to C. The opcodes of each kind follow one another in the
        // order of the types, so adding the type selects the right one.
        LoadRaw(
            {{30, B, B + 1, D}, {37 + type, A, D}, {24 + type, B, B + 1, D}, {31 + type, D, C}});
        const EdictNum ent{2};
        SetOperands({1, 2, 3}, {EdictRef(ent).offset, LAST_VECTOR});
        RunFunction("raw");
        const bool vector = type == 1;
        EXPECT_EQ(At(C), (vector ? Words{1, 2, 3} : I(1))) << type;
        // The rest of the entity is still zero from the reset, so a scalar must leave {1, 0, 0}
        // here.
        EXPECT_EQ(LoadWords<Words>(ent.Words() + LAST_VECTOR),
                  (vector ? Words{1, 2, 3} : Words{1}));
    }
}

TEST_F(Interpreter, BranchesOnBitsNotOnValue)
{
    for (const int op : {49, 50}) {
        // A jump of 2 counts from the branch itself and skips the copy to C. -0.0f is zero as a
        // number but has its sign bit set, so opcode 49 jumps and 50 does not.
        LoadRaw({{op, A, 2}, {31, B, C}});
        SetOperands(F(-0.0f), F(1));
        RunFunction("raw");
        EXPECT_EQ(At(C), op == 49 ? I(UNTOUCHED) : F(1));
    }
}

TEST_F(Interpreter, RefusesWhatLiesOutsideTheProgramsMemory)
{
    // Loaded only to learn the sizes. They stay valid below, because each case loads a program
    // with the same fields and the same number of clients.
    LoadRaw({});
    const Word size = edict_size;
    const Word fields = progs.entity_fields;
    // References are byte offsets, so this is the first one behind the last entity, and -size
    // wraps round to far beyond the store. An offset of size + 4 is in range but not at the start
    // of an entity.
    const Word past_last = num_edicts * size;
    const struct {
        int op;
        Word a, b;
        const char* complaint;
    } cases[] = {
        {24, past_last, 0, "bad pointer"},
        {24, -size, 0, "bad pointer"},
        {24, size + 4, 0, "bad pointer"},
        {24, size, fields, "bad field offset"},
        {24, size, ~0u, "bad field offset"},
        {25, size, fields - 2, "bad field offset"},
        {30, past_last, 0, "bad pointer"},
        {30, size, fields, "bad field offset"},
        {37, 0, past_last, "bad field pointer"},
        {37, 0, size - 4, "bad field pointer"},
        {37, 0, size + 2, "bad field pointer"},
        {38, 0, size + (fields - 2) * 4, "bad field pointer"},
        {12, 0, 1 << 20, "bad string offset"},
        {17, ~0u, 0, "bad string offset"},
        {46, 1 << 20, 0, "bad string offset"},
        {51, 0, 0, "NULL function"},
        {59, static_cast<Word>(progs.functions.all.size()), 0, "bad function number"},
        {60, 0, 0, "bad pointer"},
        {66, 0, 0, "Bad opcode 66"},
        {65535, 0, 0, "Bad opcode 65535"},
    };
    for (const auto& [op, a, b, complaint] : cases) {
        LoadRaw({{op, A, B, C}});
        SetOperands(I(a), I(b));
        // Opcode 60 takes its entity from self and not from its operands. Loading renews the
        // globals, so this has to come after LoadRaw.
        progs_globals->self = {past_last};
        EXPECT_THAT(ErrorReport("raw"), HasSubstr(complaint)) << "opcode " << op;
    }

    ProgramFile endless = Compile([] { Define("endless", [] {}); });
    // What remains is a single copy with nothing to end the function, so the next statement lies
    // outside the program.
    endless.statements.resize(2);
    endless.statements[1] = {31, 1, 2};
    for (auto& function : endless.functions)
        function.first_statement = 1;
    LoadFile(endless);
    EXPECT_THAT(ErrorReport("endless"), HasSubstr("ran past the last statement"));
}

TEST_F(Interpreter, ChecksWhatItIsAskedToRun)
{
    Load([] {
        // Number 5 is within the table of builtins but has no function behind it, while 79 lies
        // outside the table.
        Define("empty_slot", [] { Procedure{"five", 5}(); });
        Define("no_slot", [] { Procedure{"past", 79}(); });
    });
    EXPECT_THAT(ErrorReport("empty_slot"), HasSubstr("unimplemented bulitin"));
    EXPECT_THAT(ErrorReport("no_slot"), HasSubstr("Bad builtin call number"));
    EXPECT_THAT(ErrorReport("five"), HasSubstr("<NO STACK>\nPR_ExecuteProgram: five is a builtin"));
    // With no program running there is nothing to trace, so the caller gets this message itself
    // and not "Program error".
    for (const Word number : {0u, 1000u, ~0u})
        EXPECT_EQ(HostErrorOf([&] { PR_ExecuteProgram({number}); }),
                  "PR_ExecuteProgram: NULL function");
}

TEST_F(Interpreter, RunsATypicalLoop)
{
    Load(DefineTravel);
    const EdictNum ent = ED_Alloc();
    progs_globals->self = ent;
    *ED_GetFieldValue(ent, "pace") = 3;
    // The second run must give the same distance and not add to the first.
    for (int run = 0; run < 2; run++) {
        RunFunction("travel");
        EXPECT_EQ(*ED_GetFieldValue(ent, "travelled"), TRAVEL_DISTANCE);
    }
    EXPECT_EQ(ED_GetFieldValue(ent, "gravity"), nullptr);
}

const Global<Float> result{"result"};
const Global<Float> count{"count"};

TEST_F(Interpreter, KeepsLocalsAcrossRecursionUntilTheirStackIsFull)
{
    static constexpr Function<Float(Vector, Float)> Sum{"sum"};
    Load([] {
        Sum.Define([](const Vector& v, const Float& n) {
            If(n == 0, [&] { Return(0); });
            Return(Sum(v, n - 1) + n * v[2]);
        });
        // The inner sum is 10 * (1 + 2 + 3 + 4) = 100, and the outer 2 * (1 + ... + 100) = 10100.
        // Each level uses n again after the call below it, so the result is right only if calls
        // save and restore their locals.
        Define("deep", [] { result = Sum(Vec3{0, 0, 2}, Sum(Vec3{0, 0, 10}, 4)); });
        Define("too_deep", [] { result = Sum(Vec3{}, 1000); });
    });
    // Failed runs must not use the stack up.
    for (int round = 0; round < 3; round++) {
        RunFunction("deep");
        EXPECT_EQ(GlobalValue("result"), 10100);
        EXPECT_THAT(ErrorReport("too_deep"), HasSubstr("locals stack overflow"));
    }
}

TEST_F(Interpreter, RunsTheBuildersConditionals)
{
    static constexpr Function<Float(Float)> Note{"note"};
    // Each Note appends its digit, so the result records which conditions were evaluated and in
    // what order. Round 0 gives 1 and 2. In round 1 the && skips Note(1) and the || stops before
    // Note(4), which gives 3. Round 2 reaches Note(4), whose negation is false, and so the last
    // branch adds 5.
    Load([] {
        Note.Define([](const Float& digit) {
            result = result * 10 + digit;
            Return(digit);
        });
        Define("main", [] {
            While(count < 3, [] {
                If(count == 0 && Note(1), [] {
                    Discard(Note(2));
                }).ElseIf(count == 1 || self || !Note(4), [] {
                      Discard(Note(3));
                  }).Else([] { Discard(Note(5)); });
                count += 1;
            });
        });
    });
    RunFunction("main");
    EXPECT_EQ(GlobalValue("result"), 12345);
}

TEST_F(Interpreter, StopsARunawayAtTheExactStatement)
{
    static constexpr Procedure Spin{"spin"};
    Load([] {
        Spin.Define([] { While(Expr<Float>(1), [] { count += 1; }); });
        Define("main", [] { Spin(); });
    });
    // The call, 33332 rounds of three statements, and two statements more.
    EXPECT_THAT(ErrorReport("main"),
                testing::MatchesRegex("ADD_F      [0-9]+\\(count\\)33333.0 .*\n"
                                      "        game : spin\n        game : main\n<NO FUNCTION>\n"
                                      "runaway loop error\n"));
    const auto profile = [] { Cmd_ExecuteString("profile", CommandSource::Console); };
    // The 33332 * 3 + 2 = 99998 statements belong to spin and the call to main, 99999 in all.
    // Reporting clears the counts, so a second report is empty.
    EXPECT_EQ(OutputOf(profile), "  99998 spin\n      1 main\n");
    EXPECT_EQ(OutputOf(profile), "");
}

TEST_F(Interpreter, NestedRunsCountApartButCannotNestOrMultiplyWithoutEnd)
{
    static constexpr Function<void(Action)> Nest{"nest", 2};
    static constexpr Procedure Busy{"busy"}, Abyss{"abyss"}, Fan{"fan"};
    // Starts a run from within a builtin, which is how game code comes to be nested in the
    // engine's. The parameter holds the function's number.
    const NumberedBuiltin nest{2, [] { PR_ExecuteProgram({progs.globals[ArgumentWord(0)]}); }};
    PR_AddBuiltins({&nest, 1});
    // Called while the program is being built, so the body is written out once, inside a loop that
    // the program itself runs.
    const auto repeat = [](int times, const Block& body) {
        Float i = 0;
        While(i < times, [&] {
            body();
            i += 1;
        });
    };
    Load([&] {
        // A round takes five statements: two for the test, two additions and the jump back. That
        // makes about 75000, below the limit for one run.
        Busy.Define([&] { repeat(15000, [] { count += 1; }); });
        // Three such runs exceed the limit of a single run together, yet must pass, because each
        // nested run has its own count.
        Define("thrice", [&] { repeat(3, [] { Nest(Busy); }); });
        Abyss.Define([] { Nest(Abyss); });
        // Its own 60000 statements and each run of busy stay below the limit, but 10000 times
        // 75000 must still be stopped, so nested runs need a common bound as well.
        Fan.Define([&] { repeat(10000, [] { Nest(Busy); }); });
    });
    EXPECT_THAT(ErrorReport("abyss"), HasSubstr("runs nested too deeply"));
    RunFunction("thrice");
    EXPECT_EQ(GlobalValue("count"), 45000);
    // One statement sets i, each of three rounds takes six, the last test two and the return one.
    // The statements of busy are not among them.
    EXPECT_EQ(progs.functions.Find("thrice")->profile, 1 + 3 * 6 + 2 + 1);
    EXPECT_THAT(ErrorReport("fan"), HasSubstr("runaway loop error"));
}

TEST_F(Interpreter, SetsStatesAndGuardsTheWorld)
{
    static constexpr Procedure Step{"step"};
    Load([] {
        // The state sets the frame, makes the function itself the next to run, and has it think
        // 0.1 after the present time: 2 + 0.1 = 2.1.
        Step.Define([] { SetState(7, Step); });
        Define("assign", [] { world[health] = 5; });
    });
    progs_globals->self = EdictNum{1};
    progs_globals->time = 2;
    RunFunction("step");
    EXPECT_EQ(
        EdictNum { 1 } -> frame, 7);
    EXPECT_EQ(
        EdictNum { 1 } -> next_think, 2.1f);
    EXPECT_EQ(
        EdictNum { 1 } -> think.number, Named("step").number);

    RunFunction("assign");
    EXPECT_EQ(WORLD->health, 5);
    // The same assignment passed just before, so it is the lock alone that makes it an error.
    vm_world_locked = true;
    EXPECT_THAT(ErrorReport("assign"), HasSubstr("assignment to world entity"));
}

TEST_F(Interpreter, TracesBetweenOnAndOff)
{
    Load([] {
        Define("main", [] {
            count = 1;
            TraceOn();
            // The empty body leaves only the branch, which jumps to the statement right after it.
            If(self, [] {});
            other = self;
            TraceOff();
            count = 2;
            // Left on at the end, so the closing statement is printed. The second run must print
            // no more than the first, which shows that a new run starts with tracing off.
            TraceOn();
        });
    });
    for (int run = 0; run < 2; run++)
        EXPECT_THAT(
            OutputOf([] { RunFunction("main"); }),
            testing::MatchesRegex("IFNOT      28\\(self\\)entity 0     branch 1\n"
                                  "STORE_ENT  28\\(self\\)entity 0     29\\(other\\)            \n"
                                  "CALL0      [0-9]+\\(\\?\\?\\?\\) +\nDONE       \n"));
}

} // namespace
