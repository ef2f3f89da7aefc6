/*
 * Lists the backups kept in the archive. The command line's route becomes an archive key that
 * narrows the listing to one panel; without a route the whole archive is listed. The entries are
 * then written as a JSON array or as one text line each. The archive and key helpers are also
 * declared for use by other commands.
 */
#include "app/cli/history_command.h"

#include <vector>

#include "app/cli/field_report.h"

namespace zelvox::cli {

archive::PanelArchive archiveFor(const CommandLine& line) {
  return archive::PanelArchive(line.archiveDir.empty() ? archive::PanelArchive::defaultRoot()
                                                       : std::filesystem::path(line.archiveDir));
}

std::optional<archive::PanelKey> panelKeyFor(const Route& route) {
  switch (route.kind) {
    case RouteKind::Host:
      return archive::PanelKey{archive::PanelRoute::Host, route.host};
    case RouteKind::Account:
      return archive::PanelKey{archive::PanelRoute::Account, route.account};
    case RouteKind::Modem:
      return archive::PanelKey{archive::PanelRoute::Phone, route.phone};
    case RouteKind::None:
      // No route is a valid case here: it leads to the empty result, which the history command
      // takes as a request for every panel.
      break;
  }
  return std::nullopt;
}

ExitCode runHistoryCommand(const CommandLine& line, Console console) {
  const archive::PanelArchive store = archiveFor(line);
  const std::optional<archive::PanelKey> key = panelKeyFor(line.route);
  const std::vector<archive::ArchiveEntry> entries = key ? store.list(*key) : store.listAll();
  std::ostream& out = console.out;
  // JSON is handled before the check for an empty list, so a script gets [] rather than a notice.
  if (line.json) {
    out << '[';
    bool first = true;
    for (const archive::ArchiveEntry& e : entries) {
      out << (first ? "\n  " : ",\n  ") << "{\"panel\": " << jsonString(e.panel) << ", \"route\": "
          << (e.route ? jsonString(archive::routeName(*e.route)) : std::string("null"))
          << ", \"time\": " << jsonString(e.stamp) << ", \"kind\": " << jsonString(e.fileKind)
          << ", \"file\": " << jsonString(e.path.string()) << '}';
      first = false;
    }
    out << (first ? "]\n" : "\n]\n");
    return ExitCode::Ok;
  }
  // An empty history is not an error: the notice goes to the error stream and the result is still
  // Ok.
  if (entries.empty()) {
    console.err << "Nenhuma cópia no histórico em \"" << store.root().string() << "\".\n";
    return ExitCode::Ok;
  }
  for (const archive::ArchiveEntry& e : entries) {
    // An entry without a known route shows none, and one without a known kind falls back to its
    // raw file kind.
    const std::string route = e.route ? std::string(archive::routeText(*e.route)) + " " : "";
    const std::string kind = e.kind ? std::string(archive::kindText(*e.kind)) : e.fileKind;
    out << e.timeText() << "  " << route << e.panel << "  " << kind << "  " << e.path.string()
        << '\n';
  }
  return ExitCode::Ok;
}

}  // namespace zelvox::cli
