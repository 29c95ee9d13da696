// The disassembly of a statement, and the profile.
#include "vm/diagnostics.h"

#include "core/console.h"
#include "vm/entity_text.h"

#include <algorithm>
#include <string>

namespace {

// Shows a statement as text, and ranks functions by the statements they ran. PR_PrintStatement
// puts the opcode's name before the text from OperandsText, which names the globals through
// GlobalText. PR_Profile_f reads the counters kept in the program's functions and then zeroes
// them, so a listing covers the time since the one before.
constexpr size_t PROFILE_LINES = 10;

enum class Show { Name, NameAndValue };

// An operand that its opcode does not use is unchecked, but a definition is always inside the
// block.
std::string GlobalText(int word, Show show)
{
    const ProgsDef* const def = PR_DefAtOffset(progs.globaldefs, word);
    std::string text = COM_FormatTemp("%i(%s)", word, def ? def->name : "???");
    if (def && show == Show::NameAndValue)
        text += PR_ValueString(def->type, &progs.globals[word]);
    return COM_FormatTemp("%-20s ", text.c_str());
}

std::string OperandsText(const ProgsStatement& s)
{
    if (s.op == Opcode::If || s.op == Opcode::IfNot)
        return GlobalText(s.a, Show::NameAndValue) + COM_FormatTemp("branch %i", s.b);
    if (s.op == Opcode::Goto)
        return COM_FormatTemp("branch %i", s.a);
    // Relies on the store opcodes being consecutive in the enum. The source is shown with its
    // value, the target by name alone.
    if (s.op >= Opcode::StoreF && s.op <= Opcode::StoreFnc)
        return GlobalText(s.a, Show::NameAndValue) + GlobalText(s.b, Show::Name);

    std::string text;
    if (s.a)
        text += GlobalText(s.a, Show::NameAndValue);
    if (s.b)
        text += GlobalText(s.b, Show::NameAndValue);
    if (s.c)
        text += GlobalText(s.c, Show::Name);
    return text;
}

} // namespace

void PR_PrintStatement(const ProgsStatement& statement)
{
    const int op = static_cast<int>(statement.op);
    // An opcode beyond the table gets no name, but its operands are still printed.
    const std::string name = op < NUM_OPCODES ? COM_FormatTemp("%-10s ", OPCODES[op].name) : "";
    Con_Printf("%s%s\n", name.c_str(), OperandsText(statement).c_str());
}

void PR_Profile_f()
{
    // Sorts a copy, because a function's number is its index in progs.functions.all.
    std::vector<ProgsFunction> ranking = progs.functions.all;
    std::stable_sort(ranking.begin(), ranking.end(),
                     [](const auto& a, const auto& b) { return a.profile > b.profile; });
    ranking.resize(std::min(ranking.size(), PROFILE_LINES));
    for (const ProgsFunction& function : ranking) {
        if (function.profile > 0)
            Con_Printf("%7lli %s\n", static_cast<long long>(function.profile), function.name);
    }
    for (ProgsFunction& function : progs.functions.all)
        function.profile = 0;
}
