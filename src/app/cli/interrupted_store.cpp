/*
 * Maps a panel and a download kind to one small file and moves a half-finished download in and out
 * of it. load and save share the path from fileFor and the layout, one model byte followed by the
 * serialized blocks, so the two must change together. A panel id that gives no folder name makes
 * load return nothing and save return false.
 */
#include "app/cli/interrupted_store.h"

#include "common/file_io.h"

namespace zelvox::cli {

namespace fs = std::filesystem;

std::optional<fs::path> InterruptedStore::fileFor(const archive::PanelKey& panel,
                                                  link::DownloadKind kind) const {
  const std::optional<std::string> folder = archive::panelFolderName(panel.id);
  if (!folder)
    return std::nullopt;
  return root_ / *folder /
         (kind == link::DownloadKind::Configuration ? "interrupted-config.part"
                                                    : "interrupted-events.part");
}

std::optional<link::InterruptedDownload> InterruptedStore::load(const archive::PanelKey& panel,
                                                                const std::string& engineKey,
                                                                link::DownloadKind kind) const {
  const auto file = fileFor(panel, kind);
  std::vector<std::uint8_t> bytes;
  if (!file || common::readWholeFile(*file, bytes, 1U << 16) || bytes.empty())
    return std::nullopt;
  // The emptiness test above has to come first, since bytes[0] and subspan(1) both need at least
  // one byte.
  auto record = link::PanelMemoryRecord::fromBytes(std::span(bytes).subspan(1));
  if (!record)
    return std::nullopt;
  return link::InterruptedDownload{engineKey, bytes[0], kind, std::move(*record)};
}

bool InterruptedStore::save(const archive::PanelKey& panel, link::DownloadKind kind,
                            const link::InterruptedDownload* download) const {
  const auto file = fileFor(panel, kind);
  if (!file)
    return false;
  std::error_code ec;
  if (!download) {
    // Removing a file that does not exist leaves ec clear, so clearing a record twice still
    // returns true.
    fs::remove(*file, ec);
    return !ec;
  }
  fs::create_directories(file->parent_path(), ec);
  if (ec)
    return false;
  std::vector<std::uint8_t> bytes{download->panelModel};
  const auto record = download->received.toBytes();
  bytes.insert(bytes.end(), record.begin(), record.end());
  // The blocks may hold the users' access codes.
  return !common::writeFileAtomically(*file, bytes, common::NewFileAccess::OwnerOnly);
}

}  // namespace zelvox::cli
