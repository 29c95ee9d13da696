// Lays a game program out as a file.
#include "formats/program.h"

#include "formats/output.h"

namespace formats {
namespace {

// Writes a program as a header of fixed size followed by six sections, each announced in the
// header by its offset and count. Header and body grow side by side and are joined at the end. The
// header is 15 words of 4 bytes: version, layout, six pairs and the number of entity fields.
constexpr int HEADER_SIZE = 60;
constexpr int SAVED_BIT = 0x8000;
constexpr size_t PARM_SLOTS = 8;

} // namespace

// Does not look for an equal text, so adding one twice stores it twice.
int ProgramFile::AddString(std::string_view text)
{
    const int offset = static_cast<int>(strings.size());
    strings += text;
    strings += '\0';
    return offset;
}

Bytes WriteProgram(ProgramFile program)
{
    Bytes header;
    Bytes body;
    const auto begin_section = [&](size_t count) {
        // Must run before the section's first byte is added, as the body's size is its offset.
        Put<int32_t>(header, HEADER_SIZE + body.size(), count);
    };
    Put<int32_t>(header, program.version, program.layout);

    begin_section(program.statements.size());
    // Negative operands, such as backward jumps, keep their low 16 bits: -6 becomes 65530.
    for (const auto& statement : program.statements)
        Put<uint16_t>(body, statement.op, statement.a, statement.b, statement.c);

    for (const auto* definitions : {&program.global_definitions, &program.field_definitions}) {
        begin_section(definitions->size());
        for (const auto& def : *definitions) {
            Put<uint16_t>(body, static_cast<int>(def.type) | (def.saved ? SAVED_BIT : 0),
                          def.offset);
            Put<int32_t>(body, program.AddString(def.name));
        }
    }

    // Added once, and shared by all functions.
    const int source_name = program.AddString(program.source_name);
    begin_section(program.functions.size());
    for (const auto& function : program.functions) {
        const std::vector<int>& sizes = function.parm_sizes;
        Put<int32_t>(body, function.first_statement, function.parm_start, function.locals, 0,
                     program.AddString(function.name), source_name, sizes.size());
        for (size_t i = 0; i < PARM_SLOTS; i++)
            Put<uint8_t>(body, i < sizes.size() ? sizes[i] : 0);
    }

    // Has to follow the definitions and functions, which were still adding their names to this
    // copy's strings.
    begin_section(program.strings.size());
    PutBytes(body, AsBytes(program.strings));

    begin_section(program.globals.size());
    for (const uint32_t word : program.globals)
        Put<uint32_t>(body, word);

    Put<int32_t>(header, program.entity_fields);
    PutBytes(header, body);
    return header;
}

} // namespace formats
