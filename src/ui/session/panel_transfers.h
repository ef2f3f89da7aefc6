#pragma once

#include <QObject>

#include <cstdint>
#include <optional>
#include <span>

#include "archive/panel_archive.h"
#include "image/config_image.h"

namespace zelvox::link {
class BlockTransfers;
class LinkEngine;
}  // namespace zelvox::link
namespace zelvox::ui {
class MainWindow;
}

namespace zelvox::ui::session {

// The window's transfer commands around the link's: every download and upload
// that succeeds is kept in the panel archive; an upload first shows what it
// will change against what the panel is known to hold, and a configuration
// file of another model than the connected panel's is refused. A copy that
// cannot be kept is one notice; the transfer's result stands.
class PanelTransfers : public QObject {
  Q_OBJECT

 public:
  // The parts a transfer moves.
  enum class Part { Config, Messages, Codes };

  PanelTransfers(MainWindow& main, link::LinkEngine& engine, link::BlockTransfers& transfers,
                 archive::PanelArchive archive, QObject* parent = nullptr);

  bool ConfigDownloadExecute();
  bool ConfigUploadExecute();
  bool EventsDownloadExecute();
  bool BtnDwnloadMsgsClick();
  // The messages' and codes' own buttons send at once; "Enviar tudo" previews them.
  bool ActSendMessagesExecute(bool preview = false);
  bool DownCodEveClick();
  bool UpCodEvClick(bool preview = false);
  // "Baixar tudo": configuration, messages and event codes; "Enviar tudo": the
  // three uploads, each after its preview (a cancelled one ends the run).
  bool DownloadAllExecute();
  bool UploadAllExecute();
  // "Histórico do painel...".
  void PanelHistoryExecute();

  // The archive key of the route of the session (the last connect request).
  std::optional<archive::PanelKey> panelKey() const;
  const archive::PanelArchive& archive() const { return archive_; }

 private:
  // Shows the preview of an upload of a part; true when the user chose "Enviar".
  bool confirmUpload(Part part, const image::ConfigImage& sent);
  bool modelAllowsUpload();
  void keep(archive::EntryKind kind, std::span<const std::uint8_t> bytes);
  void keepImage(archive::EntryKind kind);
  void learn(Part part, const image::ConfigImage& image);
  // What an earlier session learnt of its panel is forgotten once another session opened.
  void forgetOtherSessions();

  MainWindow& main_;
  link::LinkEngine& engine_;
  link::BlockTransfers& transfers_;
  archive::PanelArchive archive_;
  // What the panel holds as far as the session `knownSession_` saw it, per part.
  std::uint32_t knownSession_ = 0;
  image::ConfigImage known_;
  bool knownConfig_ = false;
  bool knownMessages_ = false;
  bool knownCodes_ = false;
};

}  // namespace zelvox::ui::session
