/*
 * Turns the command line into a SimOptions value, or into an error text in Portuguese for the
 * user. One pass over the arguments compares each with the known options; small lambdas fetch and
 * convert the value that follows, and the helpers above check the compound forms with colons. The
 * first error ends the pass, so a caller has to look at the error before using the options.
 * Options are applied in the order given, which lets a later one replace an earlier one. The help
 * text is kept here too and repeats the defaults in words.
 */
#include "sim_options.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace zelvox::sim {
namespace {

// The model codes accepted by --model and by model= in --account. The error text of --model and
// the help list the same four, so a new code has to be added in three places.
constexpr std::uint8_t kModels[] = {0x08, 0x10, 0x18, 0x1E};

}  // namespace

// Builds the number digit by digit and refuses any character that is neither a digit nor a
// separator, so a sign, a space or an exponent gives nullopt. For "0,25" the comma sets scale to
// 1, the 2 lowers it to 0.1 and adds 0.2, and the 5 lowers it to 0.01 and adds 0.05.
std::optional<double> parseFraction(std::string_view text) {
  // By hand: from_chars for double is not in every library, and stod follows the locale.
  double value = 0;
  // Zero means that no separator has been seen yet; after one, it is the weight of the last
  // decimal digit read.
  double scale = 0;
  bool any = false;
  for (char c : text) {
    if (c == '.' || c == ',') {
      // A second separator: "0.2.5" or "1,000.5" is refused rather than read in part.
      if (scale != 0)
        return std::nullopt;
      scale = 1;
    } else if (c >= '0' && c <= '9') {
      // Asks for at least one digit on either side: ".5" and "1." pass, "." and an empty text do
      // not.
      any = true;
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        scale /= 10;
        value += (c - '0') * scale;
      }
    } else {
      return std::nullopt;
    }
  }
  // No lower limit is needed, because a minus sign was refused above. Exactly 1 is allowed and
  // "1.01" is not.
  if (!any || value > 1.0)
    return std::nullopt;
  return value;
}

namespace {

// Reads the text as hexadecimal, so "18" is 0x18 and "0x1e" is 0x1E. A number that parses but is
// not in the table, such as "11", is refused like a malformed one.
std::optional<std::uint8_t> modelCode(std::string_view text) {
  auto v = parseNumber<unsigned>(text, 16);
  if (!v)
    return std::nullopt;
  for (auto m : kModels)
    if (m == *v)
      return m;
  return std::nullopt;
}

// The parts are views into the text and hold no copy, so they last only as long as the argument
// does. There is one part more than there are separators: "1B2C:E:offline" gives three, "a:" gives
// "a" and an empty part, and an empty text gives one empty part.
std::vector<std::string_view> splitOn(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(sep);
    // With no separator left, at is npos and substr takes the whole rest, which becomes the last
    // part.
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos)
      return parts;
    text.remove_prefix(at + 1);
  }
}

bool sixDigits(std::string_view s) {
  return s.size() == 6 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Writes the result only on success, so a refused letter leaves the earlier setting as it was.
// "auto" is stored as 0, the same value the options start with, and capitals are required: "p" is
// refused.
bool loginLetter(std::string_view s, char& out) {
  if (s == "auto") {
    out = 0;
    return true;
  }
  if (s.size() == 1 && std::string_view("PSCV").find(s[0]) != std::string_view::npos) {
    out = s[0];
    return true;
  }
  return false;
}

// Returns an error text, or an empty string when the whole argument was understood. Fields are
// filled as the parts are read, so after an error the account may be half set and the caller must
// discard it. "1B2C:E:offline:model=18" gives code 1B2C, medium E, online false and model 0x18.
std::string parseAccount(std::string_view text, AccountOption& a) {
  const auto parts = splitOn(text, ':');
  if (parts.size() < 2)
    return "--account espera CONTA:MEIO, por exemplo 1B2C:E";
  if (parts[0].size() != 4 || !std::all_of(parts[0].begin(), parts[0].end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c));
      }))
    return "conta inválida (quatro caracteres): " + std::string(parts[0]);
  a.code = std::string(parts[0]);
  if (parts[1].size() != 1 || std::string_view("EGH").find(parts[1][0]) == std::string_view::npos)
    return "meio inválido (E, G ou H): " + std::string(parts[1]);
  a.medium = parts[1][0];
  // The parts after the medium may come in any order; when a key is repeated, the last value
  // stays.
  for (std::size_t i = 2; i < parts.size(); ++i) {
    const auto p = parts[i];
    const auto eq = p.find('=');
    const auto key = p.substr(0, eq);
    // Without an equals sign the value must be set to empty by hand: npos + 1 wraps round to 0,
    // and substr would return the whole part as its own value.
    const auto value = eq == std::string_view::npos ? std::string_view{} : p.substr(eq + 1);
    if (p == "offline") {
      a.online = false;
    } else if (p == "refuse") {
      a.refuseAttach = true;
    } else if (key == "model" && modelCode(value)) {
      a.model = modelCode(value);
    } else if (key == "firmware" && parseNumber<std::uint8_t>(value, 16)) {
      a.firmware = parseNumber<std::uint8_t>(value, 16);
    } else if (key == "password" && sixDigits(value)) {
      a.password = std::string(value);
    } else if (key == "login" && loginLetter(value, a.loginAnswer)) {
    } else {
      // Reached by an unknown word and also by a known key whose value failed its check, since the
      // value test is part of the same condition. "model" alone and "model=99" both end here.
      return "opção de conta inválida: " + std::string(p);
    }
  }
  return {};
}

// Reads INDEX:ON:OFF and stores a zero-based index for both kinds. Zones are numbered from 1 on
// the command line, so "5:2000:3000" becomes index 4 for a zone but stays 5 for a trouble, with
// 2000 ms on and 3000 ms off.
std::string parseScript(std::string_view text, bool zone, ScriptOption& s) {
  const auto parts = splitOn(text, ':');
  // The count is tested before the parts are indexed; with more or fewer than three, all of these
  // stay empty and the usage text below is returned.
  const auto index = parts.size() == 3 ? parseNumber<int>(parts[0]) : std::nullopt;
  const auto on = parts.size() == 3 ? parseNumber<std::uint32_t>(parts[1]) : std::nullopt;
  const auto off = parts.size() == 3 ? parseNumber<std::uint32_t>(parts[2]) : std::nullopt;
  const bool inRange =
      index && (zone ? (*index >= 1 && *index <= 48) : (*index >= 0 && *index <= 119));
  // A duration of zero is refused, as it would give one of the two states no time at all.
  if (!inRange || !on || !off || *on == 0 || *off == 0)
    return zone ? "--script-zone espera ZONA(1-48):MS_ABERTA:MS_FECHADA"
                : "--script-trouble espera PROBLEMA(0-119):MS_LIGADO:MS_DESLIGADO";
  s = {zone, zone ? *index - 1 : *index, *on, *off};
  return {};
}

}  // namespace

// Stops at the first error. The help and version flags are merely noted and parsing goes on, so
// "--help" followed by an unknown option is still an error.
ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  SimOptions& o = r.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A view into args; whatever is kept beyond this call is copied into a std::string.
    const std::string_view a = args[i];
    // Moves i past the value it returns, so the loop does not read the value as an option. It must
    // be called at most once for an option that takes one value; a second call would swallow the
    // next argument.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= args.size())
        return std::nullopt;
      return std::string_view(args[++i]);
    };
    // Returns a copy of the result, so the options read before the error are still in it.
    auto fail = [&](const std::string& why) {
      r.error = why;
      return r;
    };
    // The target keeps its old value when the number is missing or malformed. The type sets the
    // range: 65535 is taken, 65536 is refused, and 0 passes as the request for a free port.
    auto port = [&](std::optional<std::uint16_t>& into) -> bool {
      auto v = value();
      auto p = v ? parseNumber<std::uint16_t>(*v) : std::nullopt;
      if (!p)
        return false;
      into = *p;
      return true;
    };
    // Stores the number before the caller applies a limit of its own. A value out of that limit is
    // therefore already in the options when the error is returned, which does no harm as long as
    // the caller stops on the error.
    auto u32 = [&](std::uint32_t& into) -> bool {
      auto v = value();
      auto n = v ? parseNumber<std::uint32_t>(*v) : std::nullopt;
      if (!n)
        return false;
      into = *n;
      return true;
    };
    auto fraction = [&](double& into) -> bool {
      auto v = value();
      auto n = v ? parseFraction(*v) : std::nullopt;
      if (!n)
        return false;
      into = *n;
      return true;
    };
    const std::string bad = "valor inválido para " + std::string(a);

    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--listen") {
      auto v = value();
      if (!v || v->empty())
        return fail(bad);
      o.listenAddress = std::string(*v);
    } else if (a == "--tcp") {
      if (!port(o.tcpPort))
        return fail(bad);
    } else if (a == "--no-tcp") {
      // The order matters: a --tcp after this turns the direct route on again.
      o.tcpPort.reset();
    } else if (a == "--receiver") {
      if (!port(o.receiverPort))
        return fail(bad);
    } else if (a == "--receiver-silent") {
      o.receiverSilent = true;
      // The port is filled in only if none is set, so an explicit --receiver wins on either side:
      // "--receiver 9100 --account 1B2C:E" keeps 9100, and in the other order 9010 is set first
      // and then replaced. The --account branch uses the same default, and the two must agree.
      if (!o.receiverPort)
        o.receiverPort = 9010;
    } else if (a == "--account") {
      auto v = value();
      if (!v)
        return fail(bad);
      AccountOption acc;
      if (auto e = parseAccount(*v, acc); !e.empty())
        return fail(e);
      o.accounts.push_back(acc);
      if (!o.receiverPort)
        o.receiverPort = 9010;
    } else if (a == "--control") {
      if (!port(o.controlPort))
        return fail(bad);
    } else if (a == "--modem") {
      o.modem = true;
    } else if (a == "--modem-link") {
      auto v = value();
      if (!v || v->empty())
        return fail(bad);
      o.modemLink = std::string(*v);
      // A link needs a terminal to point to, so --modem need not be given as well.
      o.modem = true;
    } else if (a == "--baud") {
      // The help gives 300 baud as about 30 bytes per second, so the lower limit of 10 is about
      // one byte per second. An explicit 0 is refused too; leaving the option out is how the line
      // runs without pacing.
      if (!u32(o.baud) || o.baud < 10)
        return fail(bad);
    } else if (a == "--dial-delay") {
      if (!u32(o.dialDelayMs))
        return fail(bad);
    } else if (a == "--callback-delay") {
      if (!u32(o.callBackDelayMs))
        return fail(bad);
    } else if (a == "--modem-no-carrier") {
      o.noCarrierOnDial = true;
    } else if (a == "--kvr") {
      auto v = value();
      if (!v || v->empty())
        return fail(bad);
      o.kvrPath = std::string(*v);
    } else if (a == "--model") {
      auto v = value();
      // Assigned before the test, so a missing and an unknown model take the same error path.
      o.model = v ? modelCode(*v) : std::nullopt;
      if (!o.model)
        return fail("modelo inválido (08, 10, 18 ou 1E)");
    } else if (a == "--firmware") {
      auto v = value();
      auto f = v ? parseNumber<std::uint8_t>(*v, 16) : std::nullopt;
      if (!f)
        return fail(bad);
      // Hexadecimal, with or without "0x": "16" is stored as 0x16, which is 22 in decimal.
      o.firmware = *f;
    } else if (a == "--password") {
      auto v = value();
      if (!v || !sixDigits(*v))
        return fail("a senha deve ter seis dígitos");
      o.password = std::string(*v);
    } else if (a == "--login-answer") {
      auto v = value();
      if (!v || !loginLetter(*v, o.loginAnswer))
        return fail(bad);
    } else if (a == "--script-zone" || a == "--script-trouble") {
      auto v = value();
      if (!v)
        return fail(bad);
      ScriptOption s;
      // The option name selects the range and the numbering that parseScript applies.
      if (auto e = parseScript(*v, a == "--script-zone", s); !e.empty())
        return fail(e);
      o.scripts.push_back(s);
    } else if (a == "--mains-failure") {
      o.mainsFailure = true;
    } else if (a == "--sample-events") {
      // Both ends are allowed: 0 leaves the history empty and 256 is the largest count.
      if (!u32(o.sampleEvents) || o.sampleEvents > 256)
        return fail("--sample-events espera de 0 a 256");
    } else if (a == "--voltage") {
      auto v = value();
      // A missing value gives an empty list, which then fails the same two-part test as "840" or
      // "840:820:1". The numbers are stored in the order supply, battery, without conversion to
      // volts.
      const auto parts = v ? splitOn(*v, ':') : std::vector<std::string_view>{};
      const auto supply = parts.size() == 2 ? parseNumber<std::uint16_t>(parts[0]) : std::nullopt;
      const auto battery = parts.size() == 2 ? parseNumber<std::uint16_t>(parts[1]) : std::nullopt;
      if (!supply || !battery)
        return fail("--voltage espera FONTE:BATERIA (leituras brutas)");
      o.voltages = {*supply, *battery};
    } else if (a == "--close-after") {
      // The count names the request on which the fault happens, starting from the first, so 0 has
      // no meaning. The same holds for --nocarrier-after.
      if (!u32(o.faults.closeAfter) || o.faults.closeAfter == 0)
        return fail(bad);
    } else if (a == "--nocarrier-after") {
      if (!u32(o.faults.noCarrierAfter) || o.faults.noCarrierAfter == 0)
        return fail(bad);
    } else if (a == "--drop") {
      if (!fraction(o.faults.dropRate))
        return fail(bad);
    } else if (a == "--corrupt") {
      if (!fraction(o.faults.corruptRate))
        return fail(bad);
    } else if (a == "--delay") {
      if (!u32(o.faults.delayMs))
        return fail(bad);
    } else if (a == "--duplicate") {
      if (!fraction(o.faults.duplicateRate))
        return fail(bad);
    } else if (a == "--duplicate-ms") {
      if (!u32(o.faults.duplicateMs))
        return fail(bad);
    } else if (a == "--late") {
      if (!fraction(o.faults.lateRate))
        return fail(bad);
    } else if (a == "--late-ms") {
      if (!u32(o.faults.lateMs))
        return fail(bad);
    } else if (a == "--stray") {
      // The number is the average gap between stray frames, so 0 would ask for no gap at all.
      if (!u32(o.faults.strayMs) || o.faults.strayMs == 0)
        return fail(bad);
    } else if (a == "--split") {
      o.faults.split = true;
    } else if (a == "--merge") {
      o.faults.merge = true;
    } else if (a == "--flood") {
      if (!u32(o.faults.floodCount))
        return fail(bad);
    } else if (a == "--silent") {
      o.faults.silent = true;
    } else if (a == "--seed") {
      if (!u32(o.seed))
        return fail(bad);
      // Recorded apart from the number, because "--seed 1" equals the default and could not be
      // told from a missing option.
      o.seedGiven = true;
    } else if (a == "--once") {
      o.once = true;
    } else if (a == "--idle-exit") {
      if (!u32(o.idleExitMs))
        return fail(bad);
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (!a.starts_with("-") && o.kvrPath.empty()) {
      // One bare word is taken as the file, and only while no path is set. A second bare word, or
      // one after --kvr, falls through to the unknown-option error.
      o.kvrPath = std::string(a);
    } else {
      return fail("opção desconhecida: " + std::string(a));
    }
  }
  return r;
}

// The raw string ends at the first closing parenthesis followed directly by a double quote, so
// that pair must not appear in the text. Defaults quoted here are set elsewhere, in SimOptions and
// in parseOptions, and have to be changed together with them.
std::string helpText() {
  return R"(Uso: zelvox-panel-sim [opções] [ARQUIVO.KVR]

Simula centrais de alarme, o programa receptor IP e um modem telefônico, para treino e
para testes do Zelvox. Escuta só em 127.0.0.1, a não ser que --listen diga outro endereço.
Ao iniciar, escreve na saída padrão uma linha por serviço ("tcp ENDEREÇO:PORTA",
"receiver ENDEREÇO:PORTA", "control ENDEREÇO:PORTA", "modem /dev/pts/N") e depois "ready".
O registro de cada pedido e resposta vai para a saída de erro.

Rotas:
  --listen ENDEREÇO        endereço onde escutar (padrão 127.0.0.1)
  --tcp PORTA              central na rota direta, pacotes em quadros de dados (padrão 9009;
                           0 escolhe uma porta livre)
  --no-tcp                 sem rota direta
  --receiver PORTA         programa receptor (padrão 9010 quando há --account)
  --account CONTA:MEIO[:OPÇÃO...]
                           uma central no receptor, MEIO E, G ou H; OPÇÃO: offline (conta
                           não conectada), refuse (recusa a ligação 0xE4), model=18,
                           firmware=16, password=123456, login=P|S|C|V
  --receiver-silent        o receptor não responde a nenhum quadro de controle
  --modem                  cria um pseudo-terminal e responde nele como um modem
  --modem-link CAMINHO     também cria um link simbólico com este nome para o terminal
  --baud 300               cadência real da linha (cerca de 30 bytes por segundo)
  --dial-delay MS          tempo até o CONNECT após a discagem (padrão 2000)
  --callback-delay MS      após a resposta "C": tempo até o painel ligar de volta (padrão 15000)
  --modem-no-carrier       responde à discagem com NO CARRIER

Central (a da rota direta e do modem):
  ARQUIVO.KVR, --kvr ARQ   memória inicial de um arquivo de configuração (padrão: a imagem de
                           fábrica)
  --model 08|10|18|1E      código do modelo (padrão: o do arquivo, ou 10)
  --firmware HEX           versão do firmware (padrão 16)
  --password SEIS_DÍGITOS  senha de acesso remoto gravada na memória (padrão 502413)
  --login-answer P|S|C|V|auto
                           força a resposta ao login com a senha certa (auto: P ou S)
  --script-zone Z:ABERTA:FECHADA
                           a zona Z (1-48) abre por ABERTA ms e fecha por FECHADA ms, sem fim
  --script-trouble N:LIGADO:DESLIGADO
                           o problema N (0-119) vem e vai do mesmo modo
  --mains-failure          começa com falta de rede elétrica
  --sample-events N        começa com N eventos de exemplo no registro (até 256)
  --voltage FONTE:BATERIA  leituras brutas das tensões (padrão 840:820; 840 = 13,79 V num KVR 510)

Falhas da central principal (as das contas, pela interface de controle após select CONTA):
  --drop FRAÇÃO            descarta esta fração das respostas (0 a 1)
  --corrupt FRAÇÃO         envia esta fração das respostas com a soma de verificação errada
  --delay MS               atrasa cada resposta (além do tempo limite do programa: 5000)
  --duplicate FRAÇÃO       envia esta fração das respostas duas vezes: um terço das cópias
                           logo atrás da resposta, as outras após 1 ms a --duplicate-ms
  --duplicate-ms MS        maior atraso de uma cópia (padrão 8000, além do tempo limite)
  --late FRAÇÃO            segura esta fração das respostas de --late-ms a duas vezes
                           --late-ms, além do tempo limite: chegam durante o pedido seguinte
                           ou depois dele
  --late-ms MS             menor atraso de uma resposta atrasada (padrão 5000)
  --stray MS               quadros válidos não pedidos em momentos ao acaso, um a cada MS em
                           média (a resposta a um ping ou a cópia de uma resposta recente)
  --split                  cada resposta sai em duas escritas
  --merge                  cada resposta sai junto com uma cópia, numa escrita só
  --flood N                após a próxima resposta, N quadros não pedidos
  --silent                 não responde nada
  --close-after N          fecha a conexão (no modem: desliga) no N-ésimo pedido
  --nocarrier-after N      no modem: responde ao N-ésimo pedido com NO CARRIER
  --seed N                 semente das falhas aleatórias (padrão: tirada do relógio e
                           mostrada ao iniciar, "seed N", para repetir a execução)

Testes:
  --control PORTA          interface de controle em linhas de texto (0: porta livre); só em
                           127.0.0.1, qualquer que seja o --listen
  --once                   termina quando a primeira conexão ou chamada acaba
  --idle-exit MS           termina após MS sem tráfego
  --quiet                  sem registro de pedidos e respostas
  -h, --help               esta ajuda
  --version                a versão do programa

Comandos da interface de controle (um por linha; resposta "ok ..." ou "erro: ..."):
  select main|CONTA        a central que os comandos seguintes afetam (padrão main)
  zone N open|close        abre ou fecha a zona N (1-48)
  trouble N on|off         liga ou desliga o problema N (0-119)
  mains fail|ok            falta ou volta da rede elétrica
  voltage FONTE BATERIA    leituras brutas das tensões
  login P|S|C|V|auto       resposta forçada ao login
  fault drop|corrupt FRAÇÃO, fault delay MS, fault dropnext|corruptnext N, fault splitms MS,
  fault split|merge|silent on|off, fault flood N, fault close, fault nocarrier,
  fault duplicate|late FRAÇÃO, fault duplicatems|latems MS, fault stray MS (0: nenhum),
  fault closeafter|nocarrierafter N, fault clear
  account CONTA online|offline|refuse|accept
  receiver silent on|off   o receptor deixa de responder (ou volta a responder)
  hangup                   o modem desliga a linha (NO CARRIER)
  ring                     uma chamada chega ao modem (RING, CONNECT)
  dial nocarrier on|off    a discagem é respondida com NO CARRIER
  status                   estado da central numa linha
  peek ENDEREÇO [N]        N bytes da memória (padrão 1) em hexadecimal
  poke ENDEREÇO BYTE...    grava bytes (hexadecimal) na memória, como uma programação pelo teclado
  quit                     termina o simulador
)";
}

}  // namespace zelvox::sim
