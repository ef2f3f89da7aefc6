#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace zelvox::common {
namespace {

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

mode_t modeForNewFile(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0)
    return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::error_code readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                              std::size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return lastError();
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::make_error_code(std::errc::is_a_directory);
  }
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[8192];
  while (data.size() < maxBytes) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      const std::error_code ec = lastError();
      ::close(fd);
      return ec;
    }
    if (n == 0)
      break;
    const std::size_t take =
        std::min<std::size_t>(static_cast<std::size_t>(n), maxBytes - data.size());
    data.insert(data.end(), chunk, chunk + take);
  }
  ::close(fd);
  out = std::move(data);
  return {};
}

std::error_code writeFileAtomically(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes) {
  const mode_t mode = modeForNewFile(path);
  std::string tmpl = path.string() + ".XXXXXX";
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0)
    return lastError();
  std::error_code ec;
  if (!writeAll(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
    ec = lastError();
  if (::close(fd) != 0 && !ec)
    ec = lastError();
  if (!ec && ::rename(tmpl.c_str(), path.c_str()) != 0)
    ec = lastError();
  if (ec)
    ::unlink(tmpl.c_str());
  return ec;
}

}  // namespace zelvox::common
