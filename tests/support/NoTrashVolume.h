#pragma once
// A folder on a volume whose files no trash takes, for tests of what becomes
// of them: /dev/shm, a tmpfs, on Linux; on Windows the drive N:, which
// scripts/under-wine.sh maps as a network drive (no Recycle Bin). None where
// there is no such volume.

#include <filesystem>
#include <optional>
#include <system_error>

#if defined(_WIN32)
// Declared as <windows.h> declares it, whose macros (DeleteFile among them)
// would rename the includers' own calls.
extern "C" __declspec(dllimport) unsigned int __stdcall GetDriveTypeW(const wchar_t* root);
#endif

inline std::optional<std::filesystem::path> NoTrashVolume() {
#if defined(_WIN32)
    constexpr unsigned int kRemote = 4;  // DRIVE_REMOTE
    if (GetDriveTypeW(L"N:\\") != kRemote) return std::nullopt;
    return std::filesystem::path(L"N:\\");
#else
    std::error_code error;
    if (!std::filesystem::is_directory("/dev/shm", error)) return std::nullopt;
    return std::filesystem::path("/dev/shm");
#endif
}

inline const char* const kNoTrashVolumeMissing =
    "no volume without a trash here: /dev/shm on Linux, under wine the drive N: of scripts/under-wine.sh";
