/*
 * Resolves the command line's password source to either a checked password or a message for the
 * user. A file takes precedence over standard input, and both routes end in fromLine, so the same
 * line-end and digit rules apply to both. With no source named, both result fields stay empty.
 */
#include "app/cli/password_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/text.h"

namespace zelvox::cli {
namespace {

constexpr std::size_t kMaxLine = 256;

PasswordSourceResult fromLine(std::string text, const std::string& where) {
  // File text may hold several lines: "123456\r\nabc" is cut to "123456\r", then to "123456". Text
  // from getline has already lost its LF.
  if (const auto end = text.find('\n'); end != std::string::npos)
    text.resize(end);
  if (!text.empty() && text.back() == '\r')
    text.pop_back();
  if (text.size() != 6 || !common::allDigits(text)) {
    return {std::nullopt, "A senha lida " + where + " não tem seis dígitos."};
  }
  return {std::move(text), {}};
}

PasswordSourceResult fromFile(const std::string& path) {
  const std::string named = "\"" + path + "\"";
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return {std::nullopt, "Não foi possível abrir o arquivo de senha " + named + ": " +
                              std::strerror(errno) + "."};
  }
  struct stat st {};
  // The checks use the open descriptor, so they describe the very file that is read. Mode 0640 &
  // 077 leaves 040 and is refused; 0600 and 0400 leave 0.
  std::string refusal;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    refusal = "não é um arquivo comum";
  } else if (st.st_uid != ::geteuid()) {
    refusal = "pertence a outro usuário";
  } else if ((st.st_mode & 077) != 0) {
    refusal = "pode ser lido por outros usuários; torne-o só seu com chmod 600 " + named;
  }
  if (!refusal.empty()) {
    ::close(fd);
    return {std::nullopt, "O arquivo de senha " + named + " foi recusado: " + refusal + "."};
  }
  std::string text(kMaxLine, '\0');
  ssize_t n = 0;
  do {
    n = ::read(fd, text.data(), text.size());
  } while (n < 0 && errno == EINTR);
  // Saved first because close may change errno.
  const int err = errno;
  ::close(fd);
  if (n < 0) {
    return {std::nullopt, "Não foi possível ler o arquivo de senha " + named + ": " +
                              std::strerror(err) + "."};
  }
  text.resize(static_cast<std::size_t>(n));
  return fromLine(std::move(text), "do arquivo " + named);
}

}  // namespace

PasswordSourceResult readPasswordSource(const CommandLine& line, std::istream& in) {
  if (line.passwordFile)
    return fromFile(*line.passwordFile);
  if (!line.passwordFromStdin)
    return {};
  std::string text;
  // An empty first line is not caught here; fromLine refuses it.
  if (!std::getline(in, text) && text.empty())
    return {std::nullopt, "Nenhuma senha chegou pela entrada padrão (--password -)."};
  return fromLine(std::move(text), "da entrada padrão");
}

}  // namespace zelvox::cli
