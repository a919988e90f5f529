// SPDX-License-Identifier: MIT
// Starts a program with a command line taken byte for byte from a file, so
// that tests control exactly what the program's own splitting sees (a shell
// or wine would quote the arguments their own way). Exits with the
// program's exit status.
//
//   run_command_line FILE
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: run_command_line FILE\n", stderr);
        return 125;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file)
        return 125;
    std::string line;
    for (int c; (c = std::fgetc(file)) != EOF;)
        line += static_cast<char>(c);
    std::fclose(file);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return 126;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 127;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
