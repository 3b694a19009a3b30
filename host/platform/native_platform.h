// The platform the host is built for, by one name for the executables and the tests.
#pragma once

#ifdef _WIN32
#include "platform/windows/windows_platform.h"
namespace volmar {
using NativePlatform = WindowsPlatform;
}
#else
#include "platform/linux/linux_platform.h"
namespace volmar {
using NativePlatform = LinuxPlatform;
}
#endif
