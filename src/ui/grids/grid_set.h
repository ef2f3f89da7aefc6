#pragma once

#include <QObject>

#include <array>

#include "image/config_image.h"
#include "image/editor_state.h"

namespace zelvox::ui::grids {

class CodesGrid;
class EventsGrid;
class NameGrid;
class PassGrid;
class PhonesGrid;
class ZonesGrid;

// The configuration grids of the main window. install() puts each grid in
// place of the widget of the same object name under `pages` (the pages leave
// a placeholder where a grid goes) and ties the users grid to the six-digit
// option box. The grids are views of the editor-state record and, for the
// code table, of the image: the window calls showEditorState() once it has
// rendered the record and commitEditors() before it reads the record back.
class GridSet : public QObject {
  Q_OBJECT

 public:
  static GridSet* install(QWidget& pages, image::EditorState& state, image::ConfigImage& image);

  PassGrid* passGrid() const { return pass_; }
  ZonesGrid* zonesGrid() const { return zones_; }
  PhonesGrid* phonesGrid() const { return phones_; }
  NameGrid* nameGrid(int which) const { return names_[static_cast<std::size_t>(which)]; }
  EventsGrid* eventsGrid() const { return events_; }
  CodesGrid* codesGrid() const { return codes_; }

  // The record has been rendered anew (ShowEEPROM, ShowMessages, a model
  // change): open editors are dropped, since what they hold was typed over
  // cells that have been replaced, and the grids show the record.
  void showEditorState();
  // The keypad names of the record have been replaced (a messages download): only the
  // name grids show the record anew, the others keep their open editors.
  void showNames();
  // Open cell editors store what they hold, so the record is complete.
  void commitEditors();

 private:
  GridSet(QWidget& pages, image::EditorState& state, image::ConfigImage& image);

  PassGrid* pass_ = nullptr;
  ZonesGrid* zones_ = nullptr;
  PhonesGrid* phones_ = nullptr;
  std::array<NameGrid*, 6> names_{};
  EventsGrid* events_ = nullptr;
  CodesGrid* codes_ = nullptr;
};

}  // namespace zelvox::ui::grids
