// The code generator behind formats/script.h.
#include "formats/script.h"

#include "core/scoped.h"
#include "formats/script_engine.h"

#include <algorithm>
#include <bit>
#include <map>
#include <stdexcept>

namespace formats::script {

using detail::Symbol;
using detail::UNPLACED;
using detail::Value;

// Compiles expressions and blocks written in C++ into the statements of a game program. A Value is
// a shared, immutable node that emits nothing until it is evaluated, and emits its statements
// again each time it is. Compile points the global compiler at its state and runs the caller's
// block, in which DefineFunction opens a frame, runs a body that emits statements, and then moves
// the frame to its final words. Globals, fields, functions, texts and constants get their places
// when first used, so a function may be named before it is defined.
struct detail::Node {
    ProgramType type;
    bool calls; // evaluating it overwrites the argument words

    // Returns the word that holds the value: `wish`, unless the value already has a home.
    std::function<int(int wish)> evaluate;

    // Stores into the component at `axis`. Only places have it.
    std::function<void(const Value& value, int axis)> store;
};

namespace {

// The gaps matter: ForType reaches the opcodes for other types by counting on from LOAD_F,
// STORE_F, STOREP_F and NOT_F, and a call is CALL0 plus its number of arguments, up to 59.
enum Op {
    DONE = 0,
    MUL_F = 1,
    MUL_V = 2,
    MUL_VF = 4,
    DIV = 5,
    ADD_F = 6,
    ADD_V = 7,
    SUB_F = 8,
    SUB_V = 9,
    EQ_F = 10,
    EQ_V = 11,
    EQ_S = 12,
    EQ_E = 13,
    EQ_FNC = 14,
    NE_F = 15,
    NE_V = 16,
    NE_E = 18,
    NE_FNC = 19,
    LE = 20,
    GE = 21,
    LT = 22,
    GT = 23,
    LOAD_F = 24,
    ADDRESS = 30,
    STORE_F = 31,
    STOREP_F = 37,
    RETURN = 43,
    NOT_F = 44,
    NOT_FNC = 48,
    IF = 49,
    IFNOT = 50,
    CALL0 = 51,
    STATE = 60,
    GOTO = 61,
    BITAND = 64,
    BITOR = 65,
};

// A result may be a vector and so takes words 1 to 3, which is why arguments start at 4.
constexpr int RESULT_WORD = 1;
constexpr int FIRST_ARGUMENT_WORD = 4;
constexpr int MAX_ARGUMENTS = 8;
// Statements are written with 16-bit operands; under this limit a word's number fits even a signed
// one.
constexpr int ADDRESSABLE_WORDS = 0x8000;

// A function's parameters, locals and temporaries must lie side by side, but constants are added
// while it is compiled. So they are numbered from here, and moved when their count is known.
constexpr int FRAME_START = 0x100000;

struct Compiler {
    ProgramFile file;
    std::map<std::string, int, std::less<>> globals; // their words
    std::map<std::string, int, std::less<>> fields;  // their offsets
    std::map<std::string, int, std::less<>> functions;
    std::map<std::string, int, std::less<>> texts{{"", 0}};
    // Keyed by bit pattern and length, so a float 0 and an integer 0 share a word, but a vector
    // never shares with a scalar.
    std::map<std::vector<uint32_t>, int> constants;

    // The function being defined.
    std::vector<Value> parameters;
    ProgramType result = ProgramType::Void;
    int frame_top = 0; // 0 between functions
    // The highest frame_top so far, which becomes the size of the function's frame.
    int frame_peak = 0;
};

// Set only while Compile runs; the functions below rely on it. Being a plain global, it allows one
// compilation at a time, not one per thread.
Compiler* compiler = nullptr;

void Expect(bool sound, std::string_view complaint, std::string_view name = {})
{
    if (!sound)
        throw std::logic_error("game program: " + std::string(complaint) + std::string(name));
}

int SizeOf(ProgramType type)
{
    return type == ProgramType::Vector ? 3 : 1;
}

// Loads, stores and negations each come as a run of opcodes, one for each type.
int ForType(Op float_op, ProgramType type)
{
    switch (type) {
    case ProgramType::Vector: return float_op + 1;
    case ProgramType::String: return float_op + 2;
    case ProgramType::Entity: return float_op + 3;
    case ProgramType::Field: return float_op + 4;
    // Negation has one opcode fewer in its run: 44 + 5 would be IF, not a negation.
    case ProgramType::Function: return float_op == NOT_F ? NOT_FNC : float_op + 5;
    default: return float_op;
    }
}

int NextStatement()
{
    return static_cast<int>(compiler->file.statements.size());
}

// Returns the statement's own index, which BranchHere takes to fill in a jump.
int Emit(int op, int a = 0, int b = 0, int c = 0)
{
    Expect(compiler->frame_top != 0, "a statement outside a function");
    compiler->file.statements.push_back({op, a, b, c});
    return NextStatement() - 1;
}

void BranchHere(int branch)
{
    // GOTO keeps its distance in a, while IF and IFNOT need a for the condition. The distance
    // counts from the branch itself: a branch at 10 with 14 as the next statement gets 4. Calling
    // this again for the same branch moves its target.
    auto& statement = compiler->file.statements[branch];
    (statement.op == GOTO ? statement.a : statement.b) = NextStatement() - branch;
}

int FrameWords(ProgramType type)
{
    Expect(compiler->frame_top != 0, "a variable outside a function");
    const int word = std::exchange(compiler->frame_top, compiler->frame_top + SizeOf(type));
    compiler->frame_peak = std::max(compiler->frame_peak, compiler->frame_top);
    return word;
}

// Gives back the locals and temporaries taken during its life.
ScopedValue<int> FrameScope()
{
    // Sets frame_top to what it already is; what counts is that the old value comes back at the
    // end of the scope. The peak is not lowered, so the frame still has room for the words given
    // back.
    return {compiler->frame_top, compiler->frame_top};
}

// Blocks that follow one another reuse the same words, so a local must not be used after the block
// that declared it.
void EmitBlock(const Block& body)
{
    const auto scope = FrameScope();
    body();
}

int NewGlobalWords(const std::vector<uint32_t>& initial)
{
    std::vector<uint32_t>& words = compiler->file.globals;
    words.insert(words.end(), initial.begin(), initial.end());
    Expect(words.size() <= ADDRESSABLE_WORDS, "too many globals");
    return static_cast<int>(words.size() - initial.size());
}

// The entry under that key, made on first use.
template <typename Map, typename Key>
int Intern(Map& map, const Key& key, const std::function<int()>& make)
{
    if (const auto found = map.find(key); found != map.end())
        return found->second;
    // The entry is added after make has returned, so make must not ask for the same key.
    return map.emplace(key, make()).first->second;
}

int ConstantWords(const std::vector<uint32_t>& words)
{
    return Intern(compiler->constants, words, [&] { return NewGlobalWords(words); });
}

int IntegerWord(int value)
{
    // Stored as raw integer bits, not as a float: text offsets, field offsets and function numbers
    // are used this way.
    return ConstantWords({static_cast<uint32_t>(value)});
}

int GlobalWord(Symbol global)
{
    return Intern(compiler->globals, global.name, [&] {
        // A placed global keeps the word it was given; others get zeroed words at the current end.
        // The name alone is the key, so the type at first use decides the size.
        const int word = global.place != UNPLACED
                             ? global.place
                             : NewGlobalWords(std::vector<uint32_t>(SizeOf(global.type)));
        compiler->file.global_definitions.push_back(
            {std::string(global.name), global.type, word, true});
        return word;
    });
}

int FieldWord(Symbol field)
{
    return Intern(compiler->fields, field.name, [&] {
        int& count = compiler->file.entity_fields;
        // Takes the current count as the offset and moves it on, by 3 for a vector.
        const int word = field.place != UNPLACED ? field.place
                                                 : std::exchange(count, count + SizeOf(field.type));
        compiler->file.field_definitions.push_back({std::string(field.name), field.type, word});
        return word;
    });
}

int FunctionIndex(Symbol function)
{
    return Intern(compiler->functions, function.name, [&] {
        auto& functions = compiler->file.functions;
        // A placed function is a builtin and gets its number negated, so place 7 becomes -7. The 0
        // of any other marks it as not yet defined, which DefineFunction and Compile both test.
        functions.push_back(
            {std::string(function.name), function.place != UNPLACED ? -function.place : 0});
        return static_cast<int>(functions.size() - 1);
    });
}

int Evaluate(const Value& value)
{
    return value->evaluate(UNPLACED);
}

void EvaluateInto(const Value& value, int word)
{
    // The word is only a wish. A sum writes straight into it, but a constant or variable answers
    // with its own word and has to be copied.
    const int home = value->evaluate(word);
    if (home != word)
        Emit(ForType(STORE_F, value->type), home, word);
}

int WishOrTemporary(int wish, ProgramType type)
{
    return wish != UNPLACED ? wish : FrameWords(type);
}

// Returns the branch, for BranchHere.
int BranchUnless(const Value& condition)
{
    // The branch tests a single word, which would cover just the first component of a vector, or
    // the offset of a string and not its text.
    Expect(condition->type != ProgramType::Vector && condition->type != ProgramType::String,
           "a vector or a string as a condition");
    // The branch is the last reader of the condition's temporaries, so they can go at once.
    const auto scope = FrameScope();
    return Emit(IFNOT, Evaluate(condition));
}

Value MakeValue(detail::Node node)
{
    return Value(std::make_shared<const detail::Node>(std::move(node)));
}

// Has no store, so assigning to such a value throws std::bad_function_call. The word is looked up
// on evaluation, and a constant that is never used takes no space.
Value Fixed(ProgramType type, const std::function<int()>& word)
{
    return MakeValue({type, false, [=](int) { return word(); }});
}

Value Variable(ProgramType type, const std::function<int()>& word)
{
    // For a whole value the axis is 0; for a component it selects one of the vector's three words.
    return MakeValue({type, false, [=](int) { return word(); },
                      [=](const Value& value, int axis) { EvaluateInto(value, word() + axis); }});
}

Value FrameVariable(ProgramType type, int word)
{
    return Variable(type, [=] { return word; });
}

template <typename Result>
Expr<Result> Binary(Op op, const Value& a, const Value& b)
{
    return Expr<Result>(MakeValue({Result::TYPE, a->calls || b->calls, [=](int wish) {
                                       // Separate statements fix the order, left before right. The
                                       // result's word is written only after both operands are
                                       // read, so x = x + 1 can write straight into x.
                                       const int left = Evaluate(a);
                                       const int right = Evaluate(b);
                                       const int result = WishOrTemporary(wish, Result::TYPE);
                                       Emit(op, left, right, result);
                                       return result;
                                   }}));
}

// The result is the first operand that decides it.
Expr<Float> ShortCircuit(Op skip, const Value& a, const Value& b)
{
    // Branches test floats here, so any other type is negated twice, which turns it into 0 or 1.
    const auto truth = [](const Value& v) { return v->type == ProgramType::Float ? v : !!v; };
    return Expr<Float>(MakeValue({ProgramType::Float, a->calls || b->calls, [=](int) {
                                      // Taken before the scope opens, so that it outlives the
                                      // scope. The wish is ignored because the left operand is
                                      // stored before the right one is read, and the right one may
                                      // read the very variable being assigned.
                                      const int result = FrameWords(ProgramType::Float);
                                      const auto scope = FrameScope();
                                      EvaluateInto(truth(a), result);
                                      // For && the branch is IFNOT, for || it is IF. So 3 && 5
                                      // goes on and yields 5, while 0 && 5 jumps with 0 already in
                                      // place.
                                      const int branch = Emit(skip, result);
                                      EvaluateInto(truth(b), result);
                                      BranchHere(branch);
                                      return result;
                                  }}));
}

void PassArguments(const std::vector<Value>& arguments)
{
    // An argument that makes calls of its own would overwrite those already passed.
    const auto scope = FrameScope();
    std::vector<Value> ready;
    ready.reserve(arguments.size());
    // Arguments that make calls are evaluated first, into temporaries. The others wait for the
    // second loop, so in f(x, g()) a global x is read after g has run.
    for (const Value& argument : arguments)
        ready.push_back(argument->calls ? FrameVariable(argument->type, Evaluate(argument))
                                        : argument);
    // Every argument has three words whatever its type: the first starts at 4, the second at 7,
    // the third at 10.
    for (size_t i = 0; i < ready.size(); i++)
        EvaluateInto(ready[i], static_cast<int>(FIRST_ARGUMENT_WORD + 3 * i));
}

void ReturnValue(const Value& value)
{
    Expect(value->type == compiler->result, "a result of the wrong type");
    const auto scope = FrameScope();
    Emit(RETURN, Evaluate(value));
}

void PlaceFrame(ProgramFile::Function& function)
{
    function.locals = compiler->frame_peak - FRAME_START;
    // By now the body has added its constants, so the frame can take one unbroken run at the end
    // of the globals.
    function.parm_start = NewGlobalWords(std::vector<uint32_t>(function.locals));
    for (int i = function.first_statement; i < NextStatement(); i++) {
        ProgramFile::Statement& statement = compiler->file.statements[i];
        for (int* operand : {&statement.a, &statement.b, &statement.c}) {
            // Jump distances, constants and globals all lie below FRAME_START and stay as they
            // are. If the frame lands at word 200, operand 0x100003 becomes 203.
            if (*operand >= FRAME_START)
                *operand += function.parm_start - FRAME_START;
        }
    }
}

void LinkEngineFunctions()
{
    for (const auto& [name, word] : ENGINE_FUNCTIONS) {
        // Engine functions that the program never mentions get an empty body. One that was
        // mentioned but not defined is left alone, for Compile to report.
        if (!compiler->functions.contains(name))
            Define(name, [] {});
        compiler->file.globals[word] = FunctionIndex({name});
    }
}

} // namespace

ProgramFile Compile(const Block& define)
{
    Compiler state;
    // Puts the former pointer back on the way out, also when something throws.
    const ScopedValue current(compiler, &state);
    // The engine's words come first, at fixed places, so they must be reserved before any constant
    // or global is added.
    state.file.globals.resize(ENGINE_GLOBAL_WORDS);
    state.file.entity_fields = ENGINE_FIELD_WORDS;
    DeclareEngineVariables();
    define();
    LinkEngineFunctions();
    // Runs last, because bodies may name functions that are defined after them.
    for (const auto& [name, index] : state.functions)
        Expect(state.file.functions[index].first_statement != 0, "no definition of ", name);
    // The file is a member, not a local variable, so without std::move it would be copied.
    return std::move(state.file);
}

Value detail::Constant(ProgramType type, Vec3 words)
{
    return Fixed(type, [=] {
        // A scalar travels in the first component, and the rest is cut off by SizeOf.
        const auto bits = std::bit_cast<std::array<uint32_t, 3>>(words);
        return ConstantWords({bits.begin(), bits.begin() + SizeOf(type)});
    });
}

Value detail::Text(std::string_view text)
{
    // Keeps its own copy of the text, as the caller's may be gone by the time the value is
    // evaluated.
    return Fixed(ProgramType::String, [text = std::string(text)] {
        return IntegerWord(
            Intern(compiler->texts, text, [&] { return compiler->file.AddString(text); }));
    });
}

Value detail::GlobalVariable(Symbol global)
{
    return Variable(global.type, [=] { return GlobalWord(global); });
}

Value detail::FieldOffset(Symbol field)
{
    return Fixed(ProgramType::Field, [=] { return IntegerWord(FieldWord(field)); });
}

Value detail::FunctionNumber(Symbol function)
{
    return Fixed(ProgramType::Function, [=] { return IntegerWord(FunctionIndex(function)); });
}

Value detail::Member(const Value& entity, Symbol field)
{
    const auto load = [=](int wish) {
        const int owner = Evaluate(entity);
        const int result = WishOrTemporary(wish, field.type);
        Emit(ForType(LOAD_F, field.type), owner, IntegerWord(FieldWord(field)), result);
        return result;
    };
    // The value is evaluated before the entity, so a call within the value can still change which
    // entity a global names. The axis is added to the field's offset, which lets a single float go
    // into a vector field.
    const auto store = [=](const Value& value, int axis) {
        const int source = Evaluate(value);
        const int owner = Evaluate(entity);
        const int pointer = FrameWords(ProgramType::Pointer);
        Emit(ADDRESS, owner, IntegerWord(FieldWord(field) + axis), pointer);
        Emit(ForType(STOREP_F, value->type), source, pointer);
    };
    return MakeValue({field.type, entity->calls, load, store});
}

Value detail::Component(const Value& vector, int axis)
{
    Expect(axis >= 0 && axis < 3, "no such component");
    return MakeValue({ProgramType::Float, vector->calls,
                      [=](int) { return Evaluate(vector) + axis; },
                      [=](const Value& value, int) { vector->store(value, axis); }});
}

Value detail::Call(ProgramType result, const Value& function,
                   std::initializer_list<Value> arguments)
{
    Expect(arguments.size() <= MAX_ARGUMENTS, "too many arguments");
    // The list is copied into a vector because the storage behind an initializer_list ends with
    // the caller's expression.
    return MakeValue({result, true, [=, arguments = std::vector(arguments)](int wish) {
                          // The function is evaluated before the arguments are passed, since a
                          // call within it would overwrite them.
                          const int callee = Evaluate(function);
                          PassArguments(arguments);
                          Emit(CALL0 + static_cast<int>(arguments.size()), callee);
                          if (result == ProgramType::Void)
                              return RESULT_WORD;
                          // The next call reuses the result words, so in f(a) + f(b) the first
                          // result has to be moved away before the second call.
                          const int kept = WishOrTemporary(wish, result);
                          Emit(ForType(STORE_F, result), RESULT_WORD, kept);
                          return kept;
                      }});
}

Value detail::Parameter(int index)
{
    return compiler->parameters[index];
}

Value detail::NewLocal(const Value& initial)
{
    // These words are taken outside Assign's scope, so they last until the enclosing block ends.
    Value local = FrameVariable(initial->type, FrameWords(initial->type));
    Assign(local, initial);
    return local;
}

void detail::Assign(const Value& place, const Value& value)
{
    const auto scope = FrameScope();
    place->store(value, 0);
}

void detail::DefineFunction(Symbol function, std::initializer_list<ProgramType> parameters,
                            const Block& body)
{
    Expect(compiler->frame_top == 0, "a function inside another: ", function.name);
    // Fetched before the body runs, so that a function can call itself.
    const int index = FunctionIndex(function);
    Expect(compiler->file.functions[index].first_statement == 0, "two definitions of ",
           function.name);

    // Kept apart until the end: the body may add functions to the vector, which would invalidate a
    // reference into it.
    ProgramFile::Function record{std::string(function.name), NextStatement()};
    // A frame_top other than 0 is also the sign that statements and variables are allowed. It
    // falls back to 0 on leaving.
    const ScopedValue inside(compiler->frame_top, FRAME_START);
    compiler->frame_peak = FRAME_START;
    compiler->result = function.type;
    compiler->parameters.clear();
    for (const ProgramType type : parameters) {
        // The parameters are the first to take words, so they lie in order at the start of the
        // frame.
        compiler->parameters.push_back(FrameVariable(type, FrameWords(type)));
        record.parm_sizes.push_back(SizeOf(type));
    }
    body();
    // Ends a body that returns nowhere, and gives a branch to the body's end a statement to land
    // on.
    Emit(DONE);
    PlaceFrame(record);
    compiler->file.functions[index] = std::move(record);
}

void Discard(const Value& value)
{
    const auto scope = FrameScope();
    Evaluate(value);
}

void Define(std::string_view name, const Block& body)
{
    detail::DefineFunction({name}, {}, body);
}

Conditional::Conditional(const Value& condition, const Block& body)
{
    Guard(condition, body);
}

Conditional& Conditional::ElseIf(const Value& condition, const Block& body)
{
    // The new condition sits inside the else block, and Guard leaves its branch in skip_ for the
    // next link to move.
    Else([&] { Guard(condition, body); });
    return *this;
}

// A chain cannot know whether more will follow, so each link leaves every branch pointing at the
// end.
void Conditional::Else(const Block& body)
{
    // Must come before skip_ is moved, so that a failed condition lands behind this jump. With
    // IFNOT at 10, a body at 11 and 12 and this GOTO at 13, skip_ grows from 3 to 4. Statements
    // emitted between If and Else would become part of the first body.
    exits_.push_back(Emit(GOTO));
    BranchHere(skip_);
    EmitBlock(body);
    // Jumps from earlier links are moved again too, past the block just added.
    for (const int exit : exits_)
        BranchHere(exit);
}

void Conditional::Guard(const Value& condition, const Block& body)
{
    skip_ = BranchUnless(condition);
    EmitBlock(body);
    BranchHere(skip_);
}

Conditional If(const Value& condition, const Block& body)
{
    return {condition, body};
}

void While(const Value& condition, const Block& body)
{
    // Noted before the condition's statements, so that every pass tests it anew.
    const int start = NextStatement();
    const int exit = BranchUnless(condition);
    EmitBlock(body);
    // The argument is computed before the statement is added, so NextStatement() is the GOTO's own
    // index: from 26 back to 20 is -6.
    Emit(GOTO, start - NextStatement());
    BranchHere(exit);
}

void Call(const Expr<Action>& action)
{
    Discard(detail::Call(ProgramType::Void, action, {}));
}

void Return()
{
    Expect(compiler->result == ProgramType::Void, "a missing result");
    Emit(RETURN);
}

void SetState(const Expr<Float>& frame, const Expr<Action>& think)
{
    const auto scope = FrameScope();
    // Evaluated on its own line because C++ does not fix the order in which the arguments of one
    // call are evaluated.
    const int frame_word = Evaluate(frame);
    Emit(STATE, frame_word, Evaluate(think));
}

Expr<Vector> MakeVector(const Expr<Float>& x, const Expr<Float>& y, const Expr<Float>& z)
{
    return Expr<Vector>(MakeValue({ProgramType::Vector, x->calls || y->calls || z->calls, [=](int) {
                                       // Ignores the wish and builds in fresh words: in v =
                                       // MakeVector(v.y, v.x, 0), writing into v directly would
                                       // destroy v.x before it is read.
                                       const int result = FrameWords(ProgramType::Vector);
                                       EvaluateInto(x, result);
                                       EvaluateInto(y, result + 1);
                                       EvaluateInto(z, result + 2);
                                       return result;
                                   }}));
}

Expr<Float> operator!(const Value& a)
{
    return Expr<Float>(MakeValue({ProgramType::Float, a->calls, [=](int wish) {
                                      const int operand = Evaluate(a);
                                      const int result = WishOrTemporary(wish, ProgramType::Float);
                                      // The operand's type picks the opcode, but the result is a
                                      // float for all of them.
                                      Emit(ForType(NOT_F, a->type), operand, 0, result);
                                      return result;
                                  }}));
}

// clang-format off
void Return(const Expr<Float>& result)  { ReturnValue(result); }
void Return(const Expr<Vector>& result) { ReturnValue(result); }
void Return(const Expr<String>& result) { ReturnValue(result); }
void Return(const Expr<Entity>& result) { ReturnValue(result); }

using F = Expr<Float>;
using V = Expr<Vector>;
using S = Expr<String>;
using E = Expr<Entity>;
using A = Expr<Action>;

F operator-(const F& a)              { return 0 - a; }
F operator+(const F& a, const F& b)  { return Binary<Float>(ADD_F, a, b); }
F operator-(const F& a, const F& b)  { return Binary<Float>(SUB_F, a, b); }
F operator*(const F& a, const F& b)  { return Binary<Float>(MUL_F, a, b); }
F operator/(const F& a, const F& b)  { return Binary<Float>(DIV, a, b); }
F operator&(const F& a, const F& b)  { return Binary<Float>(BITAND, a, b); }
F operator|(const F& a, const F& b)  { return Binary<Float>(BITOR, a, b); }
V operator+(const V& a, const V& b)  { return Binary<Vector>(ADD_V, a, b); }
V operator-(const V& a, const V& b)  { return Binary<Vector>(SUB_V, a, b); }
V operator*(const V& a, const F& b)  { return Binary<Vector>(MUL_VF, a, b); }
F Dot(const V& a, const V& b)        { return Binary<Float>(MUL_V, a, b); }
F operator<(const F& a, const F& b)  { return Binary<Float>(LT, a, b); }
F operator<=(const F& a, const F& b) { return Binary<Float>(LE, a, b); }
F operator>(const F& a, const F& b)  { return Binary<Float>(GT, a, b); }
F operator>=(const F& a, const F& b) { return Binary<Float>(GE, a, b); }
F operator==(const F& a, const F& b) { return Binary<Float>(EQ_F, a, b); }
F operator!=(const F& a, const F& b) { return Binary<Float>(NE_F, a, b); }
F operator==(const V& a, const V& b) { return Binary<Float>(EQ_V, a, b); }
F operator!=(const V& a, const V& b) { return Binary<Float>(NE_V, a, b); }
F operator==(const S& a, const S& b) { return Binary<Float>(EQ_S, a, b); }
// Op has no inequality for strings, so this takes an EQ_S and a negation.
F operator!=(const S& a, const S& b) { return !(a == b); }
F operator==(const E& a, const E& b) { return Binary<Float>(EQ_E, a, b); }
F operator!=(const E& a, const E& b) { return Binary<Float>(NE_E, a, b); }
F operator==(const A& a, const A& b) { return Binary<Float>(EQ_FNC, a, b); }
F operator!=(const A& a, const A& b) { return Binary<Float>(NE_FNC, a, b); }
F operator&&(const Value& a, const Value& b) { return ShortCircuit(IFNOT, a, b); }
F operator||(const Value& a, const Value& b) { return ShortCircuit(IF, a, b); }
// clang-format on

} // namespace formats::script
