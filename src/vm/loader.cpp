// Reads progs.dat and checks everything about it that can be known before it runs.
#include "core/console.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "vm/program.h"
#include "vm/vm.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int PROGS_VERSION = 6;
// The header's crc must equal this before the globals are viewed as ProgsGlobals, because a
// program built for another layout would have its variables at other offsets.
constexpr int PROGS_LAYOUT = 5927;
// The top bit of a definition's type: 0x8003 is type 3 with the flag set.
constexpr uint16_t DEF_SAVEGLOBAL = 0x8000;
constexpr int MAX_ENTITY_FIELDS = 0x10000; // as far as a definition can point
constexpr size_t MAX_NAME_LENGTH = 1024;   // names may overlap, and each is hashed

// The count is in elements of the section's type, not in bytes.
struct Section {
    int32_t offset;
    int32_t count;
};

// Read from the file in one piece, so the order and width of the members are the file format: 15
// words of 32 bits.
struct ProgsHeader {
    int32_t version;
    int32_t crc;
    Section statements;
    Section globaldefs;
    Section fielddefs;
    Section functions;
    Section strings;
    Section globals;
    int32_t entity_fields;
};

struct FileDef {
    uint16_t type;
    uint16_t offset;
    int32_t name;
};

// A negative first_statement marks a builtin: -5 makes the interpreter call builtin number 5.
struct FileFunction {
    int32_t first_statement;
    int32_t parm_start;
    int32_t locals;
    int32_t profile;
    int32_t name;
    int32_t file;
    int32_t num_parms;
    std::array<uint8_t, MAX_PARMS> parm_size;
};

// Each entry is what a byte leaves behind after eight shifts from the top of the register. Byte 1
// starts as 0x0100, reaches 0x8000 after seven shifts, and the eighth drops that bit and leaves
// 0x1021.
constexpr auto CRC_TABLE = [] {
    constexpr uint16_t POLYNOMIAL = 0x1021;
    std::array<uint16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        uint16_t crc = byte << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc << 1) ^ (crc & 0x8000 ? POLYNOMIAL : 0);
        table[byte] = crc;
    }
    return table;
}();

uint16_t Crc16(ByteSpan bytes)
{
    uint16_t crc = 0xFFFF;
    for (const uint8_t byte : bytes)
        crc = (crc << 8) ^ CRC_TABLE[(crc >> 8) ^ byte];
    return crc;
}

// The sum is made in 64 bits, so two large 32-bit values from the file cannot wrap round and pass.
// With size 13, start 10 and length 3 fit, but start 11 does not.
bool Inside(int64_t start, int64_t length, int64_t size)
{
    return start >= 0 && length >= 0 && start + length <= size;
}

class Loader {
public:
    explicit Loader(ByteSpan file) : reader_(file), header_(reader_.Read<ProgsHeader>()) {}

    Program Load() &&
    {
        CheckHeader();
        program_.entity_fields = header_.entity_fields;
        program_.strings = ReadSection<char>(header_.strings);
        // Ends a last name that lacks its terminator, so that strlen in Name stops inside the
        // table. It must come before any name is taken, since growing the table could move it and
        // leave those pointers dangling.
        program_.strings.push_back('\0');
        program_.globals = ReadSection<Word>(header_.globals);
        // Return copies three words from an operand that is checked as one, so a result in the
        // last global is read on into these. The checks use the header's count, so no operand may
        // name a spare word.
        program_.globals.resize(program_.globals.size() + SPARE_WORDS);
        ReadStatements();
        ReadFunctions();
        ReadDefinitions();
        return std::move(program_);
    }

private:
    template <typename T>
    std::vector<T> ReadSection(Section section)
    {
        reader_.Seek(section.offset);
        return reader_.ReadArray<T>(section.count);
    }

    void CheckHeader() const
    {
        if (header_.version != PROGS_VERSION)
            Sys_Error("progs.dat has wrong version number (%i should be %i)", header_.version,
                      PROGS_VERSION);
        if (header_.crc != PROGS_LAYOUT)
            Sys_Error("progs.dat system vars have been modified, progdefs is out of date");
        Require(Inside(0, sizeof(ProgsGlobals) / sizeof(Word), header_.globals.count),
                "it has too few globals");
        // The lower bound also keeps the interpreter's `entity_fields - words` from going below
        // zero, which would let any field offset through.
        Require(Inside(0, sizeof(EntityVars) / sizeof(Word), header_.entity_fields) &&
                    header_.entity_fields <= MAX_ENTITY_FIELDS,
                "it has too few or too many entity fields");
    }

    const char* Name(int32_t offset) const
    {
        Require(Inside(offset, 1, std::ssize(program_.strings)),
                "a name lies outside the string table");
        const char* const name = &program_.strings[offset];
        Require(std::strlen(name) <= MAX_NAME_LENGTH, "a name is too long");
        return name;
    }

    // A branch counts from its own statement: at statement 10, -10 leads to statement 0 and -11 is
    // refused. A vector may start no later than three words before the end of the globals.
    void CheckOperand(Operand kind, int16_t value, int64_t statement) const
    {
        if (kind == Operand::Branch)
            Require(Inside(statement + value, 1, header_.statements.count),
                    "a branch leads outside the statements");
        else if (kind != Operand::None)
            Require(Inside(value, kind == Operand::Vector ? 3 : 1, header_.globals.count),
                    "an operand lies outside the globals");
    }

    void ReadStatements()
    {
        program_.statements = ReadSection<ProgsStatement>(header_.statements);
        for (int i = 0; i < header_.statements.count; ++i) {
            ProgsStatement& statement = program_.statements[i];
            const int op = static_cast<int>(statement.op);
            // An unknown opcode is no error until it is reached. Its number is kept by statement
            // index for the message, and its operands go unchecked because Bad never uses them.
            if (op >= NUM_OPCODES) {
                program_.bad_opcodes[i] = op;
                statement.op = Opcode::Bad;
                continue;
            }
            CheckOperand(OPCODES[op].a, statement.a, i);
            CheckOperand(OPCODES[op].b, statement.b, i);
            CheckOperand(OPCODES[op].c, statement.c, i);
        }
        // Execution that runs off the end lands here, and handlers that peek at the following
        // statement find one to read.
        program_.statements.push_back({Opcode::PastEnd});
    }

    // Flattens the parameter list, so that a call copies its arguments in one loop.
    void ReadFrameLayout(const FileFunction& record, ProgsFunction& function) const
    {
        Require(record.num_parms <= MAX_PARMS, "a function has too many parameters");
        for (int parm = 0; parm < record.num_parms; ++parm) {
            Require(record.parm_size[parm] <= 3, "a parameter is larger than a vector");
            // Parameters of sizes 1 and 3 give four sources: the first word of argument 0, then
            // the three words of argument 1. A negative num_parms gives none.
            for (int word = 0; word < record.parm_size[parm]; ++word)
                function.parm_sources[function.parm_words++] = ArgumentWord(parm) + word;
        }
        // A call saves `locals` words from parm_start but writes parm_words there, and neither
        // count bounds the other, so both spans are checked.
        Require(Inside(record.parm_start, record.locals, header_.globals.count) &&
                    Inside(record.parm_start, function.parm_words, header_.globals.count),
                "a function's variables lie outside the globals");
        function.parm_start = record.parm_start;
        function.locals = record.locals;
    }

    void ReadFunctions()
    {
        for (const FileFunction& record : ReadSection<FileFunction>(header_.functions)) {
            ProgsFunction function{.name = Name(record.name),
                                   .file = Name(record.file),
                                   .first_statement = record.first_statement,
                                   .profile = record.profile};
            Require(record.first_statement < header_.statements.count,
                    "a function starts outside the statements");
            // A builtin has no frame, so its parameter fields are not looked at.
            if (record.first_statement >= 0)
                ReadFrameLayout(record, function);
            // Function references index this list, so every record goes in, in file order.
            program_.functions.Add(function);
        }
    }

    ProgsDef Definition(const FileDef& record, int block_words) const
    {
        const auto type = static_cast<ValueType>(record.type & ~DEF_SAVEGLOBAL);
        Require(Inside(record.offset, type == ValueType::Vector ? 3 : 1, block_words),
                "a definition lies outside its variables");
        return {Name(record.name), type, record.offset, (record.type & DEF_SAVEGLOBAL) != 0};
    }

    void ReadDefinitions()
    {
        for (const FileDef& record : ReadSection<FileDef>(header_.globaldefs))
            program_.globaldefs.Add(Definition(record, header_.globals.count));
        for (const FileDef& record : ReadSection<FileDef>(header_.fielddefs)) {
            if (record.type & DEF_SAVEGLOBAL)
                Sys_Error("PR_LoadProgs: pr_fielddefs[i].type & DEF_SAVEGLOBAL");
            program_.fielddefs.Add(Definition(record, header_.entity_fields));
        }
    }

    // Must stay ahead of header_, which the constructor reads through it.
    ByteReader reader_;
    ProgsHeader header_;
    Program program_;
};

} // namespace

void PR_LoadProgs()
{
    const std::optional<Bytes> file = COM_LoadFile("progs.dat");
    if (!file)
        Sys_Error("PR_LoadProgs: couldn't load progs.dat");
    Con_DPrintf("Programs occupy %iK.\n", static_cast<int>(file->size() / 1024));

    try {
        // The program is replaced only once the new one is complete, so malformed data that throws
        // leaves the old one in place.
        progs = Loader(*file).Load();
    } catch (const BadData& fault) {
        Host_Error("PR_LoadProgs: progs.dat is malformed: %s", fault.what());
    }

    progs_crc = Crc16(*file);
    // Points into the vector just assigned, so it has to be set again after each load.
    progs_globals = reinterpret_cast<ProgsGlobals*>(progs.globals.data());
    // A power of two lets the interpreter split a field pointer with a shift and a mask: 105
    // fields round up to 128 words, or 512 bytes, and a shift of 9.
    edict_size = std::bit_ceil(progs.entity_fields) * sizeof(Word);
    vm_world_locked = false;
    ED_ClearStore();
    PR_SetStringTable({progs.strings.data(), progs.strings.size()});
}

// Finds the first definition that starts exactly at the offset, or null. The middle of a vector
// matches only if it has a definition of its own.
const ProgsDef* PR_DefAtOffset(const NamedRecords<ProgsDef>& defs, Word offset)
{
    const auto found = std::find_if(defs.all.begin(), defs.all.end(),
                                    [&](const ProgsDef& def) { return def.offset == offset; });
    return found == defs.all.end() ? nullptr : &*found;
}
