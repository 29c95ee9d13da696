// The instruction set.
#pragma once

#include <array>
#include <cstdint>

// What an operand of a statement is.
enum class Operand : uint8_t {
    None,
    Scalar, // the index of a global word
    Vector, // the index of three
    Branch, // a distance in statements
};

// In the order of their numbers: identifier, printed name, operands a, b and c.
#define FOR_EACH_OPCODE(X)                                                                         \
    X(Done, "DONE", Scalar, None, None)                                                            \
    X(MulF, "MUL_F", Scalar, Scalar, Scalar)                                                       \
    X(MulV, "MUL_V", Vector, Vector, Scalar)                                                       \
    X(MulFV, "MUL_FV", Scalar, Vector, Vector)                                                     \
    X(MulVF, "MUL_VF", Vector, Scalar, Vector)                                                     \
    X(Div, "DIV", Scalar, Scalar, Scalar)                                                          \
    X(AddF, "ADD_F", Scalar, Scalar, Scalar)                                                       \
    X(AddV, "ADD_V", Vector, Vector, Vector)                                                       \
    X(SubF, "SUB_F", Scalar, Scalar, Scalar)                                                       \
    X(SubV, "SUB_V", Vector, Vector, Vector)                                                       \
    X(EqF, "EQ_F", Scalar, Scalar, Scalar)                                                         \
    X(EqV, "EQ_V", Vector, Vector, Scalar)                                                         \
    X(EqS, "EQ_S", Scalar, Scalar, Scalar)                                                         \
    X(EqE, "EQ_E", Scalar, Scalar, Scalar)                                                         \
    X(EqFnc, "EQ_FNC", Scalar, Scalar, Scalar)                                                     \
    X(NeF, "NE_F", Scalar, Scalar, Scalar)                                                         \
    X(NeV, "NE_V", Vector, Vector, Scalar)                                                         \
    X(NeS, "NE_S", Scalar, Scalar, Scalar)                                                         \
    X(NeE, "NE_E", Scalar, Scalar, Scalar)                                                         \
    X(NeFnc, "NE_FNC", Scalar, Scalar, Scalar)                                                     \
    X(Le, "LE", Scalar, Scalar, Scalar)                                                            \
    X(Ge, "GE", Scalar, Scalar, Scalar)                                                            \
    X(Lt, "LT", Scalar, Scalar, Scalar)                                                            \
    X(Gt, "GT", Scalar, Scalar, Scalar)                                                            \
    X(LoadF, "INDIRECT", Scalar, Scalar, Scalar)                                                   \
    X(LoadV, "INDIRECT", Scalar, Scalar, Vector)                                                   \
    X(LoadS, "INDIRECT", Scalar, Scalar, Scalar)                                                   \
    X(LoadEnt, "INDIRECT", Scalar, Scalar, Scalar)                                                 \
    X(LoadFld, "INDIRECT", Scalar, Scalar, Scalar)                                                 \
    X(LoadFnc, "INDIRECT", Scalar, Scalar, Scalar)                                                 \
    X(Address, "ADDRESS", Scalar, Scalar, Scalar)                                                  \
    X(StoreF, "STORE_F", Scalar, Scalar, None)                                                     \
    X(StoreV, "STORE_V", Vector, Vector, None)                                                     \
    X(StoreS, "STORE_S", Scalar, Scalar, None)                                                     \
    X(StoreEnt, "STORE_ENT", Scalar, Scalar, None)                                                 \
    X(StoreFld, "STORE_FLD", Scalar, Scalar, None)                                                 \
    X(StoreFnc, "STORE_FNC", Scalar, Scalar, None)                                                 \
    X(StorePF, "STOREP_F", Scalar, Scalar, None)                                                   \
    X(StorePV, "STOREP_V", Vector, Scalar, None)                                                   \
    X(StorePS, "STOREP_S", Scalar, Scalar, None)                                                   \
    X(StorePEnt, "STOREP_ENT", Scalar, Scalar, None)                                               \
    X(StorePFld, "STOREP_FLD", Scalar, Scalar, None)                                               \
    X(StorePFnc, "STOREP_FNC", Scalar, Scalar, None)                                               \
    X(Return, "RETURN", Scalar, None, None)                                                        \
    X(NotF, "NOT_F", Scalar, None, Scalar)                                                         \
    X(NotV, "NOT_V", Vector, None, Scalar)                                                         \
    X(NotS, "NOT_S", Scalar, None, Scalar)                                                         \
    X(NotEnt, "NOT_ENT", Scalar, None, Scalar)                                                     \
    X(NotFnc, "NOT_FNC", Scalar, None, Scalar)                                                     \
    X(If, "IF", Scalar, Branch, None)                                                              \
    X(IfNot, "IFNOT", Scalar, Branch, None)                                                        \
    X(Call0, "CALL0", Scalar, None, None)                                                          \
    X(Call1, "CALL1", Scalar, None, None)                                                          \
    X(Call2, "CALL2", Scalar, None, None)                                                          \
    X(Call3, "CALL3", Scalar, None, None)                                                          \
    X(Call4, "CALL4", Scalar, None, None)                                                          \
    X(Call5, "CALL5", Scalar, None, None)                                                          \
    X(Call6, "CALL6", Scalar, None, None)                                                          \
    X(Call7, "CALL7", Scalar, None, None)                                                          \
    X(Call8, "CALL8", Scalar, None, None)                                                          \
    X(State, "STATE", Scalar, Scalar, None)                                                        \
    X(Goto, "GOTO", Branch, None, None)                                                            \
    X(And, "AND", Scalar, Scalar, Scalar)                                                          \
    X(Or, "OR", Scalar, Scalar, Scalar)                                                            \
    X(BitAnd, "BITAND", Scalar, Scalar, Scalar)                                                    \
    X(BitOr, "BITOR", Scalar, Scalar, Scalar)

enum class Opcode : uint16_t {
#define OPCODE_IDENTIFIER(identifier, ...) identifier,
    FOR_EACH_OPCODE(OPCODE_IDENTIFIER)
#undef OPCODE_IDENTIFIER

    // The loader's own, which raise an error when they are reached.
    Bad,     // in place of an unknown opcode
    PastEnd, // after the last statement
};

constexpr int NUM_OPCODES = static_cast<int>(Opcode::Bad);
static_assert(NUM_OPCODES == 66);

struct OpcodeInfo {
    const char* name;
    Operand a;
    Operand b;
    Operand c;
};

constexpr std::array<OpcodeInfo, NUM_OPCODES> OPCODES{{
#define OPCODE_INFO(identifier, name, a, b, c) {name, Operand::a, Operand::b, Operand::c},
    FOR_EACH_OPCODE(OPCODE_INFO)
#undef OPCODE_INFO
}};
