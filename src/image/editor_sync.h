#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/panel_session.h"
#include "image/config_image.h"
#include "image/editor_state.h"

namespace zelvox::image {

// The link state that steers how the image is shown and written.
using PanelSession = common::PanelSession;

enum class UpdateStatus {
  Ok,
  InvalidAccount,  // an account field is not four hexadecimal digits
};

// Result of UpdateEEPROM. On failure the image holds every field written before
// the failing step (the later ones keep their previous values), so a caller must
// not save or upload it: it shows `message` and puts the focus on `field`.
struct UpdateResult {
  UpdateStatus status = UpdateStatus::Ok;
  std::string_view field;  // control name of the editor that failed (an account's)
  std::string message;     // text for the user (UTF-8)

  bool ok() const { return status == UpdateStatus::Ok; }
  explicit operator bool() const { return ok(); }
};

// Image -> editors, every region except the name grids (ShowMessages) and the
// event code table. Its one change to the image: an invalid auto-arm time
// (bytes 544-545) is replaced by 00:00.
void ShowEEPROM(ConfigImage& image, EditorState& state, const PanelSession& session);

// Editors -> image and ImageModel, in the fixed step order. Stops at the first
// account that is not hexadecimal and reports it; the reserved bytes are never
// touched. The account editors are refilled with the stored form.
UpdateResult UpdateEEPROM(EditorState& state, ConfigImage& image, const PanelSession& session);

// Applies the model table row of the selected model to the presentation (zone
// count, PGM 2, network pages, overload option, reporting mode list, keeping the
// reporting mode inside it) and refills the zone grid from the
// image. Run it whenever the selection changes (the selector's click handler):
// UpdateEEPROM writes the zone rows of the selected model as the grid holds them.
void ApplyModelProfile(const ConfigImage& image, EditorState& state);

// The model part of ShowEEPROM alone, for when the editors hold edits the image
// could not take: while connected, moves the selector to the panel's model and,
// when that changed the selection, applies its profile (which shows the new
// model's zone rows from the image, as every model change does). Every other
// editor keeps its value. Returns whether the selection changed.
bool FollowPanelModel(const ConfigImage& image, EditorState& state, const PanelSession& session);

// What an upload of this image sends: the image rendered into a fresh editors'
// record under the session's model and firmware rules and written back, as the
// window's upload does with a file it opened. On failure the image is partly
// written (see UpdateEEPROM) and must not be sent.
UpdateResult WriteBackForUpload(ConfigImage& image, const PanelSession& session);

}  // namespace zelvox::image
