// The interpreter. The loader has vouched for operands, branches and functions, so only what the
// program computes is checked here: entities, fields, pointers, strings and function numbers.
//
// A run keeps its position in registers. Publish() writes it back, and must come before anything
// that can print, throw or start another run.

// GCC would merge the handlers' jumps, and pack the counters into vector registers.
#ifndef __clang__
#pragma GCC optimize("no-gcse", "no-crossjumping", "no-tree-tail-merge", "no-tree-vectorize")
#endif

#include "vm/interpreter.h"

#include "core/console.h"
#include "core/error.h"
#include "vm/builtins.h"
#include "vm/diagnostics.h"
#include "vm/entity_text.h"
#include "vm/vm.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int RUNAWAY_LIMIT = 99999;
constexpr uint32_t LOCALS_STACK_WORDS = 2048;
constexpr size_t CALL_STACK_STEP = 32;

// Each run that a builtin starts takes native stack and has a runaway limit of its own. Without a
// bound on their sum, loops around such builtins would multiply into a hang.
constexpr int MAX_NESTED_RUNS = 100;
constexpr int64_t MAX_NESTED_STATEMENTS = 100'000'000;

constexpr double STATE_SECONDS = 0.1;

struct Frame {
    const ProgsStatement* statement = nullptr;
    ProgsFunction* function = nullptr;
};

// How far execution has come.
struct Position {
    Frame current;
    size_t call_depth = 0;
    size_t locals_used = 0;
};

// What nested runs share.
struct Machine {
    Position position;
    int nested_runs = 0;
    int64_t nested_statements = 0; // since the outermost run began
    std::vector<Frame> call_stack;
    size_t call_room = 0; // its size, without the subtraction
    std::array<Word, LOCALS_STACK_WORDS> locals_stack{};
} vm;

// Takes the stacks back to where a run found them, when an error ends it too.
class RunScope {
public:
    RunScope()
    {
        if (vm.nested_runs++ == 0)
            vm.nested_statements = 0;
    }

    ~RunScope()
    {
        --vm.nested_runs;
        vm.position = start_;
    }

    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    Position start_ = vm.position;
};

// One text for all frames, because each print may redraw the screen and the stack may be very deep.
void PR_StackTrace()
{
    const auto line = [](const ProgsFunction* function) {
        return function ? COM_FormatTemp("%12s : %s\n", function->file, function->name)
                        : "<NO FUNCTION>\n";
    };
    const Position& at = vm.position;
    std::string text = at.call_depth == 0 ? "<NO STACK>\n" : line(at.current.function);
    for (size_t depth = at.call_depth; depth-- > 0;)
        text += line(vm.call_stack[depth].function);
    Con_Printf("%s", text.c_str());
}

// Most counts are tiny, and unrolled they cost one taken branch in place of one for each word.
template <typename Action>
void ForEachWord(size_t count, Action action)
{
    constexpr size_t UNROLLED = 4;
#pragma GCC unroll 4
    for (size_t i = 0; i < UNROLLED; ++i) {
        if (i == count)
            return;
        action(i);
    }
    for (size_t i = UNROLLED; i < count; ++i)
        action(i);
}

// Word by word, and kept from becoming a library call or wide moves: the counts are tiny, and a
// wide load of words that were just stored singly stalls the processor.
void CopyWords(Word* to, const Word* from, size_t count)
{
    ForEachWord(count, [&](size_t i) { to[i] = static_cast<const volatile Word*>(from)[i]; });
}

// The members are all inlined into Execute, so that the fields live in registers.
class Run {
public:
    [[gnu::flatten]] static void Execute(ProgsFunction& entry);

private:
    float Float(int word) const { return LoadWords<float>(globals + word); }
    Vec3 Vector(int word) const { return {Float(word), Float(word + 1), Float(word + 2)}; }
    void Set(int word, float value) const { StoreWords(globals + word, value); }
    void Set(int word, bool value) const { Set(word, value ? 1.0f : 0.0f); }
    void Set(int word, int value) const { Set(word, static_cast<float>(value)); }
    void Set(int word, Vec3 value) const
    {
        Set(word, value.x);
        Set(word + 1, value.y);
        Set(word + 2, value.z);
    }

    // Credits the function with the statements since the last time, the running one included.
    void SettleProfile()
    {
        function->profile += settled - (budget - 1);
        settled = budget - 1;
    }

    void Publish()
    {
        SettleProfile();
        vm.position = {{statement, function}, call_depth, locals_used};
    }

    void Check(bool sound, const char* complaint)
    {
        if (!sound) [[unlikely]] {
            Publish();
            PR_RunError("%s", complaint);
        }
    }

    const char* Text(int word)
    {
        Publish();
        return PR_GetString({globals[word]});
    }

    // The rotation moves any bits of a misaligned reference to the top, where they fail the test.
    EdictNum Entity(Word reference)
    {
        const uint32_t number = std::rotr(reference, edict_shift);
        Check(number < static_cast<uint32_t>(num_edicts), "NUM_FOR_EDICT: bad pointer");
        return {static_cast<int>(number)};
    }

    Word* Field(EdictNum ent, Word offset, uint32_t words)
    {
        Check(offset <= progs.entity_fields - words, "bad field offset");
        return ent.Words() + offset;
    }

    Word* Pointee(Word pointer, uint32_t words)
    {
        const uint32_t number = pointer >> edict_shift;
        const uint32_t offset = std::rotr(pointer & (edict_size - 1), 2);
        Check(number < static_cast<uint32_t>(num_edicts) && offset <= progs.entity_fields - words,
              "bad field pointer");
        return EdictNum{static_cast<int>(number)}.Words() + offset;
    }

    void SetState(float frame, FunctionRef think)
    {
        const EdictNum self = Entity(progs_globals->self.offset);
        self->next_think = static_cast<float>(progs_globals->time + STATE_SECONDS);
        if (self->frame != frame)
            self->frame = frame;
        self->think = think;
    }

    ProgsFunction& Callee(Word number)
    {
        Check(number != 0, "NULL function");
        Check(number < function_count, "bad function number");
        return progs.functions.all[number];
    }

    // Returns the callee's first statement.
    const ProgsStatement* PR_EnterFunction(ProgsFunction& callee)
    {
        const size_t locals = callee.locals;
        const size_t parm_words = callee.parm_words;
        Word* const variables = globals + callee.parm_start;

        if (call_depth == vm.call_room) [[unlikely]]
            vm.call_stack.resize(vm.call_room += CALL_STACK_STEP);
        vm.call_stack[call_depth++] = {statement, function};
        if (locals_used + locals > LOCALS_STACK_WORDS) [[unlikely]] {
            vm.position = {{statement, function}, call_depth, locals_used};
            PR_RunError("PR_ExecuteProgram: locals stack overflow\n");
        }
        CopyWords(vm.locals_stack.data() + locals_used, variables, locals);
        locals_used += locals;
        ForEachWord(parm_words, [&](size_t i) { variables[i] = globals[callee.parm_sources[i]]; });

        function = &callee;
        return progs.statements.data() + callee.first_statement;
    }

    // Returns the statement that made the call.
    const ProgsStatement* LeaveFunction()
    {
        locals_used -= function->locals;
        CopyWords(globals + function->parm_start, vm.locals_stack.data() + locals_used,
                  function->locals);
        const Frame& caller = vm.call_stack[--call_depth];
        function = caller.function;
        return caller.statement;
    }

    Word* const globals = progs.globals.data();
    const size_t function_count = progs.functions.all.size();
    const int edict_shift = std::countr_zero(edict_size);
    const ProgsStatement* statement = vm.position.current.statement;
    ProgsFunction* function = vm.position.current.function;
    size_t call_depth = vm.position.call_depth;
    size_t locals_used = vm.position.locals_used;
    int64_t budget = RUNAWAY_LIMIT;  // statements that may still complete
    int64_t settled = RUNAWAY_LIMIT; // the budget as far as the profile has counted
};

// Threaded dispatch: each handler ends in a jump of its own, which the processor predicts apart.
// Where one opcode usually follows another it is run in line, and can take what it needs from a
// register instead of waiting for memory. Tracing swaps the table for one that always leads through
// the printer.
void Run::Execute(ProgsFunction& entry)
{
    // clang-format off
    // NOLINTBEGIN(bugprone-macro-parentheses): labels cannot be put in parentheses
#define HANDLER(identifier, handler, ...) &&handler,
#define TRACER(...) &&Trace,
    static const void* const HANDLERS[] = {FOR_EACH_OPCODE(HANDLER) &&Bad, &&PastEnd};
    static const void* const TRACERS[] = {FOR_EACH_OPCODE(TRACER) &&Trace, &&PastEnd};

#define A (run.statement->a)
#define B (run.statement->b)
#define C (run.statement->c)
#define HANDLER_IN(jumps) (jumps)[static_cast<int>(run.statement->op)]
#define ADVANCE_TO(next)  if (--run.budget == 0) [[unlikely]] goto Runaway; run.statement = (next)
#define CONTINUE_AT(next) { ADVANCE_TO(next); goto *HANDLER_IN(table); }
#define NEXT              CONTINUE_AT(run.statement + 1)
#define EXPECT(handler, next) \
    ADVANCE_TO(next); if (HANDLER_IN(table) != &&handler) [[unlikely]] goto *HANDLER_IN(table)
#define BRANCH_IF(taken)  if (taken) CONTINUE_AT(run.statement + B) NEXT
#define RESULT(value)     run.Set(C, value); NEXT
#define CONDITION(value)  run.Set(C, value); EXPECT(IfNot, run.statement + 1); BRANCH_IF(words[A] == 0)
    // NOLINTEND(bugprone-macro-parentheses)

    Run run;
    Word* const words = run.globals;
    const void* const* table = HANDLERS;
    const size_t exit_depth = run.call_depth;
    const ProgsStatement* target = run.PR_EnterFunction(entry);
    run.statement = target;
    goto *HANDLER_IN(table);

MulF:   RESULT(run.Float(A) * run.Float(B));
MulV:   RESULT(Dot(run.Vector(A), run.Vector(B)));
MulFV:  RESULT(run.Vector(B) * run.Float(A));
MulVF:  RESULT(run.Vector(A) * run.Float(B));
Div:    RESULT(run.Float(A) / run.Float(B));
AddF:   RESULT(run.Float(A) + run.Float(B));
AddV:   RESULT(run.Vector(A) + run.Vector(B));
SubF:   RESULT(run.Float(A) - run.Float(B));
SubV:   RESULT(run.Vector(A) - run.Vector(B));
BitAnd: RESULT(ToInt(run.Float(A)) & ToInt(run.Float(B)));
BitOr:  RESULT(ToInt(run.Float(A)) | ToInt(run.Float(B)));

And:    CONDITION(run.Float(A) != 0 && run.Float(B) != 0);
Or:     CONDITION(run.Float(A) != 0 || run.Float(B) != 0);
Le:     CONDITION(run.Float(A) <= run.Float(B));
Ge:     CONDITION(run.Float(A) >= run.Float(B));
Lt:     CONDITION(run.Float(A) < run.Float(B));
Gt:     CONDITION(run.Float(A) > run.Float(B));
EqF:    CONDITION(run.Float(A) == run.Float(B));
NeF:    CONDITION(run.Float(A) != run.Float(B));
NotF:   CONDITION(run.Float(A) == 0);
EqV:    CONDITION(run.Vector(A) == run.Vector(B));
NeV:    CONDITION(run.Vector(A) != run.Vector(B));
NotV:   CONDITION(run.Vector(A) == Vec3{});
EqS:    CONDITION(std::strcmp(run.Text(A), run.Text(B)) == 0);
NeS:    CONDITION(std::clamp(std::strcmp(run.Text(A), run.Text(B)), -1, 1));
NotS:   CONDITION(words[A] == 0 || *run.Text(A) == '\0');
EqBits: CONDITION(words[A] == words[B]);
NeBits: CONDITION(words[A] != words[B]);
IsNull: CONDITION(words[A] == 0);

Store:
    words[B] = words[A];
    NEXT;
StoreV:
    CopyWords(words + B, words + A, 3);
    NEXT;
Load:
    words[C] = *run.Field(run.Entity(words[A]), words[B], 1);
    NEXT;
LoadV:
    CopyWords(words + C, run.Field(run.Entity(words[A]), words[B], 3), 3);
    NEXT;
Address: {
    const int pointer = C;
    Word* const field = run.Field(run.Entity(words[A]), words[B], 1);
    run.Check(words[A] != 0 || !vm_world_locked, "assignment to world entity");
    words[pointer] = words[A] + words[B] * sizeof(Word);
    EXPECT(StoreP, run.statement + 1);
    if (B != pointer) [[unlikely]]
        goto StoreP;
    *field = words[A];
    NEXT;
}
StoreP:
    *run.Pointee(words[B], 1) = words[A];
    NEXT;
StorePV:
    CopyWords(run.Pointee(words[B], 3), words + A, 3);
    NEXT;
State:
    run.SetState(run.Float(A), {words[B]});
    NEXT;

If:
    BRANCH_IF(words[A] != 0);
IfNot:
    BRANCH_IF(words[A] == 0);
Goto:
    CONTINUE_AT(run.statement + A);

Call: {
    ProgsFunction& callee = run.Callee(words[A]);
    if (callee.first_statement >= 0) [[likely]] {
        run.SettleProfile();
        target = run.PR_EnterFunction(callee);
        CONTINUE_AT(target);
    }
    run.Publish();
    vm_arg_count = static_cast<int>(run.statement->op) - static_cast<int>(Opcode::Call0);
    PR_CallBuiltin(-int64_t{callee.first_statement});
    table = vm_tracing ? TRACERS : HANDLERS;
    NEXT;
}
Return: {
    const Word result = words[A];
    words[RETURN_WORD] = result;
    CopyWords(words + RETURN_WORD + 1, words + A + 1, 2);
    run.SettleProfile();
    target = run.LeaveFunction();
    if (run.call_depth == exit_depth) [[unlikely]] {
        vm.nested_statements += RUNAWAY_LIMIT - run.settled;
        return;
    }
    EXPECT(Store, target + 1);
    if (words[A] != result) [[unlikely]]
        goto Store;
    words[B] = result; // from the register, which saves waiting for the store above
    NEXT;
}

Trace:
    PR_PrintStatement(*run.statement);
    goto *HANDLER_IN(HANDLERS);
Bad:
    run.Publish();
    PR_RunError("Bad opcode %i", progs.bad_opcodes.at(run.statement - progs.statements.data()));
PastEnd:
    run.Publish();
    PR_RunError("ran past the last statement");
Runaway:
    ++run.budget; // the statement that has just completed is the one to report
    run.Publish();
    PR_RunError("runaway loop error");
    // clang-format on
}

} // namespace

void PR_ExecuteProgram(FunctionRef function)
{
    if (!function || function.number >= progs.functions.all.size()) {
        if (progs_globals->self)
            ED_Print(PR_Self());
        Host_Error("PR_ExecuteProgram: NULL function");
    }
    ProgsFunction& entry = progs.functions.all[function.number];
    if (entry.first_statement < 0)
        PR_RunError("PR_ExecuteProgram: %s is a builtin", entry.name);

    const RunScope scope;
    if (vm.nested_runs > MAX_NESTED_RUNS)
        PR_RunError("PR_ExecuteProgram: runs nested too deeply");
    if (vm.nested_statements > MAX_NESTED_STATEMENTS)
        PR_RunError("runaway loop error");
    vm_tracing = false;
    Run::Execute(entry);
}

void PR_RunError(const char* format, ...)
{
    FORMAT_ARGUMENTS(message, format);
    if (vm.position.current.statement)
        PR_PrintStatement(*vm.position.current.statement);
    PR_StackTrace();
    Con_Printf("%s\n", message.c_str());
    Host_Error("Program error");
}

const char* PR_CurrentFunctionName()
{
    return vm.position.current.function->name;
}
