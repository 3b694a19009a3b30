#include "platform/line_splitter.h"

namespace volmar {

void LineSplitter::feed(std::string_view bytes, const OnLine& on_line) {
  for (const char c : bytes) {
    // "\r\n" ends one line, not two.
    const bool ends_line = c == '\r' || (c == '\n' && !after_carriage_return_);
    after_carriage_return_ = c == '\r';
    if (ends_line) {
      if (on_line) on_line(line_);
      line_.clear();
    } else if (c != '\n') {
      line_ += c;
    }
  }
}

void LineSplitter::finish(const OnLine& on_line) {
  if (!line_.empty() && on_line) on_line(line_);
  line_.clear();
}

}  // namespace volmar
