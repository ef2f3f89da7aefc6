#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <span>
#include <string_view>

#include "ui/grids/cp1252.h"
#include "ui/key_filters.h"
#include "ui/radio_group.h"
#include "ui/spin_field.h"

// Small builders for the configuration pages: every editor gets its control
// name as object name, which is how the window, the grids and the tests find it.
namespace zelvox::ui::form {

inline QString text(std::string_view utf8) {
  return fromUtf8(utf8);
}

inline QStringList items(std::span<const std::string_view> list) {
  QStringList out;
  for (std::string_view s : list) {
    out << text(s);
  }
  return out;
}

template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

inline QGroupBox* group(const char* name, std::string_view caption, QWidget* parent = nullptr) {
  return named(new QGroupBox(text(caption), parent), name);
}

inline QCheckBox* check(const char* name, std::string_view caption) {
  return named(new QCheckBox(text(caption)), name);
}

inline QLabel* label(std::string_view caption) {
  return new QLabel(text(caption));
}

inline SpinField* spin(const char* name, int minimum, int maximum, SpinKeyFilter filter) {
  return named(new SpinField(minimum, maximum, filter), name);
}

inline RadioGroup* radios(const char* name, std::string_view caption,
                          std::span<const std::string_view> list, int columns = 1) {
  auto* g = new RadioGroup(text(caption), {}, columns);
  g->setObjectName(QString::fromLatin1(name));
  g->setItems(items(list));
  return g;
}

inline QTimeEdit* timeField(const char* name) {
  auto* t = named(new QTimeEdit, name);
  t->setDisplayFormat(QStringLiteral("HH:mm"));
  t->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return t;
}

inline QListWidget* checkList(const char* name, std::span<const std::string_view> list) {
  auto* l = named(new QListWidget, name);
  for (std::string_view s : list) {
    // Made whole before it joins the list: the list hears of each item once.
    auto* item = new QListWidgetItem(text(s));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Checked);
    l->addItem(item);
  }
  return l;
}

// Where a grid editor goes: an empty widget that takes a grid's room in the layout until the
// grid itself replaces it (no table is built only to be thrown away).
inline QWidget* gridPlaceholder(const char* name) {
  auto* w = named(new QWidget, name);
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return w;
}

// A vertical group of check boxes.
inline QGroupBox* checkGroup(const char* name, std::string_view caption,
                             std::initializer_list<QCheckBox*> boxes) {
  QGroupBox* g = group(name, caption);
  auto* v = new QVBoxLayout(g);
  v->setSpacing(2);
  for (QCheckBox* b : boxes) {
    v->addWidget(b);
  }
  return g;
}

}  // namespace zelvox::ui::form
