#pragma once
// Whether a path lies on a drive that the operating system reaches over the network (a
// drive letter mapped to a share). Plain C++, one file per platform: RemoteDrive_windows.cpp
// asks Windows; elsewhere (RemoteDrive_other.cpp) the file system's type tells instead.
#include <string>

namespace k7t::platform {

// `nativePath`: an absolute path in the platform's own form ("X:\\folder\\file").
bool isRemoteDrive(const std::wstring& nativePath);

} // namespace k7t::platform
