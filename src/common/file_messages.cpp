/*
 * Builds the Portuguese sentences that tell the user why a file could not be used. The reasons for
 * reading and writing are looked up separately, because one error number can need different
 * advice. Both try the shared reasons first, then the system error number, and end in a general
 * phrase, so a sentence is not left without a reason. Reasons start in lower case and have no full
 * stop, since the callers put them between a colon and a stop.
 */
#include "common/file_messages.h"

#include <cerrno>

#include "common/file_io.h"

namespace zelvox::common {
namespace {

std::string quoted(const std::filesystem::path& path) {
  return "\"" + path.string() + "\"";
}

// The reasons that are the same for reading and writing; empty for the others.
std::string commonReason(std::error_code ec) {
  if (ec == FileFault::NotRegularFile)
    return "o nome não indica um arquivo comum (é um dispositivo, um FIFO ou um soquete)";
  if (ec == FileFault::ReadOnlyFile)
    return "o arquivo é somente leitura; tire a proteção ou escolha outro nome";
  // Compared as an error condition, so ELOOP matches from the system category as well as from the
  // generic one.
  if (ec == std::errc::too_many_symbolic_link_levels)
    return "há ligações simbólicas demais no caminho";
  return {};
}

std::string readReason(std::error_code ec) {
  if (std::string reason = commonReason(ec); !reason.empty())
    return reason;
  // Numbers repeat between categories: FileFault::ReadOnlyFile is 2, as ENOENT is on Linux.
  // Without this test a code of another category could pick a wrong reason below.
  if (ec.category() != std::generic_category() && ec.category() != std::system_category())
    return "erro de leitura";
  switch (ec.value()) {
    case ENOENT:
      return "o arquivo não existe";
    case EACCES:
    case EPERM:
      return "acesso negado";
    case EISDIR:
      return "o nome indica uma pasta";
    default:
      return "erro de leitura";
  }
}

std::string writeReason(std::error_code ec) {
  if (std::string reason = commonReason(ec); !reason.empty())
    return reason;
  if (ec.category() != std::generic_category() && ec.category() != std::system_category())
    return "erro de gravação";
  switch (ec.value()) {
    // A missing target is normal when writing, so here ENOENT is told as a missing folder, not a
    // missing file.
    case ENOENT:
      return "a pasta não existe";
    case EACCES:
    case EPERM:
      return "acesso negado";
    case ENOSPC:
    case EDQUOT:
      return "não há espaço no disco";
    case EROFS:
      return "o disco está protegido contra gravação";
    case EISDIR:
      return "o nome indica uma pasta";
    default:
      return "erro de gravação";
  }
}

}  // namespace

std::string openFailedText(const std::filesystem::path& path, std::error_code cause) {
  return "Não foi possível abrir o arquivo " + quoted(path) + ": " + readReason(cause) + ".";
}

std::string tooShortText(const std::filesystem::path& path, std::string_view kind, std::size_t got,
                         std::size_t needed) {
  return "O arquivo " + quoted(path) + " é muito curto para ser um arquivo " + std::string(kind) +
         " (" + std::to_string(got) + " de " + std::to_string(needed) +
         " bytes). Nada foi alterado.";
}

// The last sentence holds only for a writer that leaves the old file alone until the new one is
// complete, so do not use this text for writes in place.
std::string writeFailedText(const std::filesystem::path& path, std::error_code cause) {
  return "Não foi possível gravar o arquivo " + quoted(path) + ": " + writeReason(cause) +
         ". Nenhum arquivo existente foi alterado.";
}

}  // namespace zelvox::common
