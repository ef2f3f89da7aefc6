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

// The configuration grids of the main window. Each grid takes the place of the
// widget of the same object name (the pages leave a placeholder where a grid
// goes); the users grid follows the six-digit option box. The grids are views
// of the editor-state record and, for the code table, of the image: the window
// calls showEditorState() once it has rendered the record and commitEditors()
// before it reads the record back. A grid whose page is not built yet does not
// exist (its accessor gives null).
class GridSet : public QObject {
  Q_OBJECT

 public:
  // Every grid in place under `pages`; one without a placeholder there is a hidden child of it.
  static GridSet* install(QWidget& pages, image::EditorState& state, image::ConfigImage& image);
  // No grid yet: placeUnder() makes them as their pages are built under `pages`.
  static GridSet* create(QWidget& pages, image::EditorState& state, image::ConfigImage& image);
  // Makes the grids whose placeholders are under `page`, puts them in place and has them
  // show the record (the code table the image's codes).
  void placeUnder(QWidget& page);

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

  QWidget& pages_;
  image::EditorState& state_;
  image::ConfigImage& image_;

  PassGrid* pass_ = nullptr;
  ZonesGrid* zones_ = nullptr;
  PhonesGrid* phones_ = nullptr;
  std::array<NameGrid*, 6> names_{};
  EventsGrid* events_ = nullptr;
  CodesGrid* codes_ = nullptr;
};

}  // namespace zelvox::ui::grids
