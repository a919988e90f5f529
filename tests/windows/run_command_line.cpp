// SPDX-License-Identifier: MIT
// Starts a program with a command line taken byte for byte from a file, so
// that tests control exactly what the program's own splitting sees (a shell
// or wine would quote the arguments their own way). The file holds UTF-8,
// handed to the program as the UTF-16 line Windows keeps. Exits with the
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
    std::wstring wide(line.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, line.data(), static_cast<int>(line.size()),
                                           wide.data(), static_cast<int>(wide.size()));
    if (length == 0 && !line.empty())
        return 125;
    wide.resize(static_cast<std::size_t>(length));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, wide.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return 126;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 127;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
