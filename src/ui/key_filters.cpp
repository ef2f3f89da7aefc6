/*
 * Decides for single typed characters whether a field takes them, without touching a widget. The
 * functions keep no state, so each answer depends on the arguments alone.
 */
#include "ui/key_filters.h"

namespace zelvox::ui {

namespace {
constexpr char16_t kBackspace = 0x08;
constexpr char16_t kEnter = 0x0D;
}  // namespace

KeyVerdict spinFilterVerdict(SpinKeyFilter filter, QChar typed, int textLength) {
  // Backspace passes before the length tests; otherwise a StopAt4 field with 4 characters could
  // not be shortened.
  if (filter == SpinKeyFilter::None || typed.unicode() == kBackspace) {
    return KeyVerdict::Accept;
  }
  if (typed == u'+' || typed == u'-' || typed == u',') {
    return KeyVerdict::Refuse;
  }
  switch (filter) {
    case SpinKeyFilter::RestartAt1:
      return textLength >= 1 ? KeyVerdict::ClearThenAccept : KeyVerdict::Accept;
    case SpinKeyFilter::RestartAt2:
      // With "47" in the field, typing 5 empties it first and leaves "5"; with "4" in it, the
      // result is "45".
      return textLength >= 2 ? KeyVerdict::ClearThenAccept : KeyVerdict::Accept;
    case SpinKeyFilter::RestartAt3:
      return textLength >= 3 ? KeyVerdict::ClearThenAccept : KeyVerdict::Accept;
    case SpinKeyFilter::StopAt4:
      return textLength >= 4 ? KeyVerdict::Refuse : KeyVerdict::Accept;
    case SpinKeyFilter::None:
      break;
  }
  return KeyVerdict::Accept;
}

bool spinFieldAccepts(QChar typed, QChar decimalSeparator) {
  // isDigit is also true for digits of other scripts; the 0x80 bound leaves '0' to '9'.
  if (typed.isDigit() && typed.unicode() < 0x80) {
    return true;
  }
  if (typed == u'+' || typed == u'-' || typed == decimalSeparator) {
    return true;
  }
  // Control characters pass so that editing keys such as Backspace keep working; Enter is the
  // exception.
  return typed.unicode() < 0x20 && typed.unicode() != kEnter;
}

bool accountAccepts(QChar typed) {
  // Plain ranges are compared, so both 'A' and 'a' fall outside.
  const char16_t c = typed.unicode();
  return (c >= u'0' && c <= u'9') || (c >= u'B' && c <= u'F') || (c >= u'b' && c <= u'f');
}

bool hostNameAccepts(QChar typed) {
  return typed.unicode() <= 126;
}

}  // namespace zelvox::ui
