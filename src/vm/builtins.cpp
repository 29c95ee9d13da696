// The table of builtins, and their checked access to arguments and results.
#include "vm/builtins.h"

#include "vm/program.h"
#include "vm/vm.h"

namespace {

// Keeps the engine functions in an array by number, which PR_AddBuiltins fills and PR_CallBuiltin
// calls through. A builtin has no C++ parameters: it reads its arguments out of the program's
// globals with the argument functions here, and PR_Return leaves its result in the global at
// RETURN_WORD.
constexpr int NUM_BUILTINS = 79;

void PF_Unimplemented()
{
    PR_RunError("unimplemented bulitin");
}

// Each slot starts with a function that raises an error, so a number that nobody has added is
// reported instead of jumping through a null pointer.
auto builtin_table = [] {
    std::array<Builtin, NUM_BUILTINS> table{};
    table.fill(PF_Unimplemented);
    return table;
}();

template <typename T>
T Argument(int index)
{
    return LoadWords<T>(&progs.globals[ArgumentWord(index)]);
}

template <typename T>
void SetResult(T value)
{
    StoreWords(&progs.globals[RETURN_WORD], value);
}

} // namespace

void PR_AddBuiltins(std::span<const NumberedBuiltin> builtins)
{
    for (const NumberedBuiltin& builtin : builtins)
        builtin_table.at(builtin.number) = builtin.function;
}

void PR_CallBuiltin(int64_t number)
{
    if (number >= NUM_BUILTINS)
        PR_RunError("Bad builtin call number");
    builtin_table[number]();
}

float PR_FloatArg(int index)
{
    return Argument<float>(index);
}

Vec3 PR_VectorArg(int index)
{
    return Argument<Vec3>(index);
}

EdictNum PR_EdictArg(int index)
{
    return NUM_FOR_EDICT(Argument<EdictRef>(index));
}

Word PR_FieldArg(int index)
{
    const auto field = Argument<Word>(index);
    if (field >= progs.entity_fields)
        PR_RunError("bad field offset");
    return field;
}

StringRef PR_StringRefArg(int index)
{
    const auto string = Argument<StringRef>(index);
    PR_GetString(string); // the check
    return string;
}

// The pointer leads into the game strings, which PR_AllocString may move as they grow, so use or
// copy the text before allocating.
const char* PR_StringArg(int index)
{
    return PR_GetString(Argument<StringRef>(index));
}

std::string PF_ConcatArgs(int first)
{
    std::string text;
    for (int i = first; i < vm_arg_count; ++i)
        text += PR_StringArg(i);
    return text;
}

void PR_Return(float value)
{
    SetResult(value);
}

void PR_Return(Vec3 value)
{
    SetResult(value);
}

void PR_Return(EdictNum value)
{
    // Entities go back as byte offsets: with an edict_size of 512, entity 3 becomes 1536.
    SetResult<EdictRef>(value);
}

void PR_Return(StringRef value)
{
    SetResult(value);
}
