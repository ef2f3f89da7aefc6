/*
 * Parses the panel list in a single pass over the text. Each line is trimmed, classified as a host
 * or an account, and reduced to a normalised key; a map from key to line number then decides
 * whether it is a new panel or a duplicate. Bad lines are collected with their numbers and do not
 * stop the parse, so the caller can report them all.
 */
#include "app/cli/fleet_list.h"

#include <algorithm>
#include <map>

#include "common/text.h"

namespace zelvox::cli {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: tolower is undefined for negative values other than EOF.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// A host name or an IPv4 address: letters, digits, '.', '-', at most 253 characters.
bool validHost(std::string_view s) {
  return !s.empty() && s.size() <= 253 && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
  });
}

}  // namespace

FleetList parseFleetList(std::string_view text) {
  FleetList list;
  std::map<std::string, int> seen;  // panel key -> line
  int number = 0;
  // Position size() is still visited, as an empty last line that is skipped; end + 1 then passes
  // it and ends the loop.
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before anything is skipped, so the numbers match those in an editor.
    ++number;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    line = common::trimmed(line);
    if (line.empty() || line.front() == '#')
      continue;
    FleetPanel panel{number, RouteKind::Account, {}};
    const std::size_t blank = line.find_first_of(" \t");
    const std::string_view word = line.substr(0, blank);
    const std::string_view rest =
        blank == std::string_view::npos ? std::string_view{} : common::trimmed(line.substr(blank));
    std::string key;
    if (lower(word) == "host" && validHost(rest)) {
      panel.kind = RouteKind::Host;
      panel.id = std::string(rest);
      // Host names compare without regard to case, though the id keeps its spelling. The prefix
      // keeps a host and an account with the same characters apart.
      key = "host " + lower(rest);
    } else if (rest.empty() && validAccountCode(word)) {
      panel.id = std::string(word);
      std::transform(panel.id.begin(), panel.id.end(), panel.id.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      key = "account " + panel.id;
    } else {
      list.invalid.push_back(
          {number, "not an account code (0-9, B-F) nor \"host ADDRESS\": " + std::string(line)});
      continue;
    }
    if (const auto it = seen.find(key); it != seen.end()) {
      list.duplicates.push_back(
          {number, panel.id + " is listed on line " + std::to_string(it->second) + " already"});
      continue;
    }
    // Only the first occurrence is stored, so a third listing also refers to the first line.
    seen.emplace(key, number);
    list.panels.push_back(std::move(panel));
  }
  return list;
}

}  // namespace zelvox::cli
