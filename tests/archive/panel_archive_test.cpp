// The per-panel archive: names, no overwriting, listing, and failures that
// come back as a notice instead of stopping anything.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/panel_archive.h"

namespace zelvox::archive {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as no bytes, without an error.
std::vector<std::uint8_t> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a new folder of its own, so file names and entry counts start from nothing.
class PanelArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/zelvox-archive-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // Entries in a folder without write permission cannot be removed, so the rights come back
    // first. The error code keeps tests that have no such folder from throwing here.
    fs::permissions(dir_ / "ro", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }

  // A fixed local time, so that names are known.
  static std::chrono::system_clock::time_point at(int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 24;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Minus one lets mktime work out whether daylight saving applies, so the archive's local names
    // show the hour that was passed in.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
  }

  fs::path dir_;
};

// In the expected names a leading dot, a dot right after another dot and a character such as a
// slash or a control code become underscores. "../../etc" gives "___.__etc": the third dot stays
// because it follows a slash.
TEST(PanelFolderName, KeysBecomeSafeFileNames) {
  const struct {
    const char* id;
    std::optional<std::string> folder;
  } cases[] = {
      {"1B2C", "1B2C"},
      {"192.168.1.50", "192.168.1.50"},
      {"central.example.net", "central.example.net"},
      {"5551234", "5551234"},
      {"..", "__"},
      {".", "_"},
      {"../../etc", "___.__etc"},
      {"a/b", "a_b"},
      {"a\nb\x7f", "a_b_"},
      {".hidden", "_hidden"},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(panelFolderName(c.id), c.folder);
  }
}

TEST_F(PanelArchiveTest, EveryStoreKeepsItsOwnFileAndTheListShowsThemInOrder) {
  const PanelArchive archive(dir_ / "panels");
  const PanelKey panel{PanelRoute::Host, "127.0.0.1"};
  const std::vector<std::uint8_t> a{1, 2, 3};
  const std::vector<std::uint8_t> b{4, 5};
  const std::vector<std::uint8_t> c{6};

  const StoreResult first = archive.store(panel, EntryKind::Config, a, at(10, 15, 3));
  ASSERT_TRUE(first) << first.message;
  EXPECT_EQ(first.path, dir_ / "panels" / "127.0.0.1" / "2026-12-24T10-15-03 config.kvr");
  // The same second, as a second program would: a second file, the first intact.
  const StoreResult second = archive.store(panel, EntryKind::Config, b, at(10, 15, 3));
  ASSERT_TRUE(second) << second.message;
  EXPECT_EQ(second.path.filename(), "2026-12-24T10-15-03 config (2).kvr");
  ASSERT_TRUE(archive.store(panel, EntryKind::Upload, c, at(10, 16, 0)));
  // Stored last but with the earliest time: entries[0] below shows that the list goes by time and
  // not by the order of storing.
  ASSERT_TRUE(archive.store(panel, EntryKind::Events, c, at(9, 0, 0)));
  EXPECT_EQ(readFile(first.path), a);
  EXPECT_EQ(readFile(second.path), b);

  const std::vector<ArchiveEntry> entries = archive.list(panel);
  ASSERT_EQ(entries.size(), 4U);
  EXPECT_EQ(entries[0].kind, EntryKind::Events);
  EXPECT_EQ(entries[1].path, first.path);
  // Both files carry 10:15:03; the numbered one comes after the plain one here and counts as the
  // latest below.
  EXPECT_EQ(entries[2].path, second.path);
  EXPECT_EQ(entries[2].kind, EntryKind::Config);
  EXPECT_EQ(entries[3].kind, EntryKind::Upload);
  EXPECT_EQ(entries[1].route, PanelRoute::Host);
  EXPECT_EQ(entries[1].timeText(), "24/12/2026 10:15:03");

  const std::optional<ArchiveEntry> latest = archive.latest(panel, EntryKind::Config);
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->path, second.path);
  EXPECT_FALSE(archive.latest(panel, EntryKind::Codes));

  // Files hold access codes: the user's only.
  struct stat st {};
  ASSERT_EQ(::stat(first.path.c_str(), &st), 0);
  // st_mode also holds the file type, which the mask drops before the comparison.
  EXPECT_EQ(st.st_mode & 0777, 0600U);

  // Another panel has its own folder; listAll walks both.
  ASSERT_TRUE(archive.store({PanelRoute::Account, "1B2C"}, EntryKind::Codes, c, at(8, 0, 0)));
  // The account's file is the oldest, from 08:00, yet it is expected last: the entries are grouped
  // by panel, not sorted by time across panels.
  const std::vector<ArchiveEntry> all = archive.listAll();
  ASSERT_EQ(all.size(), 5U);
  EXPECT_EQ(all.front().panel, "127.0.0.1");
  EXPECT_EQ(all.back().panel, "1B2C");
  EXPECT_EQ(all.back().route, PanelRoute::Account);
}

TEST_F(PanelArchiveTest, AnArchiveThatCannotBeWrittenIsOneNoticeAndNothingElse) {
  { std::ofstream(dir_ / "file") << "x"; }
  fs::create_directories(dir_ / "ro");
  // Read and execute without write: the folder can be entered and listed, but nothing can be
  // created in it.
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = ::geteuid() == 0;  // root writes into read-only folders
  const struct {
    const char* what;
    fs::path root;
    PanelKey panel;
  } cases[] = {
      {"archive folder is a file", dir_ / "file", {PanelRoute::Host, "h"}},
      {"folder below a file", dir_ / "file" / "panels", {PanelRoute::Host, "h"}},
      {"read-only archive", dir_ / "ro", {PanelRoute::Host, "h"}},
      {"key without a name", dir_ / "panels", {PanelRoute::Phone, ""}},
  };
  const std::vector<std::uint8_t> bytes{1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (root && std::string(c.what) == "read-only archive")
      continue;
    const StoreResult r = PanelArchive(c.root).store(c.panel, EntryKind::Config, bytes);
    EXPECT_FALSE(r);
    // rfind from position 0 can match only at the start, so the message has to begin with the
    // common notice and may go on with details.
    EXPECT_EQ(r.message.rfind(kArchiveFailed, 0), 0U) << r.message;
    // Listing an archive that cannot be used gives an empty list and does not throw.
    EXPECT_TRUE(PanelArchive(c.root).list(c.panel).empty());
  }
  // The file that stands where a folder was wanted has been neither replaced nor changed.
  EXPECT_EQ(readFile(dir_ / "file"), std::vector<std::uint8_t>{'x'});
}

TEST(PanelArchiveRoot, FollowsXdgDataHomeElseHome) {
  const char* savedData = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copies are needed because setenv and unsetenv may invalidate the pointers that getenv
  // returned.
  const std::string data = savedData ? savedData : "";
  const std::string home = savedHome ? savedHome : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
  EXPECT_EQ(PanelArchive::defaultRoot(), fs::path("/tmp/xdg-data/zelvox/panels"));
  ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  ::setenv("HOME", "/tmp/home", 1);
  EXPECT_EQ(PanelArchive::defaultRoot(), fs::path("/tmp/home/.local/share/zelvox/panels"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(PanelArchive::defaultRoot(), fs::path("/tmp/home/.local/share/zelvox/panels"));
  // The variable is unset at this point, so it is set again only if it had a value before the
  // test.
  if (savedData)
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace zelvox::archive
