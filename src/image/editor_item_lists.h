/*
 * Gives the configuration editors the captions of their fixed choices as compile-time arrays. An
 * item's position carries its meaning: inserting, removing or swapping entries makes stored
 * configurations read differently, while rewording a caption changes only the text shown. The two
 * event lists run parallel to CLBEventosHabOpen and CLBEventosHabClose in EditorState, hence their
 * 40 and 25 entries, N/A ones included. A surplus entry fails to compile, but a missing one leaves
 * an empty caption at the end.
 */
#pragma once

#include <array>
#include <string_view>

namespace zelvox::image {

// Fixed item lists of the configuration editors, in index order (the index is
// what the image stores). UTF-8.

inline constexpr std::array<std::string_view, 8> kSensorWiringItems{
    "Zonas simples, sem resistor de final de linha (RFL)",
    "Zonas simples, sem RFL e detecção de tamper",
    "Zonas simples, com RFL e detecção de sabotagem da fiação",
    "Zonas simples, com RFL, detecção de tamper e de sabotagem de fiação",
    "Zonas duplas, sem RFL",
    "Zonas duplas, sem RFL e detecção de tamper",
    "Zonas duplas, com RFL, detecção de tamper e de sabotagem de fiação",
    "Duplicação em paralelo com detecção de curto-circuito",
};

// Indexes 0 to 2 are the range of both RadioGroup2 and RadioGroup3, so the two monitoring
// protocols are picked from this one list and may differ.
inline constexpr std::array<std::string_view, 3> kProtocolItems{
    "Contact ID", "Contact ID Programável", "Ademco Express"};

// Indexes 0 to 12 are the values of RadioGroupPGM1 and RadioGroupPGM2: 8 selects "Disparo ou
// pânico", 11 the opening of zone 01.
inline constexpr std::array<std::string_view, 13> kPgmEventItems{
    "Somente por telefone",        "Acionamento de senha",
    "Ativação do sistema",         "Desativação do sistema",
    "Reportagem de eventos",       "Falha na reportagem de eventos",
    "Corte da linha telefônica",   "Corte ou curto-circuito na sirene",
    "Disparo ou pânico",           "Disparo ou pânico silenciosos",
    "Disparo de zona de incêndio", "Abertura da zona 01",
    "Dispositivo sem fio",
};

// Positions 1 to 8 equal the pulse length in seconds, so index 3 is a 3-second pulse. The ends are
// the exceptions: 0 switches on and off, 9 follows the siren time. Another pulse length placed
// before the last item would shift index 9.
inline constexpr std::array<std::string_view, 10> kPgmModeItems{
    "Liga / Desliga",   "Pulso 1 segundo",      "Pulso 2 segundos", "Pulso 3 segundos",
    "Pulso 4 segundos", "Pulso 5 segundos",     "Pulso 6 segundos", "Pulso 7 segundos",
    "Pulso 8 segundos", "Pelo tempo de sirene",
};

// Values 0 and 1 use a single link; 2 and 3 use both, the first-named one first. The editor starts
// at 2, Ethernet before GPRS.
inline constexpr std::array<std::string_view, 4> kLinkPriorityItems{
    "Somente Ethernet", "Somente GPRS", "Ethernet depois GPRS", "GPRS depois Ethernet"};

// Opening events that can be reported; the "N/A" entries have no event behind
// them (some end with a tab, as the panel's list does).
inline constexpr std::array<std::string_view, 40> kOpeningEventItems{
    "(1 401) - Desativação pelo usuário",
    "N/A\t",
    "N/A",
    "(1 133) - Disparo de zona 24h",
    "(1 146) - Disparo silencioso",
    "(1 131) - Disparo perimetral",
    "(1 371) - Corte da fiação dos sensores",
    "(1 372) - Curto-circuito na fiação dos sensores",
    "(1 383) - Tamper do sensor",
    "(1 333) - Problema em teclado ou receptor",
    "(1 145) - Tamper do teclado",
    "(1 570) - Anulação temporária de zona",
    "(1 573) - Anulação por disparo",
    "(1 301) - Falha na rede elétrica",
    "(1 302) - Bateria principal baixa ou em curto-circuito",
    "(1 311) - Bateria principal ausente ou invertida",
    "(1 300) - Sobrecarga na saída auxiliar",
    "(1 321) - Corte ou curto-circuito na sirene",
    "(1 351) - Falha na linha telefônica",
    "(1 384) - Bateria baixa de sensor sem fio",
    "(1 407) - Desativação via computador ou telefone",
    "N/A\t",
    "N/A\t",
    "(1 100) - Emergência Médica",
    "(1 110) - Disparo ou pânico de incêndio",
    "(1 121) - Senha de coação",
    "(1 122) - Pânico silencioso",
    "(1 120) - Pânico audível ou silencioso",
    "(1 305) - Reset pelo modo de programação",
    "(1 306) - Alteração da programação do painel",
    "(1 354) - Falha ao comunicar evento",
    "(1 461) - Senha incorreta",
    "(1 410) - Acesso remoto pelo software de download/upload",
    "(1 413) - Falha no download",
    "(1 601) - Teste manual",
    "(1 602) - Teste periódico",
    "(1 616) - Solicitação de manutenção",
    "(1 621) - Reset do buffer de eventos",
    "(1 624) - Log de eventos cheio",
    "(1 625) - Data e hora foram reiniciadas",
};

// The opening event that is always reported: its box cannot be cleared.
inline constexpr int kAlwaysReportedOpeningEvent = 2;

// Many restorals share the index of their opening event: 13 is (3 301) here and (1 301) there.
// Opening events 11 and 12 have no restoral, so N/A fills those places and the later pairs stay
// aligned. The match is not total, as index 21 is (3 403) here but N/A there, so one list's index
// must not be used to look up the other.
inline constexpr std::array<std::string_view, 25> kClosingEventItems{
    "(3 401) - Ativação pelo usuário",
    "(3 456) - Ativação parcial",
    "(3 130) - Restauração disparo de zona",
    "(3 133) - Restauração disparo de zona 24h",
    "(3 146) - Restauração disparo silencioso",
    "(3 131) - Restauração disparo perimetral",
    "(3 371) - Restauração corte da fiação dos sensores",
    "(3 372) - Restauração curto-circuito na fiação dos sensores",
    "(3 383) - Restauração tamper do sensor",
    "(3 333) - Restauração problema em teclado ou receptor",
    "(3 145) - Restauração tamper do teclado",
    "N/A",
    "N/A\t",
    "(3 301) - Restauração falha na rede elétrica",
    "(3 302) - Restauração bateria principal baixa ou em curto-circuito",
    "(3 311) - Restauração bateria principal ausente ou invertida",
    "(3 300) - Restauração sobrecarga na saída auxiliar",
    "(3 321) - Restauração corte ou curto-circuito na sirene",
    "(3 351) - Restauração linha telefônica",
    "(3 384) - Restauração bateria baixa de sensor sem fio",
    "(3 407) - Ativação via computador ou telefone",
    "(3 403) - Auto-ativação",
    "(3 408) - Ativação por uma tecla",
    "N/A\t",
    "(3 110) - Restauração de incêndio",
};

}  // namespace zelvox::image
