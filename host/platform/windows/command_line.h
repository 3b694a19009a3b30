// Building what CreateProcessW takes: one command-line text and one environment block.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace volmar {

// The command line that the C runtime's and CommandLineToArgvW's parsing split back into
// exactly `argv`, whatever blanks, quotes and backslashes the arguments hold.
std::wstring command_line(const std::vector<std::wstring>& argv);

// A Unicode environment block (each "NAME=value" NUL-ended, one more NUL at the end):
// `inherited` ("NAME=value" entries, the drive entries "=C:=..." included) with `extra` set on
// top. Names compare without case, as Windows does; entries are sorted the way CreateProcessW
// asks.
std::wstring environment_block(const std::vector<std::wstring>& inherited,
                               const std::map<std::wstring, std::wstring>& extra);

}  // namespace volmar
