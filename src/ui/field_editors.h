#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "image/field_catalogue.h"

class QAbstractButton;
class QGroupBox;
class QLabel;
class QWidget;

namespace zelvox::ui {

class EditorBindings;

// Builds the editors of the catalogued fields from their entries (object name,
// caption, range, typing rule, items, length) and binds each to its record
// member. The pages decide where the editors go; what an editor is comes from
// its entry alone.
class FieldEditors {
 public:
  explicit FieldEditors(EditorBindings& bindings) : bindings_(bindings) {}

  // The editor of an entry, built and bound on first use.
  QWidget* editor(const image::FieldEntry& entry);
  template <typename W>
  W* editorAs(const image::FieldEntry& entry) {
    return static_cast<W*>(editor(entry));
  }
  // The label with the entry's caption (named when the entry names it), and the
  // label with its unit; built on first use.
  QLabel* label(const image::FieldEntry& entry);
  QLabel* unit(const image::FieldEntry& entry);
  // A button pair's second button (the one that means false).
  QAbstractButton* offButton(const image::FieldEntry& entry);

  // The entries of a group box in their page order, and the entries of a page
  // that sit in no group box.
  static std::vector<const image::FieldEntry*> entries(std::string_view group);
  static std::vector<const image::FieldEntry*> ungrouped(image::PageId page);

  // An empty group box, named and titled from the catalogue.
  static QGroupBox* emptyGroupBox(std::string_view group);
  // A group box with its editors laid out the standard way: check boxes alone
  // make a column; otherwise rows of caption | editor | unit with the check
  // boxes across, and a field shown only while a box is checked on that box's row.
  QGroupBox* groupBox(std::string_view group);
  // A group box of one row: caption, editor, unit.
  QGroupBox* rowBox(std::string_view group);

  // The editor and caption label built for an entry; null when not built.
  QWidget* built(const image::FieldEntry& entry) const;
  QLabel* builtLabel(const image::FieldEntry& entry) const;

 private:
  struct Built {
    QWidget* editor = nullptr;
    QAbstractButton* off = nullptr;
    QLabel* label = nullptr;
    QLabel* unit = nullptr;
  };
  Built& slot(const image::FieldEntry& entry) { return built_[&entry]; }

  EditorBindings& bindings_;
  std::map<const image::FieldEntry*, Built> built_;
};

}  // namespace zelvox::ui
