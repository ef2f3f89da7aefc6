#include "common/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

namespace zelvox::common {
namespace {

class FileFaultCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "zelvox.file"; }
  std::string message(int value) const override {
    switch (static_cast<FileFault>(value)) {
      case FileFault::NotRegularFile:
        return "not a regular file";
      case FileFault::ReadOnlyFile:
        return "read-only file";
    }
    return "file fault";
  }
};

std::error_code lastError() {
  return {errno, std::generic_category()};
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0)
      ::close(fd);
  }
  // Closes now, returning close's error (a delayed write error shows here).
  std::error_code close() {
    const int f = fd;
    fd = -1;
    return ::close(f) == 0 ? std::error_code{} : lastError();
  }
};

// The file a save lands in: the path itself, or the file its symbolic links lead to.
struct Target {
  std::filesystem::path path;
  std::optional<struct stat> existing;  // none when there is no file yet
};

std::error_code resolveTarget(const std::filesystem::path& given, Target& target) {
  std::filesystem::path path = given;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT)
        return lastError();
      target = {path, std::nullopt};
      return {};
    }
    if (!S_ISLNK(st.st_mode)) {
      if (S_ISDIR(st.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
      if (!S_ISREG(st.st_mode))
        return FileFault::NotRegularFile;
      target = {path, st};
      return {};
    }
    if (hops >= 40)
      return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0)
      return lastError();
    link.resize(static_cast<std::size_t>(n));
    const std::filesystem::path next(link);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
}

// A file with no write permission for anyone is kept; one that others may write but this
// user may not would change hands if it were replaced.
std::error_code checkTarget(const Target& target) {
  if (!target.existing)
    return {};
  if ((target.existing->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return FileFault::ReadOnlyFile;
  if (::access(target.path.c_str(), W_OK) != 0)
    return lastError();
  return {};
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

// ".<name>.zelvox-<pid>-": the start of the temporary files a save of <name> makes.
std::string tempPrefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + ".zelvox-";
}

// Removes the temporary files of the target that a save killed before its rename left behind:
// those whose process is gone.
void removeStaleTemps(const std::filesystem::path& target) {
  const std::filesystem::path folder = folderOf(target);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir)
    return;
  const std::string prefix = tempPrefix(target);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0)
      continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    if (pid <= 0 || *end != '-')
      continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

mode_t newFileMode(NewFileAccess access) {
  if (access == NewFileAccess::OwnerOnly)
    return 0600;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A temporary file in the target's folder, private until its mode is set: unnamed where the
// file system allows it (nothing is left if the process dies), else named with our pid.
struct TempFile {
  int fd = -1;
  std::string name;  // empty for an unnamed file
};

std::error_code openTemp(const std::filesystem::path& target, TempFile& temp,
                         bool unnamed = true) {
  const std::filesystem::path folder = folderOf(target);
  int fd = unnamed ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
  if (fd >= 0) {
    temp = {fd, {}};
    return {};
  }
  // Without unnamed files (or without a folder to put them in, which the named file tells).
  std::string name =
      (folder / tempPrefix(target)).string() + std::to_string(::getpid()) + "-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0)
    return lastError();
  temp = {fd, std::move(name)};
  return {};
}

// Gives the unnamed file a name beside the target, for the rename.
std::error_code nameTemp(const std::filesystem::path& target, TempFile& temp) {
  if (!temp.name.empty())
    return {};
  const std::string fdPath = "/proc/self/fd/" + std::to_string(temp.fd);
  const std::string base =
      (folderOf(target) / tempPrefix(target)).string() + std::to_string(::getpid()) + "-";
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string name = base + std::to_string(attempt);
    if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp.name = std::move(name);
      return {};
    }
    if (errno != EEXIST)
      return lastError();
  }
  return std::make_error_code(std::errc::file_exists);
}

void syncFolder(const std::filesystem::path& target) {
  const int fd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

const std::error_category& fileFaultCategory() {
  static const FileFaultCategory category;
  return category;
}

std::error_code make_error_code(FileFault fault) {
  return {static_cast<int>(fault), fileFaultCategory()};
}

std::error_code readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                              std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO does not wait for a writer; the type is checked before reading.
  Fd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd < 0)
    return lastError();
  struct stat st {};
  if (::fstat(file.fd, &st) != 0)
    return lastError();
  if (S_ISDIR(st.st_mode))
    return std::make_error_code(std::errc::is_a_directory);
  if (!S_ISREG(st.st_mode))
    return FileFault::NotRegularFile;
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[8192];
  while (data.size() < maxBytes) {
    const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return lastError();
    }
    if (n == 0)
      break;
    const std::size_t take =
        std::min<std::size_t>(static_cast<std::size_t>(n), maxBytes - data.size());
    data.insert(data.end(), chunk, chunk + take);
  }
  out = std::move(data);
  return {};
}

std::error_code writeFileAtomically(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes, NewFileAccess access) {
  Target target;
  if (const std::error_code ec = resolveTarget(path, target))
    return ec;
  if (const std::error_code ec = checkTarget(target))
    return ec;
  removeStaleTemps(target.path);
  const mode_t mode = target.existing ? (target.existing->st_mode & 07777) : newFileMode(access);

  // An unnamed file that cannot be given a name (no /proc) is dropped for a named one.
  std::error_code ec;
  for (const bool unnamed : {true, false}) {
    TempFile temp;
    if ((ec = openTemp(target.path, temp, unnamed)))
      return ec;
    const bool wasUnnamed = temp.name.empty();
    Fd file(temp.fd);
    if (!writeAll(file.fd, bytes) || ::fchmod(file.fd, mode) != 0 || ::fsync(file.fd) != 0)
      ec = lastError();
    if (!ec && (ec = nameTemp(target.path, temp)) && wasUnnamed && ec != std::errc::no_space_on_device)
      continue;
    if (const std::error_code closed = file.close(); !ec)
      ec = closed;
    if (!ec && ::rename(temp.name.c_str(), target.path.c_str()) != 0)
      ec = lastError();
    if (ec && !temp.name.empty())
      ::unlink(temp.name.c_str());
    break;
  }
  if (ec)
    return ec;
  syncFolder(target.path);
  return {};
}

std::error_code checkWritable(const std::filesystem::path& path, std::size_t bytes) {
  Target target;
  if (const std::error_code ec = resolveTarget(path, target))
    return ec;
  if (const std::error_code ec = checkTarget(target))
    return ec;
  TempFile temp;
  if (const std::error_code ec = openTemp(target.path, temp))
    return ec;
  Fd file(temp.fd);
  std::error_code ec;
  if (bytes > 0) {
    const int rc = ::posix_fallocate(file.fd, 0, static_cast<off_t>(bytes));
    if (rc == EOPNOTSUPP || rc == EINVAL) {
      // A file system without allocation: write the room instead.
      const std::vector<std::uint8_t> zeros(bytes, 0);
      if (!writeAll(file.fd, zeros) || ::fsync(file.fd) != 0)
        ec = lastError();
    } else if (rc != 0) {
      ec = {rc, std::generic_category()};
    }
  }
  file.close();
  if (!temp.name.empty())
    ::unlink(temp.name.c_str());
  return ec;
}

std::error_code writeNewFileAtomically(const std::filesystem::path& path,
                                       std::span<const std::uint8_t> bytes, NewFileAccess access) {
  TempFile temp;
  if (const std::error_code ec = openTemp(path, temp))
    return ec;
  Fd file(temp.fd);
  std::error_code ec;
  if (!writeAll(file.fd, bytes) || ::fchmod(file.fd, newFileMode(access)) != 0 ||
      ::fsync(file.fd) != 0)
    ec = lastError();
  // A link fails with EEXIST when the name is taken: two writers of one name never
  // replace each other's file.
  if (!ec) {
    const int linked =
        temp.name.empty() ? ::linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(file.fd)).c_str(),
                                     AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW)
                          : ::link(temp.name.c_str(), path.c_str());
    if (linked != 0)
      ec = lastError();
  }
  if (const std::error_code closed = file.close(); !ec)
    ec = closed;
  if (!temp.name.empty())
    ::unlink(temp.name.c_str());
  if (!ec)
    syncFolder(path);
  return ec;
}

std::error_code makePrivateFolder(const std::filesystem::path& path) {
  std::filesystem::path built;
  for (const std::filesystem::path& part : path) {
    built /= part;
    if (::mkdir(built.c_str(), 0700) == 0) {
      if (::chmod(built.c_str(), 0700) != 0)
        return lastError();
      continue;
    }
    if (errno != EEXIST)
      return lastError();
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return lastError();
  if (!S_ISDIR(st.st_mode))
    return std::make_error_code(std::errc::not_a_directory);
  return {};
}

}  // namespace zelvox::common
