// "save" and the writing of config.cfg while the system fails them. Each attempt is made by a
// traced copy of the running game, so that any one of its system calls can be refused or be its
// last.
#include "host/config.h"
#include "support/game.h"

#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>

namespace {

enum class Fault { None, Kill, Refuse, FullDisk };

// The fault strikes at the call of this number, or for a full disk after this many bytes.
struct Plan {
    Fault fault = Fault::None;
    size_t point = 0;
};

struct Attempt {
    std::vector<uint64_t> file_calls;
    std::string output;
};

bool IsFileCall(const user_regs_struct& call)
{
    static const std::set<uint64_t> calls{SYS_openat, SYS_read,  SYS_write,
                                          SYS_fsync,  SYS_close, SYS_rename};
    return calls.contains(call.orig_rax) && call.rdi != STDERR_FILENO;
}

// Lets the child run into or out of a system call. Returns false once it has ended.
bool Step(pid_t child, user_regs_struct& registers)
{
    int status = 0;
    ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        EXPECT_EQ(status, 0);
        return false;
    }
    ptrace(PTRACE_GETREGS, child, nullptr, &registers);
    return WSTOPSIG(status) == SIGTRAP || Step(child, registers); // a full disk also signals
}

std::vector<uint64_t> Trace(pid_t child, const Plan& plan)
{
    std::vector<uint64_t> calls;
    waitpid(child, nullptr, 0);
    for (user_regs_struct registers; Step(child, registers);) {
        const bool counts = IsFileCall(registers);
        const Fault fault = counts && calls.size() == plan.point ? plan.fault : Fault::None;
        if (counts)
            calls.push_back(registers.orig_rax);
        if (fault == Fault::Kill) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            break;
        }
        if (fault == Fault::Refuse) {
            registers.orig_rax = -1; // no such call, which fails
            ptrace(PTRACE_SETREGS, child, nullptr, &registers);
        }
        if (!Step(child, registers))
            break;
    }
    return calls;
}

Attempt Try(const std::function<void()>& action, const Plan& plan)
{
    std::array<int, 2> output{};
    EXPECT_EQ(pipe(output.data()), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], STDERR_FILENO);
        const rlimit space{plan.point, plan.point};
        if (plan.fault == Fault::FullDisk)
            setrlimit(RLIMIT_FSIZE, &space);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 && raise(SIGSTOP) == 0)
            action();
        _exit(0);
    }
    close(output[1]);

    Attempt attempt{Trace(child, plan), std::string(4096, 0)};
    attempt.output.resize(read(output[0], attempt.output.data(), attempt.output.size()));
    close(output[0]);
    return attempt;
}

class WriteFaults : public GameTest {
protected:
    void ExpectOldOrNew(const std::string& file, const std::function<void()>& write,
                        const char* complaint) const
    {
        const std::string old_text = dir.Read(file);
        const std::vector<uint64_t> calls = Try(write, {}).file_calls;
        const std::string new_text = dir.Read(file);
        ASSERT_NE(new_text, old_text);
        // A power cut must not find the new name on data that is not yet on the disk.
        ASSERT_LT(std::ranges::find(calls, SYS_fsync), std::ranges::find(calls, SYS_rename));

        std::vector<Plan> plans;
        for (size_t call = 0; call < calls.size(); ++call)
            plans.insert(plans.end(), {{Fault::Kill, call}, {Fault::Refuse, call}});
        for (const size_t space : {size_t{0}, new_text.size() / 2, new_text.size() - 1})
            plans.push_back({Fault::FullDisk, space});

        for (const Plan& plan : plans) {
            SCOPED_TRACE(testing::Message() << "fault " << int(plan.fault) << " at " << plan.point);
            dir.Write(file, old_text);
            const std::string output = Try(write, plan).output;
            const bool complained = output.find(complaint) != std::string::npos;
            const bool failed = plan.fault == Fault::Kill || complained;
            EXPECT_TRUE(dir.Read(file) == (failed ? old_text : new_text)) << output;
            EXPECT_FALSE(failed && output.ends_with("done.\n"));
            EXPECT_FALSE(complained && dir.Has(file + ".tmp"));

            Try(write, {}); // whatever was left behind is not in the way
            EXPECT_TRUE(dir.Read(file) == new_text);
        }
    }
};

TEST_F(WriteFaults, LeaveTheOldSaveOrTheNewOne)
{
    drawing = false;
    Boot();
    Enter("map start");
    Type("save slot");
    Hold('w', 16);
    ExpectOldOrNew(
        "kx1/slot.sav", [] { Cmd_ExecuteString("save slot", CommandSource::Console); }, "ERROR: ");
}

TEST_F(WriteFaults, LeaveTheOldSettingsOrTheNewOnes)
{
    Boot();
    dir.Write("kx1/config.cfg", "setting_of_another_run \"3\"\n");
    ExpectOldOrNew("kx1/config.cfg", Host_WriteConfiguration, "Couldn't write config.cfg.\n");
}

} // namespace
