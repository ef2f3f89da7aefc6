/*
 * Lays radio buttons out in a grid inside a group box and addresses them by position. The ids in
 * the button group equal the positions in buttons_, so checkedId serves as the index and setItems
 * has to rebuild both together. Only idClicked is forwarded, so selections made from code stay
 * silent.
 */
#include "ui/radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace zelvox::ui {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent),
      group_(new QButtonGroup(this)),
      layout_(new QGridLayout(this)),
      columns_(std::max(1, columns)) {
  layout_->setVerticalSpacing(2);
  connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
  setItems(items);
}

int RadioGroup::index() const {
  return group_->checkedId();
}

void RadioGroup::setIndex(int index) {
  if (buttons_.isEmpty()) {
    return;
  }
  if (index < 0) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while they are cleared.
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_) {
      b->setChecked(false);
    }
    group_->setExclusive(true);
    return;
  }
  buttons_[std::min(index, count() - 1)]->setChecked(true);
}

void RadioGroup::setItems(const QStringList& items) {
  if (items == this->items()) {
    return;
  }
  // Read before the old buttons are deleted, because the checked id goes with them.
  const int selected = index();
  for (QRadioButton* b : buttons_) {
    group_->removeButton(b);
    delete b;
  }
  buttons_.clear();
  // Rounded up, then filled column by column: 5 items in 2 columns give 3 rows, so item 3 lands in
  // row 0, column 1.
  const int rows = (static_cast<int>(items.size()) + columns_ - 1) / columns_;
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
    group_->addButton(b, i);
    layout_->addWidget(b, i % std::max(rows, 1), i / std::max(rows, 1));
    buttons_.append(b);
  }
  if (selected >= 0) {
    setIndex(selected);
  }
}

QStringList RadioGroup::items() const {
  QStringList texts;
  for (const QRadioButton* b : buttons_) {
    texts << b->text();
  }
  return texts;
}

QRadioButton* RadioGroup::button(int index) const {
  return index >= 0 && index < count() ? buttons_[index] : nullptr;
}

}  // namespace zelvox::ui
