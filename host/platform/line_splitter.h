// A program's output as it arrives: cut into lines, and kept within a bound.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace volmar {

// Cuts output into lines: "\n", "\r" and "\r\n" each end one line (progress bars rewrite their
// line with a bare "\r"). A line longer than `kMaxLine` bytes is handed out cut, saying how
// much was left out; a bare "\r" that ends an empty line hands out nothing, so a flood of them
// costs nothing.
class LineSplitter {
 public:
  using OnLine = std::function<void(std::string_view line)>;
  static constexpr std::size_t kMaxLine = 16 * 1024;

  void feed(std::string_view bytes, const OnLine& on_line);
  // The last line, when the output did not end with a line ending.
  void finish(const OnLine& on_line);

 private:
  void end_line(const OnLine& on_line);

  std::string line_;
  std::size_t cut_ = 0;  // bytes of the current line left out
  bool after_carriage_return_ = false;
};

// Keeps the first and the last `part` bytes of everything appended, and counts what lies
// between: the start of a build's output says what ran, the end why it failed.
class CappedText {
 public:
  static constexpr std::size_t kDefaultPart = 1024 * 1024;

  explicit CappedText(std::size_t part = kDefaultPart) : part_(part) {}

  void append(std::string_view bytes);
  // The kept text, with a line saying how many bytes were dropped where they were.
  std::string text() const;
  std::size_t dropped() const { return dropped_; }

 private:
  const std::size_t part_;
  std::string head_;
  std::string tail_;  // a ring of the last `part_` bytes once the head is full
  std::size_t tail_start_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace volmar
