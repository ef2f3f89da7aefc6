#pragma once

class QWidget;

namespace zelvox::ui {

// Gives the window's painted widgets the accessible interfaces a screen reader reads
// (through AT-SPI on Linux): the status bar's transfer progress is a progress bar with its
// value. Safe to call more than once; the first call installs the factory.
void installUiAccessibles();

// Names the controls under `root` whose caption is a separate label: a label beside or
// above a field in the same layout becomes the field's buddy and, where the field has no
// accessible name of its own, gives it its text; a group box holding one grid names it.
void nameControlsByTheirLabels(QWidget* root);

}  // namespace zelvox::ui
