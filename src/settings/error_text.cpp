/*
 * Turns an error code into text for the user by a linear search of a small table of errno values,
 * with the library's own message when no entry matches.
 */
#include "settings/error_text.h"

#include <array>
#include <cerrno>

namespace zelvox::settings::detail {
namespace {

struct ErrnoText {
  int code;
  const char* text;
};

constexpr std::array<ErrnoText, 10> kTexts{{
    {EACCES, "permissão negada"},
    {EPERM, "operação não permitida"},
    {ENOENT, "arquivo ou pasta inexistente"},
    {ENOTDIR, "o caminho não é uma pasta"},
    {EISDIR, "o caminho é uma pasta"},
    {ENOSPC, "não há espaço livre no disco"},
    {EDQUOT, "a cota de disco foi excedida"},
    {EROFS, "o sistema de arquivos é somente leitura"},
    {EIO, "erro de entrada e saída"},
    {ENAMETOOLONG, "nome de arquivo longo demais"},
}};

}  // namespace

QString systemErrorText(std::error_code error) {
  // The table holds errno numbers, so only the two categories that carry them are looked up. The
  // same number in another category means something else and goes straight to the library's
  // message.
  if (error.category() == std::generic_category() || error.category() == std::system_category()) {
    for (const auto& entry : kTexts) {
      if (entry.code == error.value())
        return QString::fromUtf8(entry.text);
    }
  }
  return QString::fromLocal8Bit(error.message().c_str());
}

}  // namespace zelvox::settings::detail
