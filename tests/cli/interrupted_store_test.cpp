/*
 * Checks that the blocks received before a download broke off are stored per panel and per kind of
 * download, come back unchanged, and go away once the download is done. It also checks that a
 * panel key made to climb out of the archive folder cannot do so.
 */
#include "app/cli/interrupted_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

namespace zelvox::cli {
namespace {

namespace fs = std::filesystem;

TEST(InterruptedStore, KeepsTheReceivedBlocksOfAPanelBetweenRunsAndForgetsThemWhenDone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const InterruptedStore store(dir.path().toStdString());
  const archive::PanelKey panel{archive::PanelRoute::Account, "1B2C"};
  link::InterruptedDownload kept{"1B2C", 0x1E, link::DownloadKind::Configuration, {}};
  // The last byte is zero, so a zero that was received must be told apart from a byte that never
  // came.
  const std::uint8_t first[] = {1, 2, 3, 0};
  kept.received.store(0, first);
  // Leaves a gap after the first four bytes; offset 4 must still be unknown after loading.
  kept.received.store(1024, first);

  ASSERT_TRUE(store.save(panel, kept.kind, &kept));
  const auto file = fs::path(dir.path().toStdString()) / "1B2C" / "interrupted-config.part";
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const auto loaded = store.load(panel, "1B2C", link::DownloadKind::Configuration);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->panelModel, 0x1E);
  EXPECT_TRUE(loaded->received.knows({0, 4}));
  EXPECT_TRUE(loaded->received.knows({1024, 4}));
  EXPECT_FALSE(loaded->received.knows({4, 1}));
  EXPECT_EQ(loaded->received.at(2), 3);
  // Another kind and another panel have nothing kept.
  EXPECT_FALSE(store.load(panel, "1B2C", link::DownloadKind::Events));
  EXPECT_FALSE(store.load({archive::PanelRoute::Account, "2C3D"}, "2C3D",
                          link::DownloadKind::Configuration));

  // A damaged file is no download to continue.
  std::ofstream(file, std::ios::binary | std::ios::app) << "x";
  EXPECT_FALSE(store.load(panel, "1B2C", link::DownloadKind::Configuration));

  // Saving a null download removes the kept file, and that counts as success.
  ASSERT_TRUE(store.save(panel, kept.kind, nullptr));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(store.load(panel, "1B2C", link::DownloadKind::Configuration));
}

TEST(InterruptedStore, AKeyThatCouldLeaveTheArchiveIsNeverAPath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The archive root lies one level below the temporary folder, so a file that escaped by one ".."
  // would show up beside "panels".
  const InterruptedStore store(dir.filePath(QStringLiteral("panels")).toStdString());
  link::InterruptedDownload kept{"..", 0x10, link::DownloadKind::Events, {}};
  const std::uint8_t b[] = {9};
  kept.received.store(6144, b);
  for (const char* key : {"..", "../x", "a/../../b", "\x01/"}) {
    // Such keys are not refused: the save succeeds, but under a place inside the root.
    EXPECT_TRUE(store.save({archive::PanelRoute::Host, key}, kept.kind, &kept)) << key;
  }
  // Everything stayed below the archive's root.
  std::vector<std::string> top;
  for (const auto& e : fs::directory_iterator(dir.path().toStdString()))
    top.push_back(e.path().filename().string());
  EXPECT_EQ(top, std::vector<std::string>{"panels"});
}

}  // namespace
}  // namespace zelvox::cli
