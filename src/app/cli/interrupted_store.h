#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "archive/panel_archive.h"
#include "link/engine/planned_transfers.h"

namespace zelvox::cli {

// Keeps the blocks of a download that a dropped call ended, from one run of the
// tool to the next, in the panel's folder of the archive:
// <root>/<panel>/interrupted-config.part and interrupted-events.part (the
// panel's model byte, then the blocks with their addresses).
class InterruptedStore {
 public:
  explicit InterruptedStore(std::filesystem::path root) : root_(std::move(root)) {}

  // The download of `kind` kept for the panel, labelled with `engineKey` (the
  // link's key of the panel, see link::panelKeyOf).
  std::optional<link::InterruptedDownload> load(const archive::PanelKey& panel,
                                                const std::string& engineKey,
                                                link::DownloadKind kind) const;
  // Writes the download, or removes the file when there is none. False when the
  // folder or file cannot be written (the download's own result stands).
  bool save(const archive::PanelKey& panel, link::DownloadKind kind,
            const link::InterruptedDownload* download) const;

 private:
  std::optional<std::filesystem::path> fileFor(const archive::PanelKey& panel,
                                               link::DownloadKind kind) const;
  std::filesystem::path root_;
};

}  // namespace zelvox::cli
