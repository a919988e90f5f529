// SPDX-License-Identifier: MIT
#include "program_arguments.h"

#include "wide_text.h"

#include <string>
#include <vector>
#include <windows.h>

namespace common {

void use_utf8_arguments(int& argc, char**& argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return;  // the ANSI arguments are better than none
    // For the whole run, as argv itself would be.
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    for (int i = 0; i < count; ++i)
        arguments.push_back(to_utf8(wide[i]));
    ::LocalFree(wide);
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}

}  // namespace common
