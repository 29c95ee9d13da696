// The debugger output and the version resource on Windows.
#include "system/system.h"

#include "system/windows/win32.h"

#include <vector>

// Sends text to the debugger, and reads the program's version from the resource in its own
// executable.
void Sys_DebugOutput(const char* text)
{
    OutputDebugStringA(text);
}

std::optional<std::string> Sys_ProgramVersion()
{
    // Room for the longest path that the system can express, so none is cut short.
    std::vector<wchar_t> path(UNICODE_STRING_MAX_CHARS);
    if (!GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())))
        return std::nullopt;

    const DWORD size = GetFileVersionInfoSizeW(path.data(), nullptr);
    std::vector<BYTE> resource(size);
    void* found = nullptr;
    UINT length = 0;
    // The backslash asks for the root block, which has the fixed version numbers. `found` points
    // into `resource`, which must outlive it.
    if (size == 0 || !GetFileVersionInfoW(path.data(), 0, size, resource.data()) ||
        !VerQueryValueW(resource.data(), L"\\", &found, &length) ||
        length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;

    const auto& info = *static_cast<const VS_FIXEDFILEINFO*>(found);
    // Each half of a DWORD is one number: 0x00010002 gives "1.2". The fourth number is left out.
    return std::to_string(HIWORD(info.dwFileVersionMS)) + '.' +
           std::to_string(LOWORD(info.dwFileVersionMS)) + '.' +
           std::to_string(HIWORD(info.dwFileVersionLS));
}
