#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <array>

#include "image/editor_state.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QTimeEdit;

namespace zelvox::ui {

class AccountEdit;
class IpAddressEdit;
class RadioGroup;
class SpinField;

// Ties each configuration editor to its member of the editor-state record, so
// the record can be rendered into the widgets (show) and read back from them
// (collect). The widgets hold no state of their own beyond what they show.
class EditorBindings {
 public:
  using State = image::EditorState;

  void bind(bool State::*field, QCheckBox* box);
  // A pair of exclusive buttons: `on` checked means true, `off` checked false.
  void bind(bool State::*field, QAbstractButton* on, QAbstractButton* off);
  void bind(int State::*field, SpinField* spin);
  void bind(int State::*field, RadioGroup* group);
  void bind(image::TimeOfDay State::*field, QTimeEdit* time);
  // Free text, kept in the record as Windows-1252.
  void bind(std::string State::*field, QLineEdit* edit);
  void bind(std::string State::*field, AccountEdit* edit);
  void bind(std::string State::*field, IpAddressEdit* edit);
  // A fixed-length digit field with an input mask: what it shows, blanks as '0'.
  void bindMasked(std::string State::*field, QLineEdit* edit);
  template <std::size_t N>
  void bind(std::array<bool, N> State::*field, QListWidget* list) {
    bindChecks(
        list, N, [field](const State& s, std::size_t i) { return (s.*field)[i]; },
        [field](State& s, std::size_t i, bool on) { (s.*field)[i] = on; });
  }

  // A list of check boxes: item i shows get(state, i) and is stored by put.
  void bindChecks(QListWidget* list, std::size_t count, bool (*get)(const State&, std::size_t),
                  void (*put)(State&, std::size_t, bool));

  void show(const State& state) const;
  // Renders the editors bound from the `first`th binding on (those made since count() was `first`).
  void showFrom(const State& state, std::size_t first) const;
  std::size_t count() const { return bindings_.size(); }
  // Renders only the editors of the text member `field`.
  void show(const State& state, std::string State::*field) const;
  void collect(State& state) const;

 private:
  struct Binding {
    std::function<void(const State&)> show;
    std::function<void(State&)> collect;
    std::string State::*text = nullptr;  // the text member shown, for text editors
  };
  void bindChecks(QListWidget* list, std::size_t count,
                  std::function<bool(const State&, std::size_t)> get,
                  std::function<void(State&, std::size_t, bool)> put);

  std::vector<Binding> bindings_;
};

}  // namespace zelvox::ui
