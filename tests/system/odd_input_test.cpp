// Every command and variable with odd arguments, in every state. Nothing may crash or be fatal.
#include "core/cvar.h"
#include "server/server.h"
#include "support/game.h"

#include <set>

namespace {

using Names = std::set<std::string>;

// Finds all names by asking for the completion of ever longer prefixes.
void Collect(std::string_view (*complete)(std::string_view), const std::string& prefix,
             Names& names)
{
    // These are the printable ASCII characters without the space. An empty completion ends a
    // branch, so only prefixes of real names are followed, and the recursion stops once a prefix
    // outgrows them. The same name turns up under several prefixes, and the set keeps it once.
    for (char next = '!'; next <= '~'; ++next) {
        if (const std::string_view name = complete(prefix + next); !name.empty()) {
            names.emplace(name);
            Collect(complete, prefix + next, names);
        }
    }
}

Names AllNames(std::string_view (*complete)(std::string_view))
{
    Names names;
    Collect(complete, "", names);
    return names;
}

// Fifty nines are too large for any integer type and for a float, though a double can still hold
// them.
const std::string INFINITE(50, '9');

// The options go to Boot. The setup line is typed whenever Settle finds the engine in a different
// state. The name becomes part of the test's name, so it may hold only letters and digits.
struct State {
    const char* name;
    std::vector<std::string> options;
    const char* setup;
};

class OddInput : public GameTest, public testing::WithParamInterface<State> {
protected:
    OddInput()
    {
        // The demo has to be recorded before Settle types the setup line that plays it.
        Boot(GetParam().options);
        if (std::string_view(GetParam().name) == "Demo") {
            Enter("record loop start");
            Frames(200);
        }
        Settle();
    }

    // Brings the engine back to the state under test, if a command has taken it out.
    void Settle()
    {
        if (Fingerprint() == settled_)
            return;
        Type(GetParam().setup);
        Frames(6);
        // Whatever the setup line led to counts as the right state from now on. The fingerprint is
        // taken after the 6 frames, when signon and demo have had time to move on.
        settled_ = Fingerprint();
    }

    // The line is printed before it runs, so a crash can be traced to it. The assertion leaves
    // only this function, so a caller that must stop has to check for the failure itself.
    void Try(const std::string& line)
    {
        std::printf("%.60s\n", line.c_str());
        Type(line);
        ASSERT_EQ(sys_error_text, "") << line;
    }

private:
    static std::array<int, 4> Fingerprint()
    {
        return {static_cast<int>(cls.state), cls.signon, cls.demoplayback, sv.active};
    }

    // Only the first number is -1, the others are 0. It matches no client state, so the
    // constructor's Settle types the setup line.
    std::array<int, 4> settled_{-1};
};

TEST_P(OddInput, Commands)
{
    // With a broken completion the loop below would pass without trying anything, hence the check
    // of the count.
    Names commands = AllNames(Cmd_CompleteCommand);
    ASSERT_GT(commands.size(), 50);
    // These end the run, wait for the network or draw for a long time.
    for (const char* name : {"quit", "connect", "test", "test2", "timerefresh"})
        commands.erase(name);

    const std::string oddities[]{
        "",
        "\"\"",
        "-1 -1 -1 -1",
        "2147483647 " + INFINITE,
        "# 99 %s%n",
        std::string(3000, 'x') + " y",
    };
    for (const std::string& command : commands) {
        // An overlong sound name is a fatal error, whoever gives it.
        const size_t longest = command == "play" || command == "playvol" ? 50 : std::string::npos;
        for (const std::string& arguments : oddities)
            ASSERT_NO_FATAL_FAILURE(Try(command + " " + arguments.substr(0, longest)));
        // Settling comes after all six arguments of a command, not between them, so the later ones
        // run in whatever state the earlier ones left.
        Settle();
    }
    // Two of the commands taken out above still run once, with harmless arguments. They come last
    // because connecting leaves the state under test.
    for (const char* line : {"timerefresh", "connect local"})
        Try(line);
}

const State STATES[]{
    {"NoLevel", {}, "disconnect"},
    {"InGame", {}, "map start"},
    {"ListenWithoutSound", {"-listen", "2", "-nosound", "-nocdaudio"}, "map start"},
    {"Demo", {}, "playdemo loop"},
    {"Dedicated", {"-dedicated", "2"}, "map start"},
    {"DedicatedWithoutLevel", {"-dedicated", "2"}, ""},
};

INSTANTIATE_TEST_SUITE_P(In, OddInput, testing::ValuesIn(STATES),
                         [](const auto& info) { return info.param.name; });

using OddValues = GameTest;

TEST_F(OddValues, OfEveryVariableWhileRunningAndFiring)
{
    Boot();
    const Names variables = AllNames(Cvar_CompleteVariable);
    ASSERT_GT(variables.size(), 150);

    for (const std::string& name : variables) {
        // A value tried for the last variable may have ended the game.
        if (!InGame())
            Enter("map start");
        const std::string before = Cvar_VariableString(name);
        Type("+forward; +left; +lookup; +attack; +speed; give s 99; give h 100");
        for (const std::string& value : {std::string("0"), std::string("-1"),
                                         std::string("3000000000"), INFINITE, "-" + INFINITE}) {
            std::printf("%s %s\n", name.c_str(), value.c_str());
            Type(name + " " + value);
            ASSERT_EQ(sys_error_text, "") << name << " " << value;
        }
        // Put back, so that each variable is tried with the others at their usual values.
        Cvar_Set(name, before);
    }
}

} // namespace
