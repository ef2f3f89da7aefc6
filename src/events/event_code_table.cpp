/*
 * Names the internal events and reads, writes and resets their report codes in the image. One
 * table of runs gives both the names and the factory codes: a row number is turned into a run and
 * a position within it by adding up the counts. The image functions need no table for a single
 * code, since a row maps straight to an offset. The last functions convert a code to and from the
 * text of the code editor.
 */
#include "events/event_code_table.h"

#include <cstdio>

#include "common/hex_digits.h"
#include "messages/cp1252.h"

namespace zelvox::events {
namespace {

// The internal events in table order. A run of count > 1 names its events
// "<name> 01" ... "<name> nn"; a run of 1 is a single event named as written.
struct EventRun {
  std::string_view name;  // UTF-8 here, Windows-1252 where it is used
  std::uint8_t count;
  std::uint8_t defaultCode;
};

// The order is the row numbering: the first two runs take rows 1-32 and 33-64. Moving or resizing
// a run shifts the names and defaults of the rows after it, while the codes in existing images and
// files stay where they are.
constexpr EventRun kEventRuns[] = {
    {"Desativação pelo usuário", 32, 0x00},
    {"Ativação pelo usuário", 32, 0x00},
    {"Disparo zona", 18, 0x02},
    {"Restauração zona", 18, 0x02},
    {"Abertura Tamper/Curto zona", 8, 0x08},
    {"Fechamento Tamper/Curto zona", 8, 0x08},
    {"Abertura Problema/tamper teclado", 4, 0x10},
    {"Abertura Problema receptor", 4, 0x10},
    {"Abertura Problema cerca-elétrica", 1, 0x10},
    {"Fechamento Problema/tamper teclado", 4, 0x10},
    {"Fechamento Problema receptor", 4, 0x10},
    {"Fechamento Problema cerca-elétrica", 1, 0x10},
    {"Bypass zona", 18, 0x0B},
    {"Perda de AC", 1, 0x0D},
    {"Bateria baixa ou em curto", 1, 0x0E},
    {"Bateria ausente ou invertida", 1, 0x0E},
    {"Sobrecorrente na saída auxiliar", 1, 0x10},
    {"Problema na sirene", 1, 0x11},
    {"Falha na linha telefônica", 1, 0x12},
    {"Bateria baixa de sensores sem fio", 1, 0x10},
    {"Ativação remota", 1, 0x00},
    {"Alimentação AC recuperada", 1, 0x0D},
    {"Bateria baixa ou em curto cessado", 1, 0x0E},
    {"Bateria ausente ou invertida cessado", 1, 0x0E},
    {"Sobrecorrente na saída auxiliar cessado", 1, 0x10},
    {"Problema na sirene  cessado", 1, 0x11},  // two spaces, as the panel's list has it
    {"Linha telefônica recuperada", 1, 0x12},
    {"Bateria baixa de sensores sem fio cessado", 1, 0x10},
    {"Desativação remota", 1, 0x00},
    {"Auto-ativação", 1, 0x00},
    {"Ativação rápida", 1, 0x00},
    {"Emergência médica", 1, 0x17},
    {"Alarme de incêndio", 1, 0x18},
    {"Pânico sob coação", 1, 0x19},
    {"Pânico silencioso", 1, 0x1B},
    {"Pânico audível", 1, 0x1B},
    {"Reset do sistema", 1, 0x1C},
    {"Alteração da programação", 1, 0x1D},
    {"Falha ao comunicar evento", 1, 0x1E},
    {"Senha incorreta", 1, 0x1F},
    {"Download com sucesso", 1, 0x20},
    {"Falha no download", 1, 0x21},
    {"Teste manual", 1, 0x23},
    {"Teste periódico", 1, 0x23},
    {"Solicitação de manutenção", 1, 0x24},
    {"Reset do log de eventos", 1, 0x25},
    {"Sobreposição do log de eventos", 1, 0x26},
    {"Reset de data e hora", 1, 0x27},
};

constexpr std::size_t totalEvents() {
  std::size_t n = 0;
  for (const EventRun& r : kEventRuns)
    n += r.count;
  return n;
}
// Catches a changed total at build time. It does not notice runs that are swapped, or counts that
// change but still add up to 187.
static_assert(totalEvents() == kEventCodeCount);

// The run holding event row (1-187) and the event's number within it (1-based).
struct RunPosition {
  const EventRun* run = nullptr;
  std::size_t number = 0;
};

// Walks the runs with first as the row where the current one starts. For row 66 it passes the
// starts 1 and 33, stops at 65 because 66 < 65 + 18, and returns "Disparo zona" with number 2.
RunPosition locate(std::size_t row) {
  if (row < 1 || row > kEventCodeCount)
    return {};
  std::size_t first = 1;
  for (const EventRun& r : kEventRuns) {
    if (row < first + r.count)
      return {&r, row - first + 1};
    first += r.count;
  }
  // Not reached while the counts add up to kEventCodeCount, as the range test has already passed.
  return {};
}

}  // namespace

std::string EvInternos(std::size_t row) {
  const RunPosition p = locate(row);
  if (p.run == nullptr)
    return {};
  std::string name = messages::cp1252FromUtf8(p.run->name);
  if (p.run->count > 1) {
    // Room for the space, the 20 digits of the largest 64-bit number and the final null.
    char number[24];
    std::snprintf(number, sizeof number, " %02zu", p.number);
    name += number;
  }
  return name;
}

std::uint8_t defaultEventCode(std::size_t row) {
  const RunPosition p = locate(row);
  return p.run == nullptr ? std::uint8_t{0} : p.run->defaultCode;
}

// The offset runs on from one run to the next, so the codes land in row order without a search for
// each row: the third run starts at 0x1700 + 64 = 0x1740. A short image ends the writing early.
void writeDefaultEventCodes(std::span<std::uint8_t> image) {
  std::size_t offset = kEventCodeOffset;
  for (const EventRun& r : kEventRuns) {
    for (std::size_t i = 0; i < r.count && offset < image.size(); ++i)
      image[offset++] = r.defaultCode;
  }
}

std::uint8_t eventCode(std::span<const std::uint8_t> image, std::size_t row) {
  // Row 187 gives 0x17BA. Row 0 gives 0x16FF, which belongs to other data, so the offset must not
  // be used before the row test below.
  const std::size_t offset = kEventCodeOffset + row - 1;
  if (row < 1 || row > kEventCodeCount || offset >= image.size())
    return 0;
  return image[offset];
}

void setEventCode(std::span<std::uint8_t> image, std::size_t row, std::uint8_t code) {
  const std::size_t offset = kEventCodeOffset + row - 1;
  if (row < 1 || row > kEventCodeCount || offset >= image.size())
    return;
  image[offset] = code;
}

std::string eventCodeText(std::uint8_t code) {
  return common::hexPair(code);
}

bool isEventCodeChar(char c) {
  return common::hexDigitValue(c).has_value();
}

// The limit of two digits keeps the value within 255, so the final cast loses nothing. "1e" gives
// 1 * 16 + 14 = 30, which is 0x1E.
std::optional<std::uint8_t> parseEventCodeText(std::string_view text) {
  if (text.empty() || text.size() > 2)
    return std::nullopt;
  int value = 0;
  for (const char c : text) {
    const auto digit = common::hexDigitValue(c);
    if (!digit)
      return std::nullopt;
    value = value * 16 + *digit;
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace zelvox::events
