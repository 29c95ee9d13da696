// Scratch folders, and capturing of output and errors.
#include "support/support.h"

#include "core/arguments.h"
#include "core/error.h"
#include "core/filesystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Only the named type is caught, so any other exception goes on to the test. An error whose
// message is empty looks the same as no error.
template <typename Error>
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.message;
    }
    return {};
}

} // namespace

TempDir::TempDir() : path_(fs::temp_directory_path() / "vantorel_XXXXXX")
{
    // mkdtemp writes the chosen name over the six X's in place, so path_ holds the template before
    // this call and the real folder after it.
    if (!mkdtemp(path_.data()))
        throw std::runtime_error("cannot make " + path_);
    fs::create_directory(path_ + "/kx1");
}

TempDir::~TempDir()
{
    // With an error code remove_all does not throw for a failed removal, which in a destructor
    // would end the whole test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, ByteSpan data) const
{
    const fs::path path = fs::path(path_) / name;
    fs::create_directories(path.parent_path());
    File file(path, "wb");
    if (!file || !file.Write(data) || !file.Close())
        throw std::runtime_error("cannot write " + name);
}

void TempDir::Write(const std::string& name, std::string_view text) const
{
    Write(name, AsBytes(text));
}

std::string TempDir::Read(const std::string& name) const
{
    // A missing file and an empty one both read as "". Has tells them apart.
    return std::string(AsText(COM_ReadWholeFile(path_ + '/' + name).value_or(Bytes{})));
}

bool TempDir::Has(const std::string& name) const
{
    return fs::exists(path_ + '/' + name);
}

void TempDir::Mount(std::vector<std::string> options) const
{
    // The program's name must come first, where argv[0] is expected. The caller's options follow
    // the base directory.
    options.insert(options.begin(), {"vantorel", "-basedir", path_});
    COM_InitArgv(std::move(options));
    COM_InitFilesystem();
}

std::string OutputOf(const std::function<void()>& action)
{
    testing::internal::CaptureStderr();
    try {
        action();
    } catch (...) {
        // Taking the text also ends the capture. GoogleTest allows one capture of stderr at a
        // time, so leaving it open would break the next OutputOf, and nested calls are not
        // possible either.
        std::fputs(testing::internal::GetCapturedStderr().c_str(), stderr);
        throw;
    }
    return testing::internal::GetCapturedStderr();
}

std::string FatalErrorOf(const std::function<void()>& action)
{
    return MessageOf<FatalError>(action);
}

std::string HostErrorOf(const std::function<void()>& action)
{
    return MessageOf<HostError>(action);
}
