#pragma once

#include <QLineEdit>

#include <functional>

namespace zelvox::ui::grids {

// A line edit whose typed characters pass a filter first. The filter sees each
// printable character, and a paste as the character 0x16 (Ctrl+V), with the
// text the editor holds before the key and the editor-opened marker; a refused
// key is dropped silently. Backspace, Enter and the movement keys are never
// filtered. Text that would arrive without a key (context menu, drag and drop)
// is not offered, and composed input passes the same filter.
//
// The marker is set by whoever fills the editor and cleared after every key.
class FilteredLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr char16_t kPasteKey = 0x16;
  using Filter = std::function<bool(QChar key, const QString& text, bool editorOpened)>;

  explicit FilteredLineEdit(Filter filter, QWidget* parent = nullptr);

  // Typed letters go in as upper case.
  void setUpperCase(bool on) { upperCase_ = on; }
  void setEditorOpenedMarker(bool on) { editorOpened_ = on; }
  bool editorOpenedMarker() const { return editorOpened_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  bool accepts(QChar key) const;

  Filter filter_;
  bool upperCase_ = false;
  bool editorOpened_ = false;
};

}  // namespace zelvox::ui::grids
