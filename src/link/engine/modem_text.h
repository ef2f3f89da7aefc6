#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvox::link {

// RxText: the characters received on the serial port since it was last
// cleared, searched for the modem's answers and the login letters. Only the
// searches the link makes are kept, as flags that stick until clear(), so a
// session that runs for hours neither grows the text nor slows each byte down.
class ModemText {
 public:
  void clear();
  // Forgets the answers found, but not the line rate being reported: a call from the panel is
  // taken as soon as "RING" and "CONNECT" have come, before the rate that follows them.
  void clearAnswers();
  void append(std::uint8_t c);
  void append(std::string_view s);
  // One of the searched texts: "OK", "CONNECT", "RING", "NO CARRIER", the
  // letters "P", "C", "V", "S" and the byte 0x11.
  bool contains(std::string_view token) const;
  // The line rate the modem reported with its connection ("CONNECT 300": 300), 0 when it
  // reported none.
  int connectRate() const { return connectRate_; }

 private:
  static constexpr std::size_t kTail = 16;
  std::string tail_;  // the last characters, enough for the longest token
  std::uint32_t found_ = 0;
  int connectRate_ = 0;
  bool inRate_ = false;  // the digits after "CONNECT " are coming
};

}  // namespace zelvox::link
