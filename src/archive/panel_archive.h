#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zelvox::archive {

// How the program reached the panel; the archive of a panel is named by the
// route's key (account code, host, phone number).
enum class PanelRoute { Account, Host, Phone };

struct PanelKey {
  PanelRoute route = PanelRoute::Host;
  std::string id;  // account code (upper case), host as typed, phone number

  friend bool operator==(const PanelKey&, const PanelKey&) = default;
};

// What an archived file holds. Downloads: the configuration (a .KVR, also the
// one a backup writes), the messages (a .KVR whose message area is the panel's),
// the event codes (.CEF) and the events (.EVM); uploads: the .KVR as sent, the
// messages' .KVR, the codes' .CEF.
enum class EntryKind { Config, Messages, Codes, Events, Upload, MessagesUpload, CodesUpload };

// The file-name part of a kind: "config.kvr", "messages.kvr", "codes.cef",
// "events.evm", "upload.kvr", "upload-messages.kvr", "upload-codes.cef".
std::string_view kindFileName(EntryKind kind);
// The user's text for a kind ("Configuração baixada", "Configuração enviada", ...).
std::string_view kindText(EntryKind kind);
// The user's text for a route: "Conta", "Endereço", "Telefone".
std::string_view routeText(PanelRoute route);
// "account", "host", "phone" (for scripts).
std::string_view routeName(PanelRoute route);

// The folder name of a panel's archive: the key with "/", "\" and control
// characters replaced by "_", no ".." and no leading dot; nothing for a key
// left empty.
std::optional<std::string> panelFolderName(std::string_view id);

struct ArchiveEntry {
  std::filesystem::path path;
  std::string panel;  // the folder name
  std::optional<PanelRoute> route;
  std::string stamp;              // local time "2026-12-24T10-15-03"
  std::string fileKind;           // the name after the stamp, e.g. "config.kvr", "config (2).kvr"
  std::optional<EntryKind> kind;  // nothing for files of other programs' versions

  // The stamp as the user reads it, "24/12/2026 10:15:03".
  std::string timeText() const;
};

struct StoreResult {
  std::filesystem::path path;  // the file written, on success
  std::error_code error;
  std::string message;  // "Não foi possível guardar a cópia no histórico: ..." (UTF-8)

  bool ok() const { return !error; }
  explicit operator bool() const { return ok(); }
};

// The notice's opening words.
inline constexpr std::string_view kArchiveFailed =
    "Não foi possível guardar a cópia no histórico: ";

// The archive under root: root/<panel>/<stamp> <kind>. Files are written once
// and never replaced: a name already taken (another program archiving the same
// panel in the same second) gets " (2)", " (3)"... before its extension. Panel
// folders are private to the user (0700), files 0600: they hold access codes.
class PanelArchive {
 public:
  explicit PanelArchive(std::filesystem::path root) : root_(std::move(root)) {}

  // $XDG_DATA_HOME/zelvox/panels, or ~/.local/share/zelvox/panels when
  // XDG_DATA_HOME is unset or not absolute.
  static std::filesystem::path defaultRoot();

  const std::filesystem::path& root() const { return root_; }

  StoreResult store(
      const PanelKey& panel, EntryKind kind, std::span<const std::uint8_t> bytes,
      std::chrono::system_clock::time_point when = std::chrono::system_clock::now()) const;

  // The panel's entries, oldest first (by stamp, then by name).
  std::vector<ArchiveEntry> list(const PanelKey& panel) const;
  // Every panel's entries, by panel folder, each oldest first.
  std::vector<ArchiveEntry> listAll() const;
  // The newest entry of a kind for the panel.
  std::optional<ArchiveEntry> latest(const PanelKey& panel, EntryKind kind) const;

 private:
  std::vector<ArchiveEntry> listFolder(const std::string& folder) const;

  std::filesystem::path root_;
};

}  // namespace zelvox::archive
