// Origins ("scheme://host[:port]") of the addresses the web view meets, for the navigation
// lock and the bridge's sender check.
#pragma once

#include <string>

namespace volmar {

// "" when `uri` is missing or not an absolute address.
std::string origin_of(const char* uri);

}  // namespace volmar
