#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zelvox::common {

// The user's texts (UTF-8) for a file that could not be read or written, naming
// the file and, from the system error, why. Every file format of the program
// reports its failures with them.

// "Não foi possível abrir o arquivo "<path>": <reason>."
std::string openFailedText(const std::filesystem::path& path, std::error_code cause);

// A file shorter than its format; kind names the format ("de eventos", ...).
std::string tooShortText(const std::filesystem::path& path, std::string_view kind, std::size_t got,
                         std::size_t needed);

// "Não foi possível gravar o arquivo "<path>": <reason>. Nenhum arquivo existente foi alterado."
std::string writeFailedText(const std::filesystem::path& path, std::error_code cause);

}  // namespace zelvox::common
