/*
 * Cuts a byte stream into lines as pieces arrive and keeps the two ends of a long output in
 * bounded memory. State carries over between calls, so a line or a "\r\n" may be split across
 * pieces; finish hands out what feed left unended.
 */
#include "platform/line_splitter.h"

#include <algorithm>

namespace volmar {

void LineSplitter::feed(std::string_view bytes, const OnLine& on_line) {
  for (const char c : bytes) {
    // "\r\n" ends one line, not two.
    const bool ends_line = c == '\r' || (c == '\n' && !after_carriage_return_);
    // Kept in a member, so a "\n" that opens the next piece is still swallowed.
    after_carriage_return_ = c == '\r';
    if (ends_line) {
      // A redraw of nothing says nothing.
      if (c == '\r' && line_.empty() && cut_ == 0) continue;
      end_line(on_line);
    } else if (c != '\n') {
      if (line_.size() < kMaxLine) {
        line_ += c;
      } else {
        ++cut_;
      }
    }
  }
}

void LineSplitter::finish(const OnLine& on_line) {
  if (!line_.empty()) end_line(on_line);
}

void LineSplitter::end_line(const OnLine& on_line) {
  if (cut_ > 0) line_ += " [... " + std::to_string(cut_) + " more bytes of this line left out]";
  if (on_line) on_line(line_);
  line_.clear();
  cut_ = 0;
}

void CappedText::append(std::string_view bytes) {
  const std::size_t to_head = std::min(bytes.size(), part_ - head_.size());
  head_.append(bytes.substr(0, to_head));
  bytes.remove_prefix(to_head);
  if (bytes.empty()) return;
  // Only the last `part_` bytes of this piece can stay.
  if (bytes.size() > part_) {
    dropped_ += bytes.size() - part_;
    bytes.remove_prefix(bytes.size() - part_);
  }
  for (const char c : bytes) {
    if (tail_.size() < part_) {
      tail_ += c;
    } else {
      // Overwrites the oldest byte. With `part_` 4, "abcdefghij" leaves head "abcd", tail "ghij",
      // dropped 2; a further "k" makes "khij" with start 1, which text() unrolls to "hijk".
      tail_[tail_start_] = c;
      tail_start_ = (tail_start_ + 1) % part_;
      ++dropped_;
    }
  }
}

std::string CappedText::text() const {
  std::string text = head_;
  if (dropped_ > 0) {
    text += "\n[... " + std::to_string(dropped_) + " bytes of output dropped ...]\n";
  }
  text.append(tail_, tail_start_, std::string::npos);
  text.append(tail_, 0, tail_start_);
  return text;
}

}  // namespace volmar
