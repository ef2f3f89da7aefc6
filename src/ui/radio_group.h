#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace zelvox::ui {

// A captioned group of mutually exclusive choices, selected by index. The
// items can be replaced while the group is shown (the reporting mode list
// follows the panel model).
class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  RadioGroup(const QString& caption, const QStringList& items, int columns = 1,
             QWidget* parent = nullptr);

  int count() const { return static_cast<int>(buttons_.size()); }
  // Selected item, -1 when none is selected.
  int index() const;
  // Selects an item; an index beyond the list selects its last item, a
  // negative one clears the selection.
  void setIndex(int index);
  // Replaces the items, keeping the selection (limited to the new last item).
  void setItems(const QStringList& items);
  QStringList items() const;
  QRadioButton* button(int index) const;

 signals:
  // The user picked an item (not emitted by setIndex).
  void clicked(int index);

 private:
  QButtonGroup* group_;
  QGridLayout* layout_;
  QList<QRadioButton*> buttons_;
  int columns_;
};

}  // namespace zelvox::ui
