#pragma once

namespace zelvox::ui::session {

// Gives the Online page's painted widgets the accessible interfaces a screen reader reads
// (through AT-SPI on Linux): each indicator light its caption and state, and the zone grid
// a table of 48 cells, each named by its zone's number and state. Safe to call more than
// once; the first call installs the factory.
void installSessionAccessibles();

}  // namespace zelvox::ui::session
