#pragma once

#include <QString>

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

// A label's text as a screen reader says it: every mnemonic mark "&" dropped, and of a
// doubled "&&" (a written ampersand) the last one dropped ("&Sair" -> "Sair", "A && B" ->
// "A & B"). A plain scan: every label of every page passes here at start, and a pattern
// would load the regular expression compiler for it.
QString withoutMnemonicMarks(const QString& text);

}  // namespace zelvox::ui
