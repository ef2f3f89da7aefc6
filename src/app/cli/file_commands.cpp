/*
 * Carries out the commands that need files and no panel. Each one loads its input, stops with
 * FileError and the loader's message on the error stream if that fails, and otherwise writes its
 * result to the output stream or to a new file. Configurations are decoded into fields and handed
 * to the report writers, while event texts are converted from CP1252 to UTF-8 on the way out. A
 * new configuration is built in memory by the same steps as in the window, then saved.
 */
#include "app/cli/file_commands.h"

#include <filesystem>
#include <string>

#include "image/decoded_fields.h"
#include "app/cli/field_report.h"
#include "events/event_code_file.h"
#include "events/event_code_table.h"
#include "events/event_file.h"
#include "events/event_rows.h"
#include "image/default_image.h"
#include "image/editor_sync.h"
#include "image/kvr_file.h"
#include "messages/cp1252.h"
#include "messages/message_area.h"

namespace zelvox::cli {
namespace {

std::filesystem::path pathOf(const std::string& arg) {
  return std::filesystem::path(arg);
}

bool loadConfiguration(const std::string& file, image::ConfigImage& image, Console& c) {
  const image::KvrResult r = image::loadKvr(pathOf(file), image);
  if (!r.ok()) {
    c.err << r.message << '\n';
    return false;
  }
  return true;
}

ExitCode runNew(const CommandLine& line, const image::FactoryCodes& codes, Console& c) {
  // Without a model on the command line, index 0 is used.
  const image::ConfigImage image = newConfiguration(line.model.value_or(0), codes);
  const image::KvrResult r = image::saveKvr(pathOf(line.args[0]), image);
  if (!r.ok()) {
    c.err << r.message << '\n';
    return ExitCode::FileError;
  }
  return ExitCode::Ok;
}

ExitCode runShow(const CommandLine& line, Console& c) {
  image::ConfigImage image;
  if (!loadConfiguration(line.args[0], image, c))
    return ExitCode::FileError;
  const auto fields = decodeConfiguration(image);
  if (line.json)
    writeFieldsJson(c.out, fields);
  else
    writeFieldsText(c.out, fields);
  return ExitCode::Ok;
}

ExitCode runEvents(const CommandLine& line, Console& c) {
  events::EventBuffer buffer;
  const events::FileResult r = events::loadEvm(pathOf(line.args[0]), buffer);
  if (!r.ok()) {
    c.err << r.message << '\n';
    return ExitCode::FileError;
  }
  // A file carries no firmware byte: decode as the window does offline.
  const auto rows = events::ShowEvents(buffer, image::PanelSession{}.PanelFirmware);
  // Headers and rows share this writer, so both get the same separator and conversion. Text is
  // converted to UTF-8 before quoting; the tab-separated form writes the cells unquoted.
  auto writeRow = [&](const std::array<std::string, 6>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const std::string text = messages::utf8FromCp1252(cells[i]);
      if (i > 0)
        c.out << (line.csv ? ',' : '\t');
      c.out << (line.csv ? csvField(text) : text);
    }
    c.out << '\n';
  };
  writeRow(events::eventsGridHeaders());
  for (const events::EventRow& row : rows)
    writeRow(row.cells);
  return ExitCode::Ok;
}

ExitCode runCodes(const CommandLine& line, Console& c) {
  image::ConfigImage image;
  events::CefStaging staging;
  const events::FileResult r = events::loadCef(pathOf(line.args[0]), image, staging);
  if (!r.ok()) {
    c.err << r.message << '\n';
    return ExitCode::FileError;
  }
  c.out << "Evento\tCódigo\n";
  // Event rows count from 1, and the last one is kEventCodeCount itself, hence the <= test.
  for (std::size_t row = 1; row <= events::kEventCodeCount; ++row) {
    c.out << messages::utf8FromCp1252(events::EvInternos(row)) << '\t'
          << events::eventCodeText(events::eventCode(image, row)) << '\n';
  }
  return ExitCode::Ok;
}

ExitCode runDiff(const CommandLine& line, Console& c) {
  image::ConfigImage a;
  image::ConfigImage b;
  // The second file is not loaded when the first one fails, so one message at most is printed.
  if (!loadConfiguration(line.args[0], a, c) || !loadConfiguration(line.args[1], b, c))
    return ExitCode::FileError;
  const auto lines = diffFields(decodeConfiguration(a), decodeConfiguration(b));
  for (const std::string& l : lines)
    c.out << l << '\n';
  // Differences give a code other than Ok, as diff tools do, so a script can tell them from equal
  // files without reading the output; an unreadable file gives FileError instead.
  return lines.empty() ? ExitCode::Ok : ExitCode::PanelFailed;
}

}  // namespace

image::ConfigImage newConfiguration(int model, const image::FactoryCodes& codes) {
  image::DefaultConfiguration d = image::makeDefaultConfiguration(codes);
  const image::PanelSession offline;
  // The defaults already have a model selected; asking for that one leaves them as they are. For
  // another, the selection must come first, because the profile is applied from the state.
  if (model != image::selectedModel(d.state)) {
    // Picking the model in the window runs the model profile.
    image::selectModel(d.state, model);
    image::ApplyModelProfile(d.image, d.state);
  }
  // Saving: editors to image, then the name grids to the message area.
  image::UpdateEEPROM(d.state, d.image, offline);
  messages::UpdateMessages(d.state.names, d.image);
  return d.image;
}

std::string csvField(std::string_view text) {
  // The empty check guards front() and back(), which are undefined on an empty view; an empty
  // field is therefore written as nothing, without quotes. As an example, a,"b" holds a comma and
  // quotes and becomes "a,""b""".
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote)
    return std::string(text);
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"')
      out += '"';
    out += ch;
  }
  return out + "\"";
}

// The console is passed by value but holds references, so the commands still write to the caller's
// streams.
ExitCode runFileCommand(const CommandLine& line, const image::FactoryCodes& codes,
                        Console console) {
  switch (line.command) {
    case Command::New:
      return runNew(line, codes, console);
    case Command::Show:
      return runShow(line, console);
    case Command::Events:
      return runEvents(line, console);
    case Command::Codes:
      return runCodes(line, console);
    case Command::Diff:
      return runDiff(line, console);
    default:
      console.err << "not a file command\n";
      return ExitCode::Usage;
  }
}

}  // namespace zelvox::cli
