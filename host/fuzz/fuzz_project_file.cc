// The project-file reader: any bytes in a project.json give a record or a parse message.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)volmar::read_project_record(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
