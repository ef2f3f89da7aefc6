/*
 * Checks the saving and reading of whole files: a save replaces the file in one step, follows
 * symbolic links, keeps the mode of an existing file and refuses targets that are not writable
 * regular files. The functions return a std::error_code, which is false on success, so
 * EXPECT_FALSE here means that the call worked. Many tests end by listing the folder, because a
 * save or a check must leave no extra file behind.
 */
#include "common/file_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/file_messages.h"

namespace zelvox::common {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so tests do not share files. It is removed
    // before it is made, in case an aborted run left it full.
    dir_ = fs::path(ZELVOX_BINARY_DIR) /
           ("common_file_io_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void put(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
  static std::string get(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Uses lstat, so for a symbolic link this would be the mode of the link itself, not that of its
  // target.
  static mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  }
  // Every name in the folder, to show that a save leaves nothing behind.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      out.push_back(e.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
  const Bytes bytes_ = {'n', 'e', 'w'};
};

TEST_F(FileIo, ASaveThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
  fs::create_directories(dir_ / "real");
  put(dir_ / "real" / "site.kvr", "old");
  fs::permissions(dir_ / "real" / "site.kvr", fs::perms(0640));
  fs::create_symlink("real/site.kvr", dir_ / "link.kvr");
  fs::create_symlink("link.kvr", dir_ / "link2.kvr");  // a chain of links
  // OwnerOnly applies to new files only: the target keeps its 0640, as checked below.
  ASSERT_FALSE(writeFileAtomically(dir_ / "link2.kvr", bytes_, NewFileAccess::OwnerOnly));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.kvr"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link2.kvr"));
  EXPECT_EQ(get(dir_ / "real" / "site.kvr"), "new");
  EXPECT_EQ(modeOf(dir_ / "real" / "site.kvr"), 0640u);
  EXPECT_EQ(names(), (std::vector<std::string>{"link.kvr", "link2.kvr", "real"}));
  // A link whose target does not exist yet creates the target.
  fs::create_symlink("real/fresh.kvr", dir_ / "dangling.kvr");
  ASSERT_FALSE(writeFileAtomically(dir_ / "dangling.kvr", bytes_));
  EXPECT_EQ(get(dir_ / "real" / "fresh.kvr"), "new");
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.kvr"));
}

TEST_F(FileIo, TargetsThatAreNotWritableRegularFilesAreRefusedAndLeftAsTheyAre) {
  put(dir_ / "locked.kvr", "old");
  // Replacing a file by a rename needs write access to the folder, not to the file, so mode 0444
  // would not prevent it by itself. The save has to look at the mode.
  fs::permissions(dir_ / "locked.kvr", fs::perms(0444));
  fs::create_directories(dir_ / "folder.kvr");
  ASSERT_EQ(::mkfifo((dir_ / "pipe.kvr").c_str(), 0600), 0);
  fs::create_symlink("locked.kvr", dir_ / "to-locked.kvr");
  struct Case {
    fs::path path;
    std::error_code expected;
    std::string reason;
  };
  // The link to the locked file must report the fault of its target. The last case has no folder
  // to write into, and the message has to name the folder as the cause.
  const Case cases[] = {
      {dir_ / "locked.kvr", FileFault::ReadOnlyFile, "somente leitura"},
      {dir_ / "to-locked.kvr", FileFault::ReadOnlyFile, "somente leitura"},
      {dir_ / "folder.kvr", std::make_error_code(std::errc::is_a_directory), "pasta"},
      {dir_ / "pipe.kvr", FileFault::NotRegularFile, "arquivo comum"},
      {"/dev/null", FileFault::NotRegularFile, "arquivo comum"},
      {dir_ / "missing" / "x.kvr", std::make_error_code(std::errc::no_such_file_or_directory),
       "a pasta não existe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(writeFileAtomically(c.path, bytes_), c.expected);
    // The check made ahead of a save must give the same answer as the save.
    EXPECT_EQ(checkWritable(c.path, 8097), c.expected);
    EXPECT_NE(writeFailedText(c.path, c.expected).find(c.reason), std::string::npos)
        << writeFailedText(c.path, c.expected);
  }
  EXPECT_EQ(get(dir_ / "locked.kvr"), "old");
  EXPECT_EQ(names(), (std::vector<std::string>{"folder.kvr", "locked.kvr", "pipe.kvr",
                                               "to-locked.kvr"}));
}

TEST_F(FileIo, ReadingAFifoOrADeviceIsRefusedAtOnce) {
  // No writer ever opens the FIFO: a read that waited for one would hang the test.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.evm").c_str(), 0600), 0);
  // Filled beforehand to show that a refused read leaves the caller's buffer as it was.
  Bytes out = {1, 2};
  for (const fs::path& p : {dir_ / "pipe.evm", fs::path("/dev/zero")}) {
    SCOPED_TRACE(p.string());
    const std::error_code ec = readWholeFile(p, out, 1 << 20);
    EXPECT_EQ(ec, FileFault::NotRegularFile);
    EXPECT_NE(openFailedText(p, ec).find("arquivo comum"), std::string::npos);
  }
  EXPECT_EQ(readWholeFile(dir_, out, 10), std::errc::is_a_directory);
  EXPECT_EQ(out, (Bytes{1, 2}));
}

TEST_F(FileIo, NewFilesTakeTheirAccessAndExistingFilesKeepTheirMode) {
  struct Case {
    mode_t umask;
    NewFileAccess access;
    mode_t created;
  };
  // A new file with Umask access gets 0666 less the umask bits, so 022 gives 0644 and 077 gives
  // 0600. OwnerOnly gives 0600 even when the umask is 000.
  for (const Case c : {Case{000, NewFileAccess::Umask, 0666}, Case{022, NewFileAccess::Umask, 0644},
                       Case{077, NewFileAccess::Umask, 0600},
                       Case{000, NewFileAccess::OwnerOnly, 0600},
                       Case{022, NewFileAccess::OwnerOnly, 0600}}) {
    SCOPED_TRACE(testing::Message() << std::oct << c.umask << " " << c.created);
    // The umask belongs to the whole process, so the old value is kept and put back at the end of
    // each round.
    const mode_t before = ::umask(c.umask);
    const fs::path p = dir_ / "file";
    // Makes the first save below create the file; the second one then replaces an existing file,
    // whose 0640 must survive whatever umask and access are in force.
    fs::remove(p);
    EXPECT_FALSE(writeFileAtomically(p, bytes_, c.access));
    EXPECT_EQ(modeOf(p), c.created);
    fs::permissions(p, fs::perms(0640));
    EXPECT_FALSE(writeFileAtomically(p, bytes_, c.access));
    EXPECT_EQ(modeOf(p), 0640u);
    ::umask(before);
  }
  EXPECT_EQ(names(), std::vector<std::string>{"file"});
}

TEST_F(FileIo, TheWritableCheckLeavesNoFileBehind) {
  // There is no such file yet, so the check must find out whether it could be created without
  // leaving it there.
  EXPECT_FALSE(checkWritable(dir_ / "new.kvr", 8097));
  put(dir_ / "old.kvr", "old");
  EXPECT_FALSE(checkWritable(dir_ / "old.kvr", 8097));
  EXPECT_EQ(get(dir_ / "old.kvr"), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"old.kvr"});
}

TEST_F(FileIo, SavesKilledAtAnyPointLeaveTheOldOrTheNewFileAndNoTemporaryFile) {
  // A child saves over and over until it is killed (SIGKILL: no clean-up of its own runs),
  // after a random pause; a hundred times. The file is always one whole version, and the
  // next save removes whatever a killed save left.
  const fs::path target = dir_ / "site.kvr";
  // Both versions have the same length but differ in every byte, so a mixture of the two would
  // equal neither.
  const Bytes a(8097, 0xA1);
  const Bytes b(8097, 0xB2);
  ASSERT_FALSE(writeFileAtomically(target, a));
  std::mt19937 random(20);
  for (int round = 0; round < 100; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop by itself, so it cannot run on into the rest of the test.
      // It starts with b, since the file already holds a.
      for (unsigned i = 0;; ++i) {
        writeFileAtomically(target, i % 2 ? a : b);
      }
    }
    ::usleep(std::uniform_int_distribution<unsigned>(0, 3000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has been waited for by now, so nothing writes while the file is read.
    Bytes now;
    ASSERT_FALSE(readWholeFile(target, now, 1 << 20));
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
  // Killed saves may have left temporary files during the rounds; the folder is therefore listed
  // only after one more save has run to its end.
  ASSERT_FALSE(writeFileAtomically(target, a));
  EXPECT_EQ(names(), std::vector<std::string>{"site.kvr"});
}

}  // namespace
}  // namespace zelvox::common
