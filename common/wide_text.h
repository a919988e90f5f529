// SPDX-License-Identifier: MIT
// Windows only: the system keeps names and command lines in UTF-16, the
// programs keep them in UTF-8, so every name passes through here on its way
// to a wide system call and back. Ill-formed input (UTF-8 that is not, a
// lone surrogate) comes out with U+FFFD in its place.
#pragma once

#include <string>
#include <string_view>

namespace common {

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

}  // namespace common
