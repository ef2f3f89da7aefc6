/*
 * Moves values between the configuration editors and an editor-state record through a list of
 * closure pairs. Each bind call appends one pair that captures the widget and a member pointer but
 * no record, so the same list serves whatever State is passed later. Rendering and collecting both
 * walk the list in bind order; if two editors share a member, the one bound last decides what
 * collect stores. Widgets are held as raw pointers and must outlive every later show or collect.
 */
#include "ui/editor_bindings.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTime>
#include <QTimeEdit>

#include "ui/account_edit.h"
#include "ui/grids/cp1252.h"
#include "ui/ip_address_edit.h"
#include "ui/radio_group.h"
#include "ui/spin_field.h"

namespace zelvox::ui {

// setChecked emits toggled when the state changes, so a field that FieldEditors::groupBox ties to
// this box appears or hides as a record is rendered.
void EditorBindings::bind(bool State::*field, QCheckBox* box) {
  bindings_.push_back({[=](const State& s) { box->setChecked(s.*field); },
                       [=](State& s) { s.*field = box->isChecked(); }});
}

// Checks the matching button rather than unchecking the other, because Qt ignores an attempt to
// uncheck the checked button of an exclusive group. Reading looks at `on` alone, so neither button
// checked is stored as false.
void EditorBindings::bind(bool State::*field, QAbstractButton* on, QAbstractButton* off) {
  bindings_.push_back({[=](const State& s) { (s.*field ? on : off)->setChecked(true); },
                       [=](State& s) { s.*field = on->isChecked(); }});
}

void EditorBindings::bind(int State::*field, SpinField* spin) {
  bindings_.push_back({[=](const State& s) { spin->setValue(s.*field); },
                       [=](State& s) {
                         // Commit comes before the read, otherwise the record would get the value
                         // from before the commit.
                         spin->commit();
                         s.*field = spin->value();
                       }});
}

void EditorBindings::bind(int State::*field, RadioGroup* group) {
  // With no item selected the record keeps its value, so the image byte stays.
  bindings_.push_back({[=](const State& s) { group->setIndex(s.*field); },
                       [=](State& s) {
                         // Index 0 is a real choice and is stored; with a negative index a record
                         // holding 5 still holds 5 afterwards.
                         if (group->index() >= 0) {
                           s.*field = group->index();
                         }
                       }});
}

// An out-of-range time such as 25:00 makes an invalid QTime, which QTimeEdit ignores: the editor
// keeps its earlier time.
void EditorBindings::bind(image::TimeOfDay State::*field, QTimeEdit* time) {
  bindings_.push_back(
      {[=](const State& s) { time->setTime(QTime((s.*field).hour, (s.*field).minute)); },
       [=](State& s) {
         const QTime t = time->time();
         s.*field = image::TimeOfDay{t.hour(), t.minute()};
       }});
}

// The third initializer fills Binding::text, by which show(state, field) finds the editors of one
// text member. Bindings of other types leave it null.
void EditorBindings::bind(std::string State::*field, QLineEdit* edit) {
  bindings_.push_back({[=](const State& s) { edit->setText(fromCp1252(s.*field)); },
                       [=](State& s) { s.*field = toCp1252(edit->text()); }, field});
}

void EditorBindings::bind(std::string State::*field, AccountEdit* edit) {
  bindings_.push_back({[=](const State& s) { edit->setAccount(fromCp1252(s.*field)); },
                       [=](State& s) { s.*field = toCp1252(edit->account()); }, field});
}

void EditorBindings::bind(std::string State::*field, IpAddressEdit* edit) {
  bindings_.push_back({[=](const State& s) { edit->setAddress(fromCp1252(s.*field)); },
                       [=](State& s) { s.*field = toCp1252(edit->address()); }, field});
}

// displayText() keeps the blanks that text() drops from a masked field. With four digits and blank
// '0', typing 12 at the left is stored as 1200, where text() would give 12. It also follows the
// echo mode, so the edit must not be a password field.
void EditorBindings::bindMasked(std::string State::*field, QLineEdit* edit) {
  bindings_.push_back({[=](const State& s) { edit->setText(fromCp1252(s.*field)); },
                       [=](State& s) { s.*field = toCp1252(edit->displayText()); }, field});
}

// Rows the list lacks are skipped both ways: with a count of 8 and 6 rows, put is not called for 6
// and 7, and the record keeps those two values.
void EditorBindings::bindChecks(QListWidget* list, std::size_t count,
                                std::function<bool(const State&, std::size_t)> get,
                                std::function<void(State&, std::size_t, bool)> put) {
  bindings_.push_back({[=](const State& s) {
                         for (std::size_t i = 0; i < count; ++i) {
                           if (QListWidgetItem* item = list->item(static_cast<int>(i))) {
                             item->setCheckState(get(s, i) ? Qt::Checked : Qt::Unchecked);
                           }
                         }
                       },
                       [=](State& s) {
                         for (std::size_t i = 0; i < count; ++i) {
                           if (QListWidgetItem* item = list->item(static_cast<int>(i))) {
                             put(s, i, item->checkState() == Qt::Checked);
                           }
                         }
                       }});
}

void EditorBindings::bindChecks(QListWidget* list, std::size_t count,
                                bool (*get)(const State&, std::size_t),
                                void (*put)(State&, std::size_t, bool)) {
  // The explicit std::function types select the private overload; passing the bare pointers would
  // call this same function again without end.
  bindChecks(list, count, std::function<bool(const State&, std::size_t)>(get),
             std::function<void(State&, std::size_t, bool)>(put));
}

void EditorBindings::show(const State& state) const {
  for (const Binding& b : bindings_) {
    b.show(state);
  }
}

// Read count() before adding editors and pass it here: with 10 bindings before and 13 after,
// indexes 10 to 12 are rendered. Older editors keep input that has not been collected yet.
void EditorBindings::showFrom(const State& state, std::size_t first) const {
  for (std::size_t i = first; i < bindings_.size(); ++i) {
    bindings_[i].show(state);
  }
}

// Visits the whole list because several editors may show the same member. A null `field` would
// match the bindings without a text member.
void EditorBindings::show(const State& state, std::string State::*field) const {
  for (const Binding& b : bindings_) {
    if (b.text == field) {
      b.show(state);
    }
  }
}

// Writes bound members only, so the record passed in should already hold the values of the others.
void EditorBindings::collect(State& state) const {
  for (const Binding& b : bindings_) {
    b.collect(state);
  }
}

}  // namespace zelvox::ui
