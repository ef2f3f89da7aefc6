#include "ui/session/window_transfer_hooks.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

#include "image/editor_sync.h"
#include "messages/message_area.h"
#include "online/online_monitor.h"
#include "ui/grids/cp1252.h"
#include "ui/grids/codes_grid.h"
#include "ui/grids/grid_set.h"
#include "ui/main_window.h"

namespace zelvox::ui::session {

WindowTransferHooks::WindowTransferHooks(MainWindow& main, online::OnlineMonitor& monitor)
    : main_(main), monitor_(monitor) {}

int WindowTransferHooks::modelIndex() {
  return image::selectedModel(main_.editorState());
}

std::optional<std::string> WindowTransferHooks::UpdateEEPROM() {
  const image::UpdateResult result = main_.UpdateEEPROM();
  if (result) {
    return std::nullopt;
  }
  return result.message.empty() ? std::string(result.field) : result.message;
}

void WindowTransferHooks::ShowEEPROM() {
  main_.ShowEEPROM();
}

void WindowTransferHooks::followPanelModel() {
  // The record holds what the editors showed (UpdateEEPROM read them); only the model
  // selector and its profile change before it is shown again.
  if (image::FollowPanelModel(main_.configImage(), main_.editorState(), main_.session())) {
    main_.showEditorState();
  }
}

void WindowTransferHooks::refreshPartitionCopies() {
  monitor_.TakeConfigurationCopies(main_.configImage());
}

void WindowTransferHooks::eventsDownloaded(std::span<const std::uint8_t> ring,
                                           std::uint8_t nextSlotByte) {
  main_.EventsDownloaded(ring, nextSlotByte);
}

void WindowTransferHooks::eventCodesDownloaded() {
  // The code table lives in the image; its grid shows the image's codes again.
  if (auto* grid = main_.findChild<grids::CodesGrid*>(QStringLiteral("CodesGrid"))) {
    grid->showCodes();
  }
}

void WindowTransferHooks::ShowMessages() {
  // Only the names came from the panel: the other editors keep what the user has typed
  // and not yet stored.
  messages::ShowMessages(main_.configImage(), main_.editorState().names);
  if (auto* grids =
          main_.pageControl()->findChild<grids::GridSet*>(QStringLiteral("ConfigGrids"))) {
    grids->showNames();
  }
}

std::optional<std::string> WindowTransferHooks::UpdateMessages() {
  emit main_.collectingEditors();
  messages::UpdateMessages(main_.editorState().names, main_.configImage());
  return std::nullopt;
}

bool WindowTransferHooks::resumeInterruptedDownload(const std::string& offer, int, int) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Zelvox"),
                  QStringLiteral("O último download deste painel foi interrompido."),
                  QMessageBox::NoButton, &main_);
  box.setObjectName(QStringLiteral("ResumeDownloadQuestion"));
  QPushButton* resume = box.addButton(fromUtf8(offer), QMessageBox::AcceptRole);
  QPushButton* fresh =
      box.addButton(QStringLiteral("Baixar tudo novamente"), QMessageBox::RejectRole);
  resume->setObjectName(QStringLiteral("ResumeDownload"));
  fresh->setObjectName(QStringLiteral("FreshDownload"));
  box.setDefaultButton(resume);
  box.setEscapeButton(fresh);
  box.exec();
  return box.clickedButton() == resume;
}

void WindowTransferHooks::showMacAddress(const std::string&) {
  // The MAC service buttons are never shown in this program.
}

}  // namespace zelvox::ui::session
