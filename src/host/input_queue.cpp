// The queue of key events and command lines between the two threads.
#include "host/input_queue.h"

#include "core/command.h"
#include "ui/keys.h"

#include <mutex>
#include <vector>

namespace {

struct InputEvent {
    enum class Kind { Key, Command, TypedLine };

    Kind kind;
    int key = 0;
    bool down = false;
    std::string line;
};

using InputEventQueue = std::vector<InputEvent>;

std::mutex input_mutex;
InputEventQueue pending;

void Push(InputEvent event)
{
    const std::lock_guard lock(input_mutex);
    pending.push_back(std::move(event));
}

void Handle(const InputEvent& event)
{
    switch (event.kind) {
    case InputEvent::Kind::Key: Key_Event(event.key, event.down); break;
    case InputEvent::Kind::Command: Cmd_ExecuteString(event.line, CommandSource::Console); break;
    case InputEvent::Kind::TypedLine: Cbuf_AddText(event.line + '\n'); break;
    }
}

} // namespace

void Sys_QueueKeyEvent(int key, bool down)
{
    if (key > 0)
        Push({.kind = InputEvent::Kind::Key, .key = key, .down = down});
}

void Sys_QueueCommand(std::string line)
{
    Push({.kind = InputEvent::Kind::Command, .line = std::move(line)});
}

void Sys_QueueTypedLine(std::string line)
{
    Push({.kind = InputEvent::Kind::TypedLine, .line = std::move(line)});
}

void Sys_DrainInputQueue()
{
    // Handled outside the lock, so that a slow key handler never holds up the window. The two
    // vectors trade places and keep their storage.
    static InputEventQueue taken;
    taken.clear();
    {
        const std::lock_guard lock(input_mutex);
        taken.swap(pending);
    }
    for (const InputEvent& event : taken)
        Handle(event);
}
