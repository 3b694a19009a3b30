#include "platform/windows/command_line.h"

#include <windows.h>

#include <algorithm>

namespace volmar {
namespace {

void append_quoted(std::wstring& line, std::wstring_view arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\",") == std::wstring_view::npos) {
    line += arg;
    return;
  }
  // Inside quotes, backslashes are literal unless they precede a quote: those are doubled,
  // and so are the ones before the closing quote.
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The name part of "NAME=value"; a leading "=" belongs to the name ("=C:=C:\dir").
std::wstring_view name_of(std::wstring_view entry) { return entry.substr(0, entry.find(L'=', 1)); }

bool same_name(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool name_before(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
}

}  // namespace

std::wstring command_line(const std::vector<std::wstring>& argv) {
  std::wstring line;
  for (const std::wstring& arg : argv) {
    if (!line.empty()) line += L' ';
    append_quoted(line, arg);
  }
  return line;
}

std::wstring environment_block(const std::vector<std::wstring>& inherited,
                               const std::map<std::wstring, std::wstring>& extra) {
  std::vector<std::wstring> entries;
  for (const std::wstring& entry : inherited) {
    const bool replaced = std::ranges::any_of(
        extra, [&](const auto& pair) { return same_name(name_of(entry), pair.first); });
    if (!replaced) entries.push_back(entry);
  }
  for (const auto& [name, value] : extra) entries.push_back(name + L"=" + value);
  std::ranges::stable_sort(entries, [](const std::wstring& a, const std::wstring& b) {
    return name_before(name_of(a), name_of(b));
  });

  std::wstring block;
  if (entries.empty()) block += L'\0';  // an empty block still ends in two NULs
  for (const std::wstring& entry : entries) {
    block += entry;
    block += L'\0';
  }
  block += L'\0';
  return block;
}

}  // namespace volmar
