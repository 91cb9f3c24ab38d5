#pragma once
// The resident memory of a process, in KiB (VmRSS); -1 when it cannot be read.

#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/types.h>

inline long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}
