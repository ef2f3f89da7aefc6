/*
 * Keeps dated copies of panel files in one folder per panel and lists them back without an index,
 * since each file name carries its time, kind and counter. store builds the name from a stamp and
 * the kKinds table; listFolder takes such names apart again, and list, listAll and latest rest on
 * it. Writing and reading both find a panel's folder through panelFolderName, so they must keep
 * sharing it. The object holds just the root path, so each listing reads the disk anew.
 */
#include "archive/panel_archive.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/file_io.h"

namespace zelvox::archive {
namespace {

namespace fs = std::filesystem;

struct KindInfo {
  EntryKind kind;
  std::string_view fileName;
  std::string_view text;
};

// Each EntryKind needs a row, because infoOf dereferences the search result without testing for
// the end. The file names must stay distinct and stable: listFolder recognizes a stored file's
// kind by them.
constexpr std::array<KindInfo, 7> kKinds{{
    {EntryKind::Config, "config.kvr", "Configuração baixada"},
    {EntryKind::Messages, "messages.kvr", "Mensagens baixadas"},
    {EntryKind::Codes, "codes.cef", "Códigos de eventos baixados"},
    {EntryKind::Events, "events.evm", "Eventos baixados"},
    {EntryKind::Upload, "upload.kvr", "Configuração enviada"},
    {EntryKind::MessagesUpload, "upload-messages.kvr", "Mensagens enviadas"},
    {EntryKind::CodesUpload, "upload-codes.cef", "Códigos de eventos enviados"},
}};

const KindInfo& infoOf(EntryKind kind) {
  return *std::find_if(kKinds.begin(), kKinds.end(),
                       [kind](const KindInfo& k) { return k.kind == kind; });
}

// The route of a panel folder is kept beside its files, for the listing.
constexpr std::string_view kRouteFile = ".route";
constexpr std::size_t kStampSize = 19;  // 2026-12-24T10-15-03
constexpr std::size_t kMaxFolderName = 200;

// Fields are zero-padded and run from year to second, so comparing two stamps as text compares
// their local times. listFolder sorts on this.
std::string stampOf(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%S", &local);
  return text;
}

// Checks the shape, not the ranges: "2026-99-99T99-99-99" passes. Index 10 must be 'T', the other
// separators '-', and the rest ASCII digits.
bool isStamp(std::string_view s) {
  if (s.size() != kStampSize)
    return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
    const char want = i == 10 ? 'T' : '-';
    if (separator ? s[i] != want : (s[i] < '0' || s[i] > '9'))
      return false;
  }
  return true;
}

// "config (2).kvr" -> "config.kvr".
std::string withoutCounter(std::string_view name) {
  // Searching from the end picks the last group. Without a complete group the name comes back
  // unchanged, and the close < open test keeps the two cuts from overlapping.
  const std::size_t open = name.rfind(" (");
  const std::size_t close = name.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    return std::string(name);
  return std::string(name.substr(0, open)) + std::string(name.substr(close + 1));
}

// The inverse of routeName; unknown text gives no route instead of an error.
std::optional<PanelRoute> routeFromName(std::string_view name) {
  for (PanelRoute r : {PanelRoute::Account, PanelRoute::Host, PanelRoute::Phone}) {
    if (routeName(r) == name)
      return r;
  }
  return std::nullopt;
}

std::string reasonOf(const fs::path& path, std::error_code ec) {
  return "\"" + path.string() + "\": " + ec.message() + ".";
}

StoreResult failure(const fs::path& path, std::error_code ec) {
  StoreResult r;
  // StoreResult::ok() looks at the code alone, so a failure must carry a nonzero one even when the
  // caller's is empty.
  r.error = ec ? ec : std::make_error_code(std::errc::io_error);
  r.message = std::string(kArchiveFailed) + reasonOf(path, r.error);
  return r;
}

// A folder that already exists is accepted as it is, mode included. The mode is set after creation
// because create_directories follows the umask.
std::error_code makeFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec))
    return {};
  fs::create_directories(folder, ec);
  if (ec)
    return ec;
  if (!fs::is_directory(folder, ec))
    return ec ? ec : std::make_error_code(std::errc::not_a_directory);
  ::chmod(folder.c_str(), 0700);
  return {};
}

// A view, not a copy: the text must outlive the span.
std::span<const std::uint8_t> bytesOf(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

std::string_view kindFileName(EntryKind kind) {
  return infoOf(kind).fileName;
}

std::string_view kindText(EntryKind kind) {
  return infoOf(kind).text;
}

std::string_view routeText(PanelRoute route) {
  switch (route) {
    case PanelRoute::Account:
      return "Conta";
    case PanelRoute::Host:
      return "Endereço";
    case PanelRoute::Phone:
      return "Telefone";
  }
  return {};
}

// store writes these words to the route file and routeFromName matches them, so a changed word
// makes folders already on disk list without a route until their next store.
std::string_view routeName(PanelRoute route) {
  switch (route) {
    case PanelRoute::Account:
      return "account";
    case PanelRoute::Host:
      return "host";
    case PanelRoute::Phone:
      return "phone";
  }
  return {};
}

// For example, "../a" becomes ".__a" in the loop and "___a" once the leading dot is replaced.
// Bytes from 0x80 up pass unchanged, which keeps accented UTF-8 letters.
std::optional<std::string> panelFolderName(std::string_view id) {
  std::string name;
  for (const char c : id) {
    const auto u = static_cast<unsigned char>(c);
    const bool unsafe = u < 0x20 || u == 0x7F || c == '/' || c == '\\';
    // A dot after a dot would spell "..": it becomes "_" too.
    const bool doubleDot = c == '.' && !name.empty() && name.back() == '.';
    name += unsafe || doubleDot ? '_' : c;
  }
  // Trailing spaces go before the empty test, so an id of spaces alone gives nothing, and front()
  // below has a character to look at.
  while (!name.empty() && name.back() == ' ')
    name.pop_back();
  if (name.empty())
    return std::nullopt;
  if (name.front() == '.')
    name.front() = '_';
  if (name.size() > kMaxFolderName)
    name.resize(kMaxFolderName);
  return name;
}

std::string ArchiveEntry::timeText() const {
  // The cuts below rely on the full 19 characters; a stamp of another length is shown as it
  // stands.
  if (stamp.size() != kStampSize)
    return stamp;
  // 2026-12-24T10-15-03 -> 24/12/2026 10:15:03
  return stamp.substr(8, 2) + "/" + stamp.substr(5, 2) + "/" + stamp.substr(0, 4) + " " +
         stamp.substr(11, 2) + ":" + stamp.substr(14, 2) + ":" + stamp.substr(17, 2);
}

fs::path PanelArchive::defaultRoot() {
  const char* data = std::getenv("XDG_DATA_HOME");
  fs::path base;
  if (data && *data && fs::path(data).is_absolute()) {
    base = data;
  } else {
    // With HOME unset or empty, the path is relative to the current directory.
    const char* home = std::getenv("HOME");
    base = fs::path(home && *home ? home : ".") / ".local" / "share";
  }
  return base / "zelvox" / "panels";
}

StoreResult PanelArchive::store(const PanelKey& panel, EntryKind kind,
                                std::span<const std::uint8_t> bytes,
                                std::chrono::system_clock::time_point when) const {
  // An id that yields no folder name fails here, before anything is created on disk.
  const std::optional<std::string> folderName = panelFolderName(panel.id);
  if (!folderName)
    return failure(root_, std::make_error_code(std::errc::invalid_argument));
  const fs::path folder = root_ / *folderName;
  if (const std::error_code ec = makeFolder(folder))
    return failure(folder, ec);

  const std::string stamp = stampOf(when);
  const fs::path kindName(std::string(kindFileName(kind)));
  const std::string stem = kindName.stem().string();
  const std::string extension = kindName.extension().string();
  // The write itself finds out whether a name is free, so no separate check can race with another
  // program. The first try has no counter, then come " (2)" to " (999)". Only a taken name moves
  // on to the next; another error ends the store.
  for (int n = 1; n < 1000; ++n) {
    const std::string counter = n == 1 ? std::string{} : " (" + std::to_string(n) + ")";
    const fs::path path = folder / (stamp + " " + stem + counter + extension);
    const std::error_code ec =
        common::writeNewFileAtomically(path, bytes, common::NewFileAccess::OwnerOnly);
    if (ec == std::errc::file_exists)
      continue;
    if (ec)
      return failure(path, ec);
    // The route label is a convenience of the listing: a failure to note it
    // does not undo the copy.
    const fs::path routeFile = folder / std::string(kRouteFile);
    // The label is rewritten only if it is unreadable or differs. It belongs to the folder, so the
    // latest route noted applies to all its entries, older ones included.
    std::vector<std::uint8_t> current;
    const std::string route(routeName(panel.route));
    if (common::readWholeFile(routeFile, current, 64) ||
        std::string(current.begin(), current.end()) != route)
      common::writeFileAtomically(routeFile, bytesOf(route));
    StoreResult r;
    r.path = path;
    return r;
  }
  return failure(folder, std::make_error_code(std::errc::file_exists));
}

std::vector<ArchiveEntry> PanelArchive::listFolder(const std::string& folderName) const {
  std::vector<ArchiveEntry> entries;
  const fs::path folder = root_ / folderName;
  std::error_code ec;
  std::optional<PanelRoute> route;
  std::vector<std::uint8_t> routeBytes;
  if (!common::readWholeFile(folder / std::string(kRouteFile), routeBytes, 64))
    route = routeFromName(std::string(routeBytes.begin(), routeBytes.end()));
  // The error_code overloads keep file system errors from throwing: a folder that cannot be opened
  // gives an empty list, and a failed step ends the loop with the entries found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length test comes first so that index 19 exists and a name follows the space. The route
    // file fails it, being too short.
    if (name.size() <= kStampSize + 1 || name[kStampSize] != ' ' ||
        !isStamp(std::string_view(name).substr(0, kStampSize)) || !it->is_regular_file(ec))
      continue;
    ArchiveEntry e;
    e.path = it->path();
    e.panel = folderName;
    e.route = route;
    e.stamp = name.substr(0, kStampSize);
    e.fileKind = name.substr(kStampSize + 1);
    const std::string plain = withoutCounter(e.fileKind);
    // A file whose name matches no row is still listed, with its kind left empty.
    for (const KindInfo& k : kKinds) {
      if (k.fileName == plain)
        e.kind = k.kind;
    }
    entries.push_back(std::move(e));
  }
  // The counter orders files of the same second: "x.kvr" before "x (2).kvr".
  auto counterOf = [](const std::string& fileKind) {
    // For "config (2).kvr", open is 6 and atoi reads "2).kvr" as 2; a name without a counter
    // counts as 1.
    const std::size_t open = fileKind.rfind(" (");
    return open == std::string::npos ? 1 : std::atoi(fileKind.c_str() + open + 2);
  };
  std::sort(entries.begin(), entries.end(), [&](const ArchiveEntry& a, const ArchiveEntry& b) {
    if (a.stamp != b.stamp)
      return a.stamp < b.stamp;
    // Compared as numbers, because as text "(10)" would come before "(2)". Equal counters fall
    // back to the name, which gives files of different kinds a fixed order.
    const int ca = counterOf(a.fileKind);
    const int cb = counterOf(b.fileKind);
    return ca != cb ? ca < cb : a.fileKind < b.fileKind;
  });
  return entries;
}

std::vector<ArchiveEntry> PanelArchive::list(const PanelKey& panel) const {
  const std::optional<std::string> folder = panelFolderName(panel.id);
  return folder ? listFolder(*folder) : std::vector<ArchiveEntry>{};
}

std::vector<ArchiveEntry> PanelArchive::listAll() const {
  std::vector<std::string> folders;
  std::error_code ec;
  for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec))
      folders.push_back(it->path().filename().string());
  }
  // Directory iteration has no defined order; sorting makes the listing repeatable.
  std::sort(folders.begin(), folders.end());
  std::vector<ArchiveEntry> all;
  for (const std::string& f : folders) {
    std::vector<ArchiveEntry> entries = listFolder(f);
    all.insert(all.end(), std::make_move_iterator(entries.begin()),
               std::make_move_iterator(entries.end()));
  }
  return all;
}

std::optional<ArchiveEntry> PanelArchive::latest(const PanelKey& panel, EntryKind kind) const {
  const std::vector<ArchiveEntry> entries = list(panel);
  // The list runs oldest first, so the first match from the back is the newest; within one second
  // the highest counter wins. Entries without a kind never match.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->kind == kind)
      return *it;
  }
  return std::nullopt;
}

}  // namespace zelvox::archive
