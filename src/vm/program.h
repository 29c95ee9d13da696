// The loaded game program. The loader has checked every index in it: operands and definitions lie
// inside their blocks, branches and functions lead to statements, and names are terminated texts.
#pragma once

#include "vm/opcodes.h"
#include "vm/variables.h"

#include <string_view>
#include <unordered_map>
#include <vector>

enum class ValueType : uint16_t { Void, String, Float, Vector, Entity, Field, Function, Pointer };

constexpr int WordsOf(ValueType type)
{
    return type == ValueType::Vector ? 3 : type == ValueType::Pointer ? 2 : 1;
}

// Both blocks of variables end in this many spare words, because a return copies a whole vector and
// a pointer is shown as two words, wherever they lie.
constexpr int SPARE_WORDS = 2;

struct ProgsStatement {
    Opcode op;
    int16_t a;
    int16_t b;
    int16_t c;
};

struct ProgsDef {
    const char* name;
    ValueType type;
    uint16_t offset; // in words
    bool saved;
};

struct ProgsFunction {
    const char* name;
    const char* file;
    int32_t first_statement; // negative: minus the number of a builtin
    uint32_t parm_start;
    uint32_t locals;
    int64_t profile; // statements run
    uint32_t parm_words;
    std::array<uint8_t, 3 * MAX_PARMS> parm_sources; // the global word that fills each of those
};

// Records in file order, and the first of each name.
template <typename Record>
struct NamedRecords {
    std::vector<Record> all;
    std::unordered_map<std::string_view, size_t> by_name;

    void Add(const Record& record)
    {
        by_name.try_emplace(record.name, all.size());
        all.push_back(record);
    }

    const Record* Find(std::string_view name) const
    {
        const auto found = by_name.find(name);
        return found == by_name.end() ? nullptr : &all[found->second];
    }
};

struct Program {
    std::vector<char> strings; // the names point into it
    std::vector<ProgsStatement> statements;
    std::unordered_map<size_t, int> bad_opcodes; // by statement: what the file had for Opcode::Bad
    NamedRecords<ProgsDef> globaldefs;
    NamedRecords<ProgsDef> fielddefs;
    NamedRecords<ProgsFunction> functions;
    std::vector<Word> globals;
    uint32_t entity_fields = 0;
};

inline Program progs;

// The first definition at that word, or null.
const ProgsDef* PR_DefAtOffset(const NamedRecords<ProgsDef>& defs, Word offset);

inline FunctionRef PR_FunctionRef(const ProgsFunction& function)
{
    return {static_cast<uint32_t>(&function - progs.functions.all.data())};
}
