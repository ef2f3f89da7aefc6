/*
 * Exercises loadKvr() and saveKvr() on real files: what a good file yields, which error and
 * message a bad one gives, and that a failure leaves the image in memory or the file on disk as it
 * was. The fixture gives each test an empty folder of its own, and its raw helpers reach the files
 * without the functions under test. Contents come from a fixed pattern or from generators with
 * fixed seeds, so a failure can be repeated. The checks of modes and failed renames rely on POSIX
 * behaviour.
 */
#include "image/kvr_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <vector>

#include "common/file_io.h"
#include "image_map.h"

namespace zelvox::image {
namespace {

namespace fs = std::filesystem;

class KvrFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the path keeps tests that run at the same time out of each other's files.
    dir_ = fs::path(ZELVOX_BINARY_DIR) /
           ("image_kvr_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // An interrupted run may have left files here, which would upset the tests that count or list
    // the entries.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // A test may have taken away write permission, and without it the entries could not be
    // removed. The error code keeps this step from throwing.
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_);
  }
  void writeRaw(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before a test loads it.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::uint8_t> readRaw(const fs::path& p) {
    std::vector<std::uint8_t> out;
    // The call's result converts to true on failure, hence EXPECT_FALSE.
    EXPECT_FALSE(common::readWholeFile(p, out, 1 << 20));
    return out;
  }
  fs::path dir_;
};

std::vector<std::uint8_t> patternFile(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // Only the low 8 bits are kept: i = 20 gives 261, stored as 5. As 13 is odd, 256 neighbouring
  // bytes all differ, so data read from a shifted offset does not match.
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
  return bytes;
}

TEST_F(KvrFile, ReadsTheImageAndTheModelByteIgnoringWhatFollows) {
  // The exact size is the smallest that loads; at 9000 bytes the surplus must change nothing.
  for (std::size_t size : {kKvrFileSize, std::size_t{9000}}) {
    std::vector<std::uint8_t> bytes = patternFile(size);
    bytes[ConfigImage::kSize] = 7;  // shown as the last model entry, kept as it is here
    writeRaw(dir_ / "in.KVR", bytes);
    ConfigImage img;
    const KvrResult r = loadKvr(dir_ / "in.KVR", img);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_TRUE(r.message.empty());
    EXPECT_TRUE(std::equal(img.bytes.begin(), img.bytes.end(), bytes.begin())) << size;
    EXPECT_EQ(img.model, 7);
  }
}

TEST_F(KvrFile, AFailedOpenLeavesTheImageUntouchedAndNamesTheFile) {
  struct Case {
    const char* name;
    std::size_t size;  // bytes written; npos = no file
    KvrError error;
    const char* why;  // what the message says of the cause
  };
  const Case cases[] = {
      {"empty.KVR", 0, KvrError::TooShort, "(0 de 8097 bytes)"},
      {"short.KVR", 100, KvrError::TooShort, "(100 de 8097 bytes)"},
      {"one-short.KVR", kKvrFileSize - 1, KvrError::TooShort, "(8096 de 8097 bytes)"},
      {"missing.KVR", std::string::npos, KvrError::CannotOpen, "o arquivo não existe"},
  };
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Size 0 still creates an empty file, while npos leaves the path absent; the two must give
    // different errors.
    if (c.size != std::string::npos)
      writeRaw(dir_ / c.name, patternFile(c.size));
    // Random contents make a partial load visible, which an image of default values could hide.
    const ConfigImage before = imagemap::randomImage(rng);
    ConfigImage img = before;
    const KvrResult r = loadKvr(dir_ / c.name, img);
    EXPECT_EQ(r.error, c.error);
    EXPECT_NE(r.message.find(c.name), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(c.why), std::string::npos) << r.message;
    EXPECT_EQ(img, before);
  }
  ConfigImage img;
  // A folder gives the same error code as a missing file, so only the message tells them apart.
  const KvrResult folder = loadKvr(dir_, img);
  EXPECT_EQ(folder.error, KvrError::CannotOpen);
  EXPECT_NE(folder.message.find("o nome indica uma pasta"), std::string::npos) << folder.message;
}

TEST_F(KvrFile, SaveReplacesTheOldFileWhole) {
  // The old file is longer than a saved one, so a save that merely overwrote its start would leave
  // a tail and fail the size check.
  writeRaw(dir_ / "cfg.KVR", patternFile(20000));
  std::mt19937 rng(11);
  ConfigImage img = imagemap::randomImage(rng);
  img.model = 3;
  const KvrResult r = saveKvr(dir_ / "cfg.KVR", img);
  ASSERT_TRUE(r.ok()) << r.message;
  const std::vector<std::uint8_t> saved = readRaw(dir_ / "cfg.KVR");
  ASSERT_EQ(saved.size(), kKvrFileSize);
  EXPECT_TRUE(std::equal(img.bytes.begin(), img.bytes.end(), saved.begin()));
  EXPECT_EQ(saved.back(), 3);
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  ConfigImage back;
  ASSERT_TRUE(loadKvr(dir_ / "cfg.KVR", back).ok());
  EXPECT_EQ(back, img);
}

TEST_F(KvrFile, ANewFileIsReadableByItsOwnerOnlyAndAnOldOneKeepsItsMode) {
  // The file holds the users' access codes, whatever the umask says.
  const mode_t before = ::umask(0);
  // With a umask of 0 no permission bits are masked off, so 0600 has to come from the save itself.
  ASSERT_TRUE(saveKvr(dir_ / "new.KVR", ConfigImage{}).ok());
  EXPECT_EQ(fs::status(dir_ / "new.KVR").permissions(), fs::perms(0600));
  // 0640 differs from the mode of a new file, so the second save passes only if it carries the old
  // mode over.
  fs::permissions(dir_ / "new.KVR", fs::perms(0640));
  ASSERT_TRUE(saveKvr(dir_ / "new.KVR", ConfigImage{}).ok());
  EXPECT_EQ(fs::status(dir_ / "new.KVR").permissions(), fs::perms(0640));
  ::umask(before);
}

TEST_F(KvrFile, AFailedSaveKeepsTheOldFile) {
  const std::vector<std::uint8_t> old = patternFile(kKvrFileSize);
  writeRaw(dir_ / "cfg.KVR", old);
  ConfigImage img;

  // The target is a folder: the rename over it fails after the data was written.
  fs::create_directories(dir_ / "folder.KVR" / "inside");
  KvrResult r = saveKvr(dir_ / "folder.KVR", img);
  EXPECT_EQ(r.error, KvrError::CannotWrite);
  EXPECT_NE(r.message.find("folder.KVR"), std::string::npos) << r.message;
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.KVR"));

  // A folder that does not exist.
  r = saveKvr(dir_ / "no-such-folder" / "cfg.KVR", img);
  EXPECT_EQ(r.error, KvrError::CannotWrite);

  // A folder that cannot be written (only meaningful when not running as root).
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  // Root passes the access check despite the mode, and the save would then succeed, so the case is
  // skipped.
  if (!fs::exists(dir_ / "probe") && ::access(dir_.c_str(), W_OK) != 0) {
    r = saveKvr(dir_ / "cfg.KVR", img);
    EXPECT_EQ(r.error, KvrError::CannotWrite);
  }
  fs::permissions(dir_, fs::perms::owner_all);

  // The last save aimed at this very file, so its old bytes must have survived that attempt.
  EXPECT_EQ(readRaw(dir_ / "cfg.KVR"), old);
  // No temporary file is left behind.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    // Listing order is unspecified, so each name is checked against the two expected ones.
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "cfg.KVR" || name == "folder.KVR") << name;
  }
}

}  // namespace
}  // namespace zelvox::image
