/*
 * Gives assistive technology a readable view of the windows in two independent ways. A factory
 * registered with Qt supplies the progress panel's accessible object, which reads the panel's byte
 * counts each time it is asked and so keeps no state of its own. Separately, a pass over a
 * finished widget tree links labels to the input fields beside or below them. That pass sees only
 * the layouts and widgets present when it runs.
 */
#include "ui/ui_accessibles.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/progress_panel.h"

namespace zelvox::ui {
namespace {

// The transfer progress: a progress bar from 0 to 100 %, named by what it measures.
class ProgressAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit ProgressAccessible(ProgressPanel* panel)
      : QAccessibleWidget(panel, QAccessible::ProgressBar) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      return QStringLiteral("Progresso da transferência");
    }
    if (t == QAccessible::Value) {
      return ProgressPanel::percentText(panel()->bytes(), panel()->total());
    }
    return QAccessibleWidget::text(t);
  }
  // Qt reaches the value methods through this cast; without it the bar would have a role and text
  // but no numeric range. The static_cast matters because the value interface is a second base,
  // whose address can differ from that of the object.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) {
      return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QVariant currentValue() const override {
    return ProgressPanel::percent(panel()->bytes(), panel()->total());
  }
  // The value is read-only: a request from assistive technology to change it is ignored.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return 100; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  const ProgressPanel* panel() const { return static_cast<const ProgressPanel*>(widget()); }
};

QAccessibleInterface* uiAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("zelvox::ui::ProgressPanel")) {
    return new ProgressAccessible(static_cast<ProgressPanel*>(object));
  }
  // Null leaves other classes to the remaining factories and Qt's own accessibles.
  return nullptr;
}

bool takesInput(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// A buddy already set wins, and so does an accessible name already given: the field then gains
// only the label's shortcut.
void nameBy(QLabel* label, QWidget* field) {
  if (!field || !takesInput(field) || label->buddy()) {
    return;
  }
  label->setBuddy(field);
  if (field->accessibleName().isEmpty()) {
    field->setAccessibleName(withoutMnemonicMarks(label->text()).trimmed());
  }
}

QWidget* widgetAt(QGridLayout* grid, int row, int column) {
  QLayoutItem* item = grid->itemAtPosition(row, column);
  return item ? item->widget() : nullptr;
}

}  // namespace

QString withoutMnemonicMarks(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Of a doubled mark the first is kept and the second dropped: "O&k" gives "Ok", "A&&B" gives
    // "A&B".
    if (text[i] != QLatin1Char('&') || (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))) {
      plain.append(text[i]);
    }
  }
  return plain;
}

void installUiAccessibles() {
  static const bool installed = [] {
    QAccessible::installFactory(uiAccessible);
    return true;
  }();
  (void)installed;
}

void nameControlsByTheirLabels(QWidget* root) {
  for (QGridLayout* grid : root->findChildren<QGridLayout*>()) {
    for (int i = 0; i < grid->count(); ++i) {
      auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
      if (!label || label->text().isEmpty()) {
        continue;
      }
      int row = 0;
      int column = 0;
      int rowSpan = 0;
      int columnSpan = 0;
      grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
      QWidget* beside = widgetAt(grid, row, column + columnSpan);
      // Spans are added to step past the label: one at row 2, column 0 spanning two columns tries
      // (2, 2), then (3, 0). An empty cell gives null, which takesInput and nameBy both accept.
      nameBy(label, takesInput(beside) ? beside : widgetAt(grid, row + rowSpan, column));
    }
  }
  for (QBoxLayout* box : root->findChildren<QBoxLayout*>()) {
    for (int i = 0; i + 1 < box->count(); ++i) {
      if (auto* label = qobject_cast<QLabel*>(box->itemAt(i)->widget());
          label && !label->text().isEmpty()) {
        nameBy(label, box->itemAt(i + 1)->widget());
      }
    }
  }
  for (QGroupBox* group : root->findChildren<QGroupBox*>()) {
    const auto views = group->findChildren<QAbstractItemView*>(Qt::FindDirectChildrenOnly);
    // With two or more views the title would not tell them apart, so none is named.
    if (views.size() == 1 && views.front()->accessibleName().isEmpty()) {
      views.front()->setAccessibleName(group->title());
    }
  }
}

}  // namespace zelvox::ui
