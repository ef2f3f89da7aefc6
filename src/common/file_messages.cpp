#include "common/file_messages.h"

#include <cerrno>

namespace zelvox::common {
namespace {

std::string quoted(const std::filesystem::path& path) {
  return "\"" + path.string() + "\"";
}

std::string readReason(std::error_code ec) {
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
  switch (ec.value()) {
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

std::string writeFailedText(const std::filesystem::path& path, std::error_code cause) {
  return "Não foi possível gravar o arquivo " + quoted(path) + ": " + writeReason(cause) +
         ". Nenhum arquivo existente foi alterado.";
}

}  // namespace zelvox::common
