#pragma once

#include <QChar>

namespace zelvox::ui {

// The typing rules of the configuration fields, as pure decisions so they can
// be tested without widgets. Each rule sees one typed character and the length
// of the field's text before the character arrives.

// Extra rule of a numeric field on top of its own character check.
enum class SpinKeyFilter {
  None,
  RestartAt1,  // a full field (1 character) starts over with the typed character
  RestartAt2,
  RestartAt3,
  StopAt4,  // a field holding 4 characters takes no more
};

enum class KeyVerdict {
  Accept,
  Refuse,           // dropped silently
  ClearThenAccept,  // the field is emptied first, then the character is offered to it
};

// The field-specific rule. Backspace always passes; '+', '-' and ',' are refused.
KeyVerdict spinFilterVerdict(SpinKeyFilter filter, QChar typed, int textLength);

// The numeric field's own check: digits, '+', '-', the decimal separator and
// control characters other than Enter.
bool spinFieldAccepts(QChar typed, QChar decimalSeparator);

// Monitoring account fields: '0'-'9', 'B'-'F' and 'b'-'f' only (a hexadecimal
// 'A' cannot be stored in an account digit).
bool accountAccepts(QChar typed);

// Server host names: plain ASCII, nothing above code 126.
bool hostNameAccepts(QChar typed);

}  // namespace zelvox::ui
