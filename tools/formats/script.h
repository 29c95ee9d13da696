// Game programs written in C++. Running the C++ once emits the program's statements:
//
//     constexpr Field<Float> charge{"charge"};
//     constexpr Function<Float(Entity, Float)> Drain{"drain"};
//
//     const Bytes progs = WriteProgram(Compile([] {
//         Drain.Define([](const Entity& battery, const Float& wanted) {
//             Float taken = wanted;
//             If(taken > battery[charge], [&] { taken = battery[charge]; });
//             battery[charge] -= taken;
//             Return(taken);
//         });
//         Define("lamp", [] { self[frame] = Drain(self[owner], 2); });
//     }));
//
// Float, Vector, String, Entity and Action are local variables. Everything else that has a value is
// an Expr: a recipe, which emits its code each time it is used, so never keep one in an `auto`.
// Fields, globals and functions are only names; they enter a program at their first use, and may
// be used before they are defined. formats/script_engine.h names what the engine provides.
//
// Mistakes that the C++ compiler cannot see throw std::logic_error.
#pragma once

#include "core/math.h"
#include "formats/program.h"

#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

namespace formats::script {

using Block = std::function<void()>;

// Functions of the engine's, such as "start_frame", that `define` leaves out are given empty
// bodies.
ProgramFile Compile(const Block& define);

// The untyped core, which the templates below dress in types.
namespace detail {

struct Node;

class Value {
public:
    explicit Value(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
    const Node* operator->() const { return node_.get(); }

private:
    std::shared_ptr<const Node> node_;
};

constexpr int UNPLACED = -1;

struct Symbol {
    std::string_view name;
    ProgramType type = ProgramType::Void; // of a function: its result
    int place = UNPLACED; // the engine's word for a global or a field, or a builtin's number
};

Value Constant(ProgramType type, Vec3 words);
Value Text(std::string_view text);
Value GlobalVariable(Symbol global);
Value FieldOffset(Symbol field);
Value FunctionNumber(Symbol function);
Value Member(const Value& entity, Symbol field);
Value Component(const Value& vector, int axis);
Value Call(ProgramType result, const Value& function, std::initializer_list<Value> arguments);
Value Parameter(int index);

// These emit code.
Value NewLocal(const Value& initial);
void Assign(const Value& place, const Value& value);
void DefineFunction(Symbol function, std::initializer_list<ProgramType> parameters,
                    const Block& body);

} // namespace detail

// Evaluates an expression for its effect alone. For a field or a global, that puts it into the
// program although no statement uses it.
void Discard(const detail::Value& value);

template <ProgramType Type>
class Place;

template <ProgramType Type>
class [[nodiscard]] Typed : public detail::Value {
public:
    static constexpr ProgramType TYPE = Type;

    explicit Typed(const Value& value) : Value(value) {}

    Typed(double number) requires(Type == ProgramType::Float)
        : Value(detail::Constant(Type, {static_cast<float>(number)}))
    {
    }

    Typed(Vec3 vector) requires(Type == ProgramType::Vector) : Value(detail::Constant(Type, vector))
    {
    }

    template <std::convertible_to<std::string_view> Literal>
    Typed(const Literal& text) requires(Type == ProgramType::String) : Value(detail::Text(text))
    {
    }

    Typed(const Typed&) = default;
    Typed& operator=(const Typed&) = delete;

    // A vector's component.
    Typed<ProgramType::Float> operator[](int axis) const requires(Type == ProgramType::Vector)
    {
        return Typed<ProgramType::Float>(detail::Component(*this, axis));
    }

    // An entity's field.
    template <typename F>
    Place<F::HOLDS> operator[](const F& field) const requires(Type == ProgramType::Entity)
    {
        return Place<F::HOLDS>(detail::Member(*this, field.symbol));
    }
};

// Something that can be assigned to. Assigning emits code and leaves the C++ object as it is.
template <ProgramType Type>
class Place : public Typed<Type> {
public:
    explicit Place(const detail::Value& value) : Typed<Type>(value) {}
    Place(const Place&) = default;

    // NOLINTBEGIN(bugprone-unhandled-self-assignment)
    void operator=(const Typed<Type>& value) const { detail::Assign(*this, value); }
    void operator=(const Place& value) const { detail::Assign(*this, value); }
    // NOLINTEND(bugprone-unhandled-self-assignment)
    void operator+=(const Typed<Type>& value) const { *this = *this + value; }
    void operator-=(const Typed<Type>& value) const { *this = *this - value; }
    void operator|=(const Typed<Type>& value) const { *this = *this | value; }

    using Typed<Type>::operator[];
    Place<ProgramType::Float> operator[](int axis) const requires(Type == ProgramType::Vector)
    {
        return Place<ProgramType::Float>(detail::Component(*this, axis));
    }
};

// A variable that lasts to the end of its block. A copy is a new variable, as in C++.
template <ProgramType Type>
class Local : public Place<Type> {
public:
    template <std::convertible_to<Typed<Type>> Initial>
    Local(const Initial& initial) : Place<Type>(detail::NewLocal(Typed<Type>(initial)))
    {
    }
    Local(const Local& initial) : Place<Type>(detail::NewLocal(initial)) {}
    Local(std::in_place_t, const detail::Value& parameter) : Place<Type>(parameter) {}

    template <std::convertible_to<Typed<Type>> Source>
    void operator=(const Source& value) const
    {
        detail::Assign(*this, Typed<Type>(value));
    }
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    void operator=(const Local& value) const { detail::Assign(*this, value); }
};

using Float = Local<ProgramType::Float>;
using Vector = Local<ProgramType::Vector>;
using String = Local<ProgramType::String>;
using Entity = Local<ProgramType::Entity>;
using Action = Local<ProgramType::Function>; // a function without parameters or result

template <typename T>
using Expr = Typed<T::TYPE>;

inline const Expr<Entity> world{detail::Constant(ProgramType::Entity, {})};
inline const Expr<Action> no_action{detail::Constant(ProgramType::Function, {})};

// Starts each level as zero. Saved games keep floats, strings and entities.
template <typename T>
struct Global : Place<T::TYPE> {
    explicit Global(std::string_view name, int word = detail::UNPLACED)
        : Place<T::TYPE>(detail::GlobalVariable({name, T::TYPE, word}))
    {
    }
    using Place<T::TYPE>::operator=;
};

// Its name is also its key in a map's entity text.
template <typename T>
struct Field {
    static constexpr ProgramType HOLDS = T::TYPE;

    constexpr explicit Field(std::string_view name, int word = detail::UNPLACED)
        : symbol{name, HOLDS, word}
    {
    }
    operator detail::Value() const { return detail::FieldOffset(symbol); }

    detail::Symbol symbol;
};

template <typename Signature>
struct Function;

template <typename Result, typename... Parameters>
struct Function<Result(Parameters...)> {
    constexpr explicit Function(std::string_view name, int builtin = detail::UNPLACED)
        : symbol{name, ProgramType::Void, builtin}
    {
        if constexpr (!std::is_void_v<Result>)
            symbol.type = Result::TYPE;
    }

    // A call without a result is a statement; any other is an expression.
    auto operator()(const Expr<Parameters>&... arguments) const
    {
        const auto call = detail::Call(symbol.type, detail::FunctionNumber(symbol), {arguments...});
        if constexpr (std::is_void_v<Result>)
            Discard(call);
        else
            return Expr<Result>(call);
    }

    operator Expr<Action>() const { return Expr<Action>(detail::FunctionNumber(symbol)); }

    template <typename Body>
    void Define(const Body& body) const
    {
        detail::DefineFunction(symbol, {Parameters::TYPE...}, [&] {
            CallWithParameters(body, std::index_sequence_for<Parameters...>());
        });
    }

    detail::Symbol symbol;

private:
    template <typename Body, size_t... Index>
    static void CallWithParameters(const Body& body, std::index_sequence<Index...>)
    {
        body(Parameters(std::in_place, detail::Parameter(Index))...);
    }
};

using Procedure = Function<void()>;

// A function that is reached by its name: an entity class, or one that the engine calls.
void Define(std::string_view name, const Block& body);

class Conditional {
public:
    Conditional(const detail::Value& condition, const Block& body);
    Conditional& ElseIf(const detail::Value& condition, const Block& body);
    void Else(const Block& body);

private:
    void Guard(const detail::Value& condition, const Block& body);

    int skip_ = 0;           // the branch past the latest body
    std::vector<int> exits_; // the jumps from the ends of the earlier ones
};

// A condition is any float, entity or action; zero, the world and no action are false.
Conditional If(const detail::Value& condition, const Block& body);
void While(const detail::Value& condition, const Block& body);
void Call(const Expr<Action>& action);
void Return();
void Return(const Expr<Float>& result);
void Return(const Expr<Vector>& result);
void Return(const Expr<String>& result);
void Return(const Expr<Entity>& result);

// Shows that frame of `self`, and has it think again in a tenth of a second.
void SetState(const Expr<Float>& frame, const Expr<Action>& think);

Expr<Vector> MakeVector(const Expr<Float>& x, const Expr<Float>& y, const Expr<Float>& z);
Expr<Float> Dot(const Expr<Vector>& a, const Expr<Vector>& b);

Expr<Float> operator-(const Expr<Float>& a);
Expr<Float> operator+(const Expr<Float>& a, const Expr<Float>& b);
Expr<Float> operator-(const Expr<Float>& a, const Expr<Float>& b);
Expr<Float> operator*(const Expr<Float>& a, const Expr<Float>& b);
Expr<Float> operator/(const Expr<Float>& a, const Expr<Float>& b);
Expr<Float> operator&(const Expr<Float>& a, const Expr<Float>& b);
Expr<Float> operator|(const Expr<Float>& a, const Expr<Float>& b);
Expr<Vector> operator+(const Expr<Vector>& a, const Expr<Vector>& b);
Expr<Vector> operator-(const Expr<Vector>& a, const Expr<Vector>& b);
Expr<Vector> operator*(const Expr<Vector>& a, const Expr<Float>& b);

Expr<Float> operator<(const Expr<Float>& a, const Expr<Float>& b);
Expr<Float> operator<=(const Expr<Float>& a, const Expr<Float>& b);
Expr<Float> operator>(const Expr<Float>& a, const Expr<Float>& b);
Expr<Float> operator>=(const Expr<Float>& a, const Expr<Float>& b);
Expr<Float> operator==(const Expr<Float>& a, const Expr<Float>& b);
Expr<Float> operator!=(const Expr<Float>& a, const Expr<Float>& b);
Expr<Float> operator==(const Expr<Vector>& a, const Expr<Vector>& b);
Expr<Float> operator!=(const Expr<Vector>& a, const Expr<Vector>& b);
Expr<Float> operator==(const Expr<String>& a, const Expr<String>& b);
Expr<Float> operator!=(const Expr<String>& a, const Expr<String>& b);
Expr<Float> operator==(const Expr<Entity>& a, const Expr<Entity>& b);
Expr<Float> operator!=(const Expr<Entity>& a, const Expr<Entity>& b);
Expr<Float> operator==(const Expr<Action>& a, const Expr<Action>& b);
Expr<Float> operator!=(const Expr<Action>& a, const Expr<Action>& b);

// The negation takes any type: an empty text and a zero vector are false. The other two evaluate
// their right side only when it matters.
Expr<Float> operator!(const detail::Value& a);
Expr<Float> operator&&(const detail::Value& a, const detail::Value& b);
Expr<Float> operator||(const detail::Value& a, const detail::Value& b);

} // namespace formats::script
