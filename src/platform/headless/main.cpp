// vantorel-headless: the engine without a window. The main thread stands in for the window's: it
// passes on standard input and keeps the silent sound devices fed.
#include "core/command.h"
#include "core/text.h"
#include "host/engine.h"
#include "host/host.h"
#include "host/input_queue.h"
#include "platform/compose.h"
#include "platform/engine_thread.h"
#include "sound/music.h"
#include "sound/output.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int LARGEST_SIZE = 16384;
constexpr int POLL_MILLISECONDS = 5;

// Stands for a typed "quit", since nobody could answer the confirmation screen.
constexpr std::string_view QUIT_AT_ONCE = "quitnow";

// Takes "-width N" or "-height N" out of the arguments: the engine never sees them.
int TakeSize(std::vector<std::string>& arguments, std::string_view option, int size)
{
    const auto found = std::find(arguments.begin(), arguments.end(), option);
    if (arguments.end() - found >= 2) {
        size = COM_ParseInt(found[1], IntegerForm::Decimal);
        arguments.erase(found, found + 2);
    }
    return std::min(size, LARGEST_SIZE);
}

// The "quit" may also end a line of several commands.
void TypeLine(std::string line)
{
    const size_t last_command = line.find_last_of(';') + 1;
    std::string_view rest = std::string_view(line).substr(last_command);
    if (COM_Parse(rest) == "quit" && !COM_Parse(rest))
        line.replace(last_command, std::string::npos, QUIT_AT_ONCE);
    Sys_QueueTypedLine(std::move(line));
}

class StandardInput {
public:
    // Waits a moment for input, and passes on each line that it completes.
    void Poll()
    {
        pollfd watched{.fd = open_ ? STDIN_FILENO : -1, .events = POLLIN};
        if (poll(&watched, 1, POLL_MILLISECONDS) <= 0)
            return;

        std::array<char, 4096> chunk;
        const ssize_t length = read(STDIN_FILENO, chunk.data(), chunk.size());
        if (length > 0) {
            Take({chunk.data(), static_cast<size_t>(length)});
        } else if (length == 0 || (errno != EINTR && errno != EAGAIN)) {
            open_ = false;
            Take("\n");
        }
    }

private:
    void Take(std::string_view text)
    {
        for (const char c : text) {
            if (c == '\n')
                TypeLine(std::exchange(line_, {}));
            else
                line_ += c;
        }
    }

    bool open_ = true;
    std::string line_;
};

} // namespace

int main(int argc, char** argv)
{
    static_assert(decltype(sys_stop)::is_always_lock_free);
    for (const int signal : {SIGINT, SIGTERM})
        std::signal(signal, [](int) { sys_stop = true; });

    std::vector<std::string> arguments(argv, argv + argc);
    const int width = TakeSize(arguments, "-width", 640);
    const int height = TakeSize(arguments, "-height", 480);
    VID_RequestSize(Sys_WindowSizes(width, height));
    Cmd_AddCommand(QUIT_AT_ONCE, Host_Quit);

    EngineThread engine;
    engine.Start(std::move(arguments));
    for (StandardInput input; !sys_stop; input.Poll()) {
        SNDDMA_Refill();
        CDAudio_Refill();
    }

    const int exit_code = engine.Finish();
    if (!sys_error_text.empty())
        std::fprintf(stderr, "Sys_Error: %s\n", sys_error_text.c_str());
    return exit_code;
}
