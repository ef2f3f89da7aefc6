/*
 * Wraps the link's block transfers with checks before them and bookkeeping after them. A download
 * runs first; once it succeeds, its bytes go to the panel archive and, except for events, into
 * known_, the picture of what the panel holds. An upload first checks the connection and, where
 * asked, shows a preview that compares the outgoing image with known_, or with an archived
 * download when this session has learnt nothing of that part. The known flags belong to one
 * session serial, so forgetOtherSessions() has to run before they are read or set.
 */
#include "ui/session/panel_transfers.h"

#include <QAction>

#include <algorithm>
#include <vector>

#include "events/event_code_file.h"
#include "events/event_code_table.h"
#include "image/config_blocks.h"
#include "image/decoded_fields.h"
#include "image/kvr_file.h"
#include "image/model_table.h"
#include "link/engine/block_transfers.h"
#include "link/engine/link_engine.h"
#include "messages/message_area.h"
#include "ui/grids/cp1252.h"
#include "ui/main_window.h"
#include "ui/panel_history_dialog.h"
#include "ui/upload_preview_dialog.h"

namespace zelvox::ui::session {
namespace {

using Part = PanelTransfers::Part;

// These ranges bound both what learn() remembers and what confirmUpload() compares, so the two
// stay in step for a part.
std::vector<image::ImageRange> rangesOf(Part part, int modelIndex) {
  switch (part) {
    case Part::Config:
      // The second block is added just for models that have one; for the others its bytes would be
      // remembered and compared without belonging to the panel.
      if (image::modelByIndex(modelIndex).networkBlock)
        return {image::kConfigBlock, image::kNetworkBlock};
      return {image::kConfigBlock};
    case Part::Messages:
      return {{messages::kMessageAreaOffset, messages::kMessageAreaSize}};
    case Part::Codes:
      return {{events::kEventCodeOffset, events::kEventCodeCount}};
  }
  return {};
}

// Copies bytes between the same offsets of two images and leaves the rest of the target alone: a
// range at address 100 of length 16 overwrites bytes 100 to 115. There is no bounds check, so the
// ranges must lie inside the image.
void copyRanges(const std::vector<image::ImageRange>& ranges, const image::ConfigImage& from,
                image::ConfigImage& to) {
  for (const image::ImageRange& r : ranges) {
    const auto at = static_cast<std::ptrdiff_t>(r.address);
    std::copy_n(from.bytes.begin() + at, r.length, to.bytes.begin() + at);
  }
}

QString modelCaption(int index) {
  return fromUtf8(image::modelByIndex(index).caption).trimmed();
}

// The texts are UTF-8 with accents, so they must go through QString::fromUtf8. The second one
// carries its article because it is inserted into whole sentences.
struct PartTexts {
  const char* title;
  const char* what;  // "a configuração", "as mensagens", ...
  const char* download;
};

PartTexts textsOf(Part part) {
  switch (part) {
    case Part::Config:
      return {"Enviar configurações", "a configuração", "Baixar configurações"};
    case Part::Messages:
      return {"Enviar mensagens", "as mensagens", "Baixar mensagens"};
    case Part::Codes:
      return {"Enviar códigos de eventos", "os códigos de eventos", "Baixar"};
  }
  return {"", "", ""};
}

// The preview's archive lookup uses download kinds. Uploads are stored under kinds of their own,
// so a copy of something sent is not mistaken for something read from the panel.
archive::EntryKind downloadKindOf(Part part) {
  switch (part) {
    case Part::Config:
      return archive::EntryKind::Config;
    case Part::Messages:
      return archive::EntryKind::Messages;
    case Part::Codes:
      return archive::EntryKind::Codes;
  }
  return archive::EntryKind::Config;
}

}  // namespace

PanelTransfers::PanelTransfers(MainWindow& main, link::LinkEngine& engine,
                               link::BlockTransfers& transfers, archive::PanelArchive archive,
                               QObject* parent)
    : QObject(parent),
      main_(main),
      engine_(engine),
      transfers_(transfers),
      archive_(std::move(archive)) {}

// Built from the last connect request, so it is empty until there has been one; keep() then stores
// nothing and the preview has no archive to fall back on.
std::optional<archive::PanelKey> PanelTransfers::panelKey() const {
  const std::optional<link::ConnectRequest>& r = engine_.lastRequest();
  if (!r)
    return std::nullopt;
  switch (r->route) {
    case link::ConnectRoute::Account: {
      std::string account = r->account;
      // Folds ASCII letters to upper case so that one account typed two ways shares one history:
      // 'b' is 98, less 32 gives 66, 'B', and "12ab" becomes "12AB". Digits and other characters
      // pass unchanged.
      std::transform(account.begin(), account.end(), account.begin(),
                     [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
      return archive::PanelKey{archive::PanelRoute::Account, account};
    }
    case link::ConnectRoute::Address:
      // Addresses and host names share the Host route, but the text differs, so a panel reached
      // both ways has two separate histories.
      return archive::PanelKey{archive::PanelRoute::Host, r->address};
    case link::ConnectRoute::HostName:
      return archive::PanelKey{archive::PanelRoute::Host, r->hostName};
    case link::ConnectRoute::Phone:
      return archive::PanelKey{archive::PanelRoute::Phone, r->phoneNumber};
  }
  return std::nullopt;
}

// Clearing the flags is enough: the old bytes stay in known_, but they are not used until learn()
// has overwritten that part's ranges and set its flag again.
void PanelTransfers::forgetOtherSessions() {
  const std::uint32_t serial = engine_.session().SessionSerial;
  if (serial != knownSession_) {
    knownSession_ = serial;
    knownConfig_ = knownMessages_ = knownCodes_ = false;
  }
}

// Returns nothing on purpose: by now the transfer has succeeded, and a failed store must not turn
// that into a failure for the caller.
void PanelTransfers::keep(archive::EntryKind kind, std::span<const std::uint8_t> bytes) {
  const std::optional<archive::PanelKey> key = panelKey();
  if (!key)
    return;
  const archive::StoreResult r = archive_.store(*key, kind, bytes);
  if (!r)
    main_.ShowNotice(fromUtf8(r.message));
}

void PanelTransfers::keepImage(archive::EntryKind kind) {
  // A download leaves the model byte as it was; the copy is of the panel's model.
  image::ConfigImage copy = main_.configImage();
  // When the panel's model code is not in the table, the copy keeps the model byte of the editors'
  // image.
  if (const auto model = image::modelIndexForCode(engine_.session().PanelModel))
    copy.model = static_cast<std::uint8_t>(*model);
  keep(kind, image::kvrBytes(copy));
}

// Forgetting comes first; run afterwards, it would clear the flag just set when the session is
// new. An unknown panel model falls back to index 0 for choosing the ranges.
void PanelTransfers::learn(Part part, const image::ConfigImage& image) {
  forgetOtherSessions();
  copyRanges(rangesOf(part, image::modelIndexForCode(engine_.session().PanelModel).value_or(0)),
             image, known_);
  (part == Part::Config     ? knownConfig_
   : part == Part::Messages ? knownMessages_
                            : knownCodes_) = true;
}

// --- Downloads ----------------------------------------------------------------------

bool PanelTransfers::ConfigDownloadExecute() {
  // Nothing is learnt or archived unless the transfer succeeds, so a broken download leaves the
  // earlier knowledge of the panel as it was.
  if (!transfers_.ConfigDownloadExecute())
    return false;
  // The editors now hold the panel's configuration, not a file's.
  main_.forgetOpenedFileModel();
  learn(Part::Config, main_.configImage());
  keepImage(archive::EntryKind::Config);
  return true;
}

bool PanelTransfers::EventsDownloadExecute() {
  if (!transfers_.EventsDownloadExecute())
    return false;
  // Events are not one of the parts and have no upload to preview, so they are archived without
  // learn().
  keep(archive::EntryKind::Events, main_.eventBuffer().bytes);
  return true;
}

bool PanelTransfers::BtnDwnloadMsgsClick() {
  if (!transfers_.BtnDwnloadMsgsClick())
    return false;
  learn(Part::Messages, main_.configImage());
  keepImage(archive::EntryKind::Messages);
  return true;
}

bool PanelTransfers::DownCodEveClick() {
  if (!engine_.session().Connected || !transfers_.DownCodEveClick())
    return false;
  learn(Part::Codes, main_.configImage());
  keep(archive::EntryKind::Codes, events::cefBytes(main_.configImage(), events::CefStaging{}));
  return true;
}

bool PanelTransfers::DownloadAllExecute() {
  // The && chain stops at the first failure; parts downloaded before it stay learnt and archived.
  return ConfigDownloadExecute() && BtnDwnloadMsgsClick() && DownCodEveClick();
}

// --- Uploads ------------------------------------------------------------------------

bool PanelTransfers::modelAllowsUpload() {
  const std::optional<int> fileModel = main_.openedFileModel();
  const std::optional<int> panelModel = image::modelIndexForCode(engine_.session().PanelModel);
  // Refuses only when both models are known and differ. With no file opened, or a panel code
  // missing from the table, there is nothing to compare and the upload goes on.
  if (!fileModel || !panelModel || *fileModel == *panelModel)
    return true;
  main_.ShowNotice(QStringLiteral("O arquivo aberto é de outro modelo (%1) que o painel conectado "
                                  "(%2): as configurações não foram enviadas.")
                       .arg(modelCaption(*fileModel), modelCaption(*panelModel)));
  return false;
}

// Builds the image the panel is thought to hold and lists the decoded fields in which the outgoing
// one differs. Three cases follow: this session's knowledge, an archived download, or nothing
// known.
bool PanelTransfers::confirmUpload(Part part, const image::ConfigImage& sent) {
  const PartTexts texts = textsOf(part);
  const int model = image::modelIndexForCode(engine_.session().PanelModel).value_or(0);
  forgetOtherSessions();
  const bool inSession = part == Part::Config     ? knownConfig_
                         : part == Part::Messages ? knownMessages_
                                                  : knownCodes_;
  // What the panel holds: this session's transfer, else the archive's latest download.
  std::optional<image::ConfigImage> held;
  QString basis;
  if (inSession) {
    // Starts from the outgoing image and replaces just this part's bytes, so edits elsewhere do
    // not show: when messages are sent, a changed configuration field is equal on both sides and
    // is not listed.
    held = sent;
    copyRanges(rangesOf(part, model), known_, *held);
    basis = QStringLiteral("Comparado com %1 que o painel tem, lida ou enviada nesta sessão.")
                .arg(QString::fromUtf8(texts.what));
  } else if (const std::optional<archive::PanelKey> key = panelKey()) {
    if (const auto entry = archive_.latest(*key, downloadKindOf(part))) {
      image::ConfigImage stored = sent;
      events::CefStaging staging;
      // Codes are archived in another file format than the other two parts, hence the two loaders.
      // If the file cannot be read, held stays empty and the preview falls through to the "not
      // known" text.
      const bool read = part == Part::Codes ? events::loadCef(entry->path, stored, staging).ok()
                                            : image::loadKvr(entry->path, stored).ok();
      if (read) {
        held = sent;
        copyRanges(rangesOf(part, model), stored, *held);
        basis = QStringLiteral(
                    "Nada foi baixado deste painel nesta sessão: comparado com a última "
                    "cópia baixada guardada no histórico, de %1.")
                    .arg(QString::fromStdString(entry->timeText()));
      }
    }
  }
  // Reached with no knowledge from the session, no key, no archived copy or an unreadable one. The
  // change list stays empty, and the dialog is told through held.has_value() that this does not
  // mean "no changes".
  if (!held) {
    basis = QStringLiteral(
                "Não se sabe o que o painel tem agora: nada foi baixado dele nesta "
                "sessão e o histórico não tem cópia. Para guardar %1 do painel no "
                "histórico antes de enviar, cancele e use \"%2\".")
                .arg(QString::fromUtf8(texts.what), QString::fromUtf8(texts.download));
  }
  std::vector<image::FieldChange> changes;
  if (held) {
    // Both images are decoded under the same model, so the differences come from their contents.
    held->model = sent.model;
    changes =
        image::changedFields(image::decodeConfiguration(*held), image::decodeConfiguration(sent));
  }
  UploadPreviewDialog dialog(QString::fromUtf8(texts.title), basis, held.has_value(), changes,
                             &main_);
  return dialog.exec() == QDialog::Accepted;
}

bool PanelTransfers::ConfigUploadExecute() {
  // These tests run before the preview, so the user is not asked to confirm something that cannot
  // start. The model test is last because it shows a notice, which would be out of place while
  // offline or busy.
  if (!engine_.session().Connected || transfers_.busy() || !modelAllowsUpload())
    return false;
  image::UpdateResult written;
  const image::ConfigImage sent = main_.editorsImage(written);
  // A write-back that fails is refused by the upload itself, naming the field.
  if (written && !confirmUpload(Part::Config, sent))
    return false;
  if (!transfers_.ConfigUploadExecute())
    return false;
  // From here on the panel holds what was sent, so a second upload in the same session is compared
  // with this one.
  learn(Part::Config, main_.configImage());
  keepImage(archive::EntryKind::Upload);
  return true;
}

bool PanelTransfers::ActSendMessagesExecute(bool preview) {
  if (!engine_.session().Connected || transfers_.busy())
    return false;
  image::UpdateResult written;
  const image::ConfigImage sent = main_.editorsImage(written);
  // A cancelled preview short-circuits the condition, so the transfer is not started; without
  // preview the dialog is skipped altogether.
  if ((preview && !confirmUpload(Part::Messages, sent)) || !transfers_.ActSendMessagesExecute())
    return false;
  learn(Part::Messages, main_.configImage());
  keepImage(archive::EntryKind::MessagesUpload);
  return true;
}

bool PanelTransfers::UpCodEvClick(bool preview) {
  if (!engine_.session().Connected || transfers_.busy())
    return false;
  // The preview takes the main window's image as it stands, without the editors' write-back that
  // the other two uploads use.
  if ((preview && !confirmUpload(Part::Codes, main_.configImage())) || !transfers_.UpCodEvClick())
    return false;
  learn(Part::Codes, main_.configImage());
  keep(archive::EntryKind::CodesUpload,
       events::cefBytes(main_.configImage(), events::CefStaging{}));
  return true;
}

bool PanelTransfers::UploadAllExecute() {
  // A refusal, cancellation or failure ends the chain. If the messages preview is cancelled, the
  // configuration has already been sent and stays sent.
  return ConfigUploadExecute() && ActSendMessagesExecute(true) && UpCodEvClick(true);
}

void PanelTransfers::PanelHistoryExecute() {
  PanelHistoryDialog dialog(main_, archive_, panelKey(), &main_);
  dialog.exec();
}

}  // namespace zelvox::ui::session
