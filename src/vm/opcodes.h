// The instruction set.
#pragma once

#include <array>
#include <cstdint>

// What an operand of a statement is.
enum class Operand : uint8_t {
    // The loader does not check the value of such an operand, so a handler must not use it as an
    // index or a distance.
    None,
    // The loader accepts 0 up to the number of globals less one. The word may itself hold a
    // reference, such as an entity or a field pointer, which is checked when the statement runs.
    Scalar, // the index of a global word
    // The operand names the first of the three, which lie side by side, so the last index accepted
    // is the number of globals less three.
    Vector, // the index of three
    // Signed, and counted from the branching statement itself, not from the one after it: at
    // statement 10, -4 leads to 6 and 1 is simply the next statement. A distance of 0 repeats the
    // statement until the runaway limit ends the run.
    Branch, // a distance in statements
};

// In the order of their numbers: identifier, handler in the interpreter, printed name, operands a,
// b and c.
#define FOR_EACH_OPCODE(X)                                                                         \
    X(Done, Return, "DONE", Scalar, None, None)                                                    \
    X(MulF, MulF, "MUL_F", Scalar, Scalar, Scalar)                                                 \
    X(MulV, MulV, "MUL_V", Vector, Vector, Scalar)                                                 \
    X(MulFV, MulFV, "MUL_FV", Scalar, Vector, Vector)                                              \
    X(MulVF, MulVF, "MUL_VF", Vector, Scalar, Vector)                                              \
    X(Div, Div, "DIV", Scalar, Scalar, Scalar)                                                     \
    X(AddF, AddF, "ADD_F", Scalar, Scalar, Scalar)                                                 \
    X(AddV, AddV, "ADD_V", Vector, Vector, Vector)                                                 \
    X(SubF, SubF, "SUB_F", Scalar, Scalar, Scalar)                                                 \
    X(SubV, SubV, "SUB_V", Vector, Vector, Vector)                                                 \
    X(EqF, EqF, "EQ_F", Scalar, Scalar, Scalar)                                                    \
    X(EqV, EqV, "EQ_V", Vector, Vector, Scalar)                                                    \
    X(EqS, EqS, "EQ_S", Scalar, Scalar, Scalar)                                                    \
    X(EqE, EqBits, "EQ_E", Scalar, Scalar, Scalar)                                                 \
    X(EqFnc, EqBits, "EQ_FNC", Scalar, Scalar, Scalar)                                             \
    X(NeF, NeF, "NE_F", Scalar, Scalar, Scalar)                                                    \
    X(NeV, NeV, "NE_V", Vector, Vector, Scalar)                                                    \
    X(NeS, NeS, "NE_S", Scalar, Scalar, Scalar)                                                    \
    X(NeE, NeBits, "NE_E", Scalar, Scalar, Scalar)                                                 \
    X(NeFnc, NeBits, "NE_FNC", Scalar, Scalar, Scalar)                                             \
    X(Le, Le, "LE", Scalar, Scalar, Scalar)                                                        \
    X(Ge, Ge, "GE", Scalar, Scalar, Scalar)                                                        \
    X(Lt, Lt, "LT", Scalar, Scalar, Scalar)                                                        \
    X(Gt, Gt, "GT", Scalar, Scalar, Scalar)                                                        \
    X(LoadF, Load, "INDIRECT", Scalar, Scalar, Scalar)                                             \
    X(LoadV, LoadV, "INDIRECT", Scalar, Scalar, Vector)                                            \
    X(LoadS, Load, "INDIRECT", Scalar, Scalar, Scalar)                                             \
    X(LoadEnt, Load, "INDIRECT", Scalar, Scalar, Scalar)                                           \
    X(LoadFld, Load, "INDIRECT", Scalar, Scalar, Scalar)                                           \
    X(LoadFnc, Load, "INDIRECT", Scalar, Scalar, Scalar)                                           \
    X(Address, Address, "ADDRESS", Scalar, Scalar, Scalar)                                         \
    X(StoreF, Store, "STORE_F", Scalar, Scalar, None)                                              \
    X(StoreV, StoreV, "STORE_V", Vector, Vector, None)                                             \
    X(StoreS, Store, "STORE_S", Scalar, Scalar, None)                                              \
    X(StoreEnt, Store, "STORE_ENT", Scalar, Scalar, None)                                          \
    X(StoreFld, Store, "STORE_FLD", Scalar, Scalar, None)                                          \
    X(StoreFnc, Store, "STORE_FNC", Scalar, Scalar, None)                                          \
    X(StorePF, StoreP, "STOREP_F", Scalar, Scalar, None)                                           \
    X(StorePV, StorePV, "STOREP_V", Vector, Scalar, None)                                          \
    X(StorePS, StoreP, "STOREP_S", Scalar, Scalar, None)                                           \
    X(StorePEnt, StoreP, "STOREP_ENT", Scalar, Scalar, None)                                       \
    X(StorePFld, StoreP, "STOREP_FLD", Scalar, Scalar, None)                                       \
    X(StorePFnc, StoreP, "STOREP_FNC", Scalar, Scalar, None)                                       \
    X(Return, Return, "RETURN", Scalar, None, None)                                                \
    X(NotF, NotF, "NOT_F", Scalar, None, Scalar)                                                   \
    X(NotV, NotV, "NOT_V", Vector, None, Scalar)                                                   \
    X(NotS, NotS, "NOT_S", Scalar, None, Scalar)                                                   \
    X(NotEnt, IsNull, "NOT_ENT", Scalar, None, Scalar)                                             \
    X(NotFnc, IsNull, "NOT_FNC", Scalar, None, Scalar)                                             \
    X(If, If, "IF", Scalar, Branch, None)                                                          \
    X(IfNot, IfNot, "IFNOT", Scalar, Branch, None)                                                 \
    X(Call0, Call, "CALL0", Scalar, None, None)                                                    \
    X(Call1, Call, "CALL1", Scalar, None, None)                                                    \
    X(Call2, Call, "CALL2", Scalar, None, None)                                                    \
    X(Call3, Call, "CALL3", Scalar, None, None)                                                    \
    X(Call4, Call, "CALL4", Scalar, None, None)                                                    \
    X(Call5, Call, "CALL5", Scalar, None, None)                                                    \
    X(Call6, Call, "CALL6", Scalar, None, None)                                                    \
    X(Call7, Call, "CALL7", Scalar, None, None)                                                    \
    X(Call8, Call, "CALL8", Scalar, None, None)                                                    \
    X(State, State, "STATE", Scalar, Scalar, None)                                                 \
    X(Goto, Goto, "GOTO", Branch, None, None)                                                      \
    X(And, And, "AND", Scalar, Scalar, Scalar)                                                     \
    X(Or, Or, "OR", Scalar, Scalar, Scalar)                                                        \
    X(BitAnd, BitAnd, "BITAND", Scalar, Scalar, Scalar)                                            \
    X(BitOr, BitOr, "BITOR", Scalar, Scalar, Scalar)

// The values are the numbers in the program file, because the loader reads statements straight
// into this type; hence also the 16 bits. Done is 0 and BitOr is 65. Call0 to Call8 must stay
// consecutive, since the interpreter takes the argument count from the distance to Call0: Call3 is
// 54, Call0 is 51, which gives 3.
enum class Opcode : uint16_t {
// Takes the first column and drops the rest. The interpreter's jump tables and OPCODES are made
// from the same list, so one opcode number finds the right entry in all of them. A row moved here
// would move everywhere, and would no longer match the numbers in the program file.
#define OPCODE_IDENTIFIER(identifier, ...) identifier,
    FOR_EACH_OPCODE(OPCODE_IDENTIFIER)
#undef OPCODE_IDENTIFIER

    // The loader's own, which raise an error when they are reached.
    Bad,     // in place of an unknown opcode
    // The interpreter's tables name the handlers for Bad and PastEnd by hand after the list, in
    // this order, so a change here needs the same change there. Neither has an entry in OPCODES.
    PastEnd, // after the last statement
};

// Bad follows the last real opcode, and numbering starts at 0, so its value is their count. A new
// opcode belongs in the list, ahead of Bad, or the loader would treat it as unknown.
constexpr int NUM_OPCODES = static_cast<int>(Opcode::Bad);
// Catches a row that was added or lost, but not two rows that changed places.
static_assert(NUM_OPCODES == 66);

// What the loader needs to check a statement without knowing its handler. The kinds must cover
// every global word that the handler touches through an operand: LoadV writes three words at c, so
// c is a Vector there, and as a Scalar it could name the last global and be written past. StorePV
// takes a Scalar b, because the pointer itself is one word even though three are stored through
// it.
struct OpcodeInfo {
    // For printing, and not a unique key: the six load opcodes all share "INDIRECT".
    const char* name;
    Operand a;
    Operand b;
    Operand c;
};

// Indexed by opcode number, which must be below NUM_OPCODES; the loader replaces larger ones with
// Bad before it looks here. The macro's a, b and c are replaced by the row's kinds, so a row
// ending in Scalar, Branch, None becomes Operand::Scalar, Operand::Branch, Operand::None. The
// outer braces are for std::array and the inner ones for the array within it.
constexpr std::array<OpcodeInfo, NUM_OPCODES> OPCODES{{
#define OPCODE_INFO(identifier, handler, name, a, b, c) {name, Operand::a, Operand::b, Operand::c},
    FOR_EACH_OPCODE(OPCODE_INFO)
#undef OPCODE_INFO
}};
