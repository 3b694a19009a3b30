// A program's output cut into lines as it arrives: "\n", "\r" and "\r\n" each end one line
// (progress bars rewrite their line with a bare "\r").
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace volmar {

class LineSplitter {
 public:
  using OnLine = std::function<void(std::string_view line)>;

  void feed(std::string_view bytes, const OnLine& on_line);
  // The last line, when the output did not end with a line ending.
  void finish(const OnLine& on_line);

 private:
  std::string line_;
  bool after_carriage_return_ = false;
};

}  // namespace volmar
