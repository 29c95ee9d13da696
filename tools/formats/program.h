// A game program as the file progs.dat holds it. formats/script.h compiles one from C++; a test may
// also fill one in, or damage one, by hand.
#pragma once

#include "core/bytes.h"

#include <string>
#include <vector>

namespace formats {

enum class ProgramType { Void, String, Float, Vector, Entity, Field, Function, Pointer };

struct ProgramFile {
    struct Statement {
        int op = 0;
        int a = 0;
        int b = 0;
        int c = 0;
    };
    struct Definition {
        std::string name;
        ProgramType type = ProgramType::Void;
        int offset = 0;
        bool saved = false;
    };
    struct Function {
        std::string name;
        int first_statement = 0; // negative: minus the number of a builtin
        int parm_start = 0;
        int locals = 0;
        std::vector<int> parm_sizes;
    };

    int version = 6;
    int layout = 5927;
    std::string source_name = "game";

    // Nothing real may lie at index 0 of these.
    std::vector<Statement> statements{1};
    std::vector<Definition> global_definitions{1};
    std::vector<Definition> field_definitions{1};
    std::vector<Function> functions{1};
    std::string strings{'\0'};

    std::vector<uint32_t> globals;
    int entity_fields = 0;

    // Returns the text's offset.
    int AddString(std::string_view text);
};

Bytes WriteProgram(ProgramFile program);

} // namespace formats
