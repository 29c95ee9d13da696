// Loading a game program, whole or damaged.
#include "vm/fixture.h"

#include "core/error.h"
#include "formats/output.h"
#include "support/travel_program.h"
#include "vm/entity_text.h"

#include <random>

namespace {

using Loader = Vm;
using Damage = std::function<void(ProgramFile&)>;

// Each case spoils one thing in an otherwise empty program and expects a fatal error with its
// exact text.
TEST_F(Loader, NamesTheFatalFaults)
{
    // No program has been provided at this point, so this case has to come before the loop that
    // loads some.
    EXPECT_EQ(FatalErrorOf(PR_LoadProgs), "PR_LoadProgs: couldn't load progs.dat");
    const std::pair<Damage, const char*> cases[] = {
        {[](auto& p) { p.version = 7; }, "progs.dat has wrong version number (7 should be 6)"},
        {[](auto& p) { p.layout = 1; },
         "progs.dat system vars have been modified, progdefs is out of date"},
        {[](auto& p) { p.field_definitions[1].saved = true; },
         "PR_LoadProgs: pr_fielddefs[i].type & DEF_SAVEGLOBAL"},
    };
    for (const auto& [damage, message] : cases) {
        ProgramFile program = Compile([] {});
        damage(program);
        EXPECT_EQ(FatalErrorOf([&] { LoadFile(program); }), message);
        // A load that fails must leave no globals to be used by mistake, whichever check stopped
        // it.
        EXPECT_EQ(progs_globals, nullptr);
    }
}

// Each case bends one index of a sound program. The complaint has to come from loading alone,
// since nothing is run before the error is expected.
TEST_F(Loader, RefusesIndicesThatLeadOutside)
{
    const ProgramFile sound = Compile(DefineTravel);
    const int words = static_cast<int>(sound.globals.size());
    const int statements = static_cast<int>(sound.statements.size());
    const std::pair<Damage, const char*> cases[] = {
        {[&](auto& p) {
             // Globals are numbered 0 to words - 1, so words is the first index outside.
             p.statements[1] = {6, 1, 1, words};
         },
         "operand"},
        {[&](auto& p) {
             p.statements[1] = {6, -1, 1, 1};
         },
         "operand"},
        {[&](auto& p) {
             // Index words - 2 is itself inside. The case is refused because this operand is three
             // words long and would end at index words.
             p.statements[1] = {7, 1, words - 2, 1};
         },
         "operand"},
        {[&](auto& p) {
             // Branches are relative to their own statement: 1 - 2 = -1 lies before the first one.
             p.statements[1] = {61, -2};
         },
         "branch"},
        {[&](auto& p) {
             // The target is 1 + (statements - 1) = statements, one past the last.
             p.statements[1] = {49, 1, statements - 1};
         },
         "branch"},
        {[&](auto& p) { p.functions[1].first_statement = statements; }, "function starts"},
        {[&](auto& p) { p.functions[1].locals = -1; }, "function's variables"},
        {[&](auto& p) { p.functions[1].locals = INT32_MAX; }, "function's variables"},
        {[&](auto& p) {
             // The variables start inside, but a parameter of three words from words - 2 reaches
             // index words.
             p.functions[1] = {"f", 1, words - 2, 0, {3}};
         },
         "function's variables"},
        {[&](auto& p) { p.functions[1].parm_sizes.assign(9, 1); }, "too many parameters"},
        {[&](auto& p) { p.functions[1].parm_sizes = {4}; }, "larger than a vector"},
        {[&](auto& p) { p.global_definitions[1].offset = words; }, "definition"},
        {[&](auto& p) { p.field_definitions[2].offset = p.entity_fields - 2; }, "definition"},
        {[&](auto& p) { p.entity_fields = 100; }, "entity fields"},
        {[&](auto& p) { p.entity_fields = INT32_MAX; }, "entity fields"},
        {[&](auto& p) { p.globals.resize(91); }, "too few globals"},
    };
    for (const auto& [damage, complaint] : cases) {
        // A new copy for each case keeps the damages from adding up, so each complaint belongs to
        // one change.
        ProgramFile program = sound;
        damage(program);
        EXPECT_THAT(HostErrorOf([&] { LoadFile(program); }), HasSubstr(complaint));
    }

    // A return copies three words, but compilers do return the very last global.
    ProgramFile program = sound;
    program.statements[1] = {43, words - 1};
    LoadFile(program);
    RunFunction("advance");
}

// A text keeps its offset and its text from whenever it was made to the end of the run, whichever
// programs come and go, and making it again takes no more room.
TEST_F(Loader, AllocatedTextsOutliveEveryProgram)
{
    const Global<String> text{"text"};
    const StringRef early = PR_AllocString("made before any program");
    StringRef level;
    // The same constant twice, then a longer one, gives the programs string tables of equal and of
    // different length. Offsets handed out earlier must survive both.
    for (const char* constant : {"short", "short", "a constant that makes the table longer"}) {
        Load([&] { Define("main", [&] { text = constant; }); });
        RunFunction("main");
        EXPECT_STREQ(PR_GetString(GlobalValue<StringRef>("text")), constant);
        EXPECT_STREQ(PR_GetString(early), "made before any program");
        // Made in the first round only, while a program is loaded, and then read again under the
        // two that follow.
        if (!level)
            level = PR_AllocString("a level's text");
        EXPECT_STREQ(PR_GetString(level), "a level's text");
        EXPECT_EQ(PR_AllocString("a level's text").offset, level.offset);
    }
    // Without this, an allocator that gave the same offset for any text would pass the check on
    // repeats.
    EXPECT_NE(PR_AllocString("a new text").offset, level.offset);
}

TEST_F(Loader, ChecksumsTheWholeFile)
{
    // Whatever the message, its own checksum appended high byte first gives zero...
    Bytes file = WriteProgram(Compile([] {}));
    LoadBytes(file);
    Append(file, BigShort(progs_crc));
    LoadBytes(file);
    EXPECT_EQ(progs_crc, 0);

    // ...from which these two bytes lead back to the initial value, and on to the standard check.
    formats::PutBytes(file, AsBytes("\x84\xCF"
                                    "123456789"));
    LoadBytes(file);
    EXPECT_EQ(progs_crc, 0x29B1);
}

TEST_F(Loader, ADamagedProgramEndsInAnErrorAtWorst)
{
    const Bytes sound = WriteProgram(Compile(DefineTravel));
    // The fixed seed makes a failure repeatable, as the standard lays down the sequence of this
    // generator.
    std::mt19937 random(1);
    int ran = 0;
    for (int round = 0; round < 300; round++) {
        Bytes file = sound;
        // Odd rounds hit any byte, even rounds one of the first 300, so that the start of the file
        // gets more than its share. The new value may equal the old one and leave the file sound.
        file[random() % (round % 2 ? file.size() : 300)] = random();
        if (round % 10 == 0)
            file.resize(random() % file.size());
        OutputOf([&] {
            // Only EngineError is caught. Any other exception fails the test.
            try {
                LoadBytes(file);
                progs_globals->self = ED_Alloc();
                PR_ExecuteProgram({2});
                ED_Edicts_f();
                ran++;
            } catch (const EngineError& error) {
                EXPECT_FALSE(error.message.empty());
            }
        });
    }
    // Both limits guard the test itself: some damage must go unnoticed and let the program run,
    // and some must be caught, or one of the two paths is hardly tried.
    EXPECT_GT(ran, 50);
    EXPECT_LT(ran, 250);
}

} // namespace
