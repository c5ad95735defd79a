#include "core/platform/RemoteDrive.h"

#include <windows.h>

#include <vector>

namespace k7t::platform {

bool isRemoteDrive(const std::wstring& nativePath)
{
    // The root of the volume the path lies on ("X:\\", or a folder a volume is mounted
    // on); the drive's root when Windows cannot tell.
    std::vector<wchar_t> root(nativePath.size() + 2, L'\0');
    if (!GetVolumePathNameW(nativePath.c_str(), root.data(), static_cast<DWORD>(root.size()))) {
        if (nativePath.size() < 2 || nativePath[1] != L':') return false;
        const std::wstring drive = nativePath.substr(0, 2) + L"\\";
        return GetDriveTypeW(drive.c_str()) == DRIVE_REMOTE;
    }
    return GetDriveTypeW(root.data()) == DRIVE_REMOTE;
}

} // namespace k7t::platform
