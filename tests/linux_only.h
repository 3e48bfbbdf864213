// Tests, or parts of them, that hold only on Linux: they need a POSIX
// facility (permissions, signals, /dev and /proc files, the file size
// limit) or check what a Linux host does with DOS paths. On Windows they
// are skipped with the reason, so the test log says why.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#define VEMO_LINUX_ONLY(reason) GTEST_SKIP() << "Linux only: " << reason
#else
#define VEMO_LINUX_ONLY(reason) static_cast<void>(0)
#endif
