/*
 * Turns one line of control text into a change or a query of the simulated world. execute() splits
 * the line into words, picks the command by its name and word count, and checks the arguments
 * before it changes anything, so a refused command leaves the state as it was. Panel and fault
 * commands act on the panel this interpreter has selected, whereas account, receiver and modem
 * commands act on the world that its interpreters share. Answers go back as text, with status()
 * building the longest one.
 */
#include "control_interpreter.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

#include "packet_text.h"

namespace zelvox::sim {
namespace {

// Splits at runs of whitespace, so no word is empty and a blank line gives an empty list.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;)
    w.push_back(s);
  return w;
}

// The type of out selects how the text is parsed. On failure out keeps its old value, which lets
// callers preset a default.
template <typename T>
bool toNumber(const std::string& s, T& out) {
  const auto v = parseNumber<T>(s);
  if (v)
    out = *v;
  return v.has_value();
}

bool toFraction(const std::string& s, double& out) {
  const auto v = parseFraction(s);
  if (v)
    out = *v;
  return v.has_value();
}

// The three words for each state are interchangeable, so "zone 5 fail" opens zone 5 just as "zone
// 5 open" does. For mains, true means failed. Case matters.
bool onOff(const std::string& s, bool& out) {
  if (s == "on" || s == "open" || s == "fail") {
    out = true;
    return true;
  }
  if (s == "off" || s == "close" || s == "ok") {
    out = false;
    return true;
  }
  return false;
}

// Also the answer to a known command with the wrong number of words, such as "zone 5", because
// that matches no branch.
const char* kUsage = "erro: comando desconhecido (veja --help)";

}  // namespace

std::string ControlInterpreter::status() const {
  const PanelCore& p = *panel_;
  std::string open;
  // Zones count from 0 in the panel and from 1 in the text: indexes 0 and 4 give "open=1,5". With
  // none open the field shows "-".
  for (int z = 0; z < PanelCore::kZones; ++z)
    if (p.zoneOpen(z))
      open += (open.empty() ? "" : ",") + std::to_string(z + 1);
  std::string out = "ok";
  out += " armed=" + std::string(p.partitionArmed(0) ? "A" : "") + (p.partitionArmed(1) ? "B" : "");
  out += " open=" + (open.empty() ? std::string("-") : open);
  out += " siren=" + std::string(p.siren() ? "1" : "0");
  out += " pgm1=" + std::string(p.pgm(1) ? "1" : "0");
  out += " pgm2=" + std::string(p.pgm(2) ? "1" : "0");
  // The mains state is read as trouble number 0.
  out += " mains=" + std::string(p.trouble(0) ? "fail" : "ok");
  out += " loggedin=" + std::string(p.loggedIn() ? "1" : "0");
  out += " nextslot=" + std::to_string(p.memory()[PanelCore::kNextSlotAddress]);
  out += " requests=" + std::to_string(p.stats().requests);
  out += " replies=" + std::to_string(p.stats().replies);
  if (world_.modem) {
    static constexpr const char* kStates[] = {"command", "dialing", "online", "ringing"};
    // The state's numeric value is the index, so the names must stay in the order of
    // ModemCore::State, and a state added there needs a name here.
    out += " modem=" + std::string(kStates[static_cast<int>(world_.modem->state())]);
  }
  return out;
}

std::string ControlInterpreter::execute(const std::string& line) {
  const auto w = words(line);
  if (w.empty())
    return "erro: comando vazio";
  const std::string& cmd = w[0];
  // Bound before the command is known, so a select takes effect from the next line on.
  PanelCore& p = *panel_;
  FaultPlan& f = p.faults();

  if (cmd == "quit" && w.size() == 1) {
    // Only sets a flag; whoever owns the interpreter has to ask quitRequested() and stop.
    quit_ = true;
    return "ok";
  }
  if (cmd == "status" && w.size() == 1)
    return status();
  if (cmd == "select" && w.size() == 2) {
    PanelCore* next = world_.panel(w[1]);
    if (!next)
      return "erro: conta desconhecida " + w[1];
    panel_ = next;
    return "ok";
  }
  if ((cmd == "zone" || cmd == "trouble") && w.size() == 3) {
    int n = 0;
    bool on = false;
    // Zones are typed from 1 but troubles from 0, hence the two ranges and the n - 1 below: "zone
    // 48 open" reaches index 47, "trouble 0 on" reaches number 0.
    const int lo = cmd == "zone" ? 1 : 0;
    const int hi = cmd == "zone" ? PanelCore::kZones : PanelCore::kTroubles - 1;
    if (!toNumber(w[1], n) || n < lo || n > hi || !onOff(w[2], on))
      return "erro: " + cmd + (cmd == "zone" ? " N(1-48) open|close" : " N(0-119) on|off");
    if (cmd == "zone")
      p.setZoneOpen(n - 1, on);
    else
      p.setTrouble(n, on);
    return "ok";
  }
  if (cmd == "mains" && w.size() == 2) {
    bool failed = false;
    if (!onOff(w[1], failed))
      return "erro: mains fail|ok";
    p.setMainsFailure(failed);
    return "ok";
  }
  if (cmd == "voltage" && w.size() == 3) {
    std::uint16_t supply = 0;
    std::uint16_t battery = 0;
    if (!toNumber(w[1], supply) || !toNumber(w[2], battery))
      return "erro: voltage FONTE BATERIA";
    p.setVoltages(supply, battery);
    return "ok";
  }
  if (cmd == "login" && w.size() == 2) {
    // "auto" passes 0 in place of a letter. The length is tested before the letter is looked up,
    // so "PS" is refused.
    if (w[1] == "auto") {
      p.setForcedLoginAnswer(0);
    } else if (w[1].size() == 1 &&
               std::string_view("PSCV").find(w[1][0]) != std::string_view::npos) {
      p.setForcedLoginAnswer(w[1][0]);
    } else {
      return "erro: login P|S|C|V|auto";
    }
    return "ok";
  }
  if (cmd == "peek" && (w.size() == 2 || w.size() == 3)) {
    unsigned address = 0;
    unsigned count = 1;
    // The address is checked before it is subtracted, since the unsigned difference would wrap for
    // a larger one. At 8190 two bytes are left, so a count of 3 is refused.
    if (!toNumber(w[1], address) || (w.size() == 3 && !toNumber(w[2], count)) || count == 0 ||
        count > 256 || address >= PanelCore::kMemorySize ||
        count > PanelCore::kMemorySize - address)
      return "erro: peek ENDEREÇO(0-8191) [N(1-256)]";
    return "ok " + hexBytes(p.memory().subspan(address, count), count);
  }
  if (cmd == "poke" && w.size() >= 3) {
    // The panel reprogrammed from its keypad: bytes change without a word on the link.
    unsigned address = 0;
    // The first two words are the command and the address, so the rest are the bytes: "poke 8190
    // 01 02" just fits, a third byte wouldn't.
    if (!toNumber(w[1], address) || w.size() - 2 > 256 ||
        address + (w.size() - 2) > PanelCore::kMemorySize)
      return "erro: poke ENDEREÇO(0-8191) BYTE... (até 256, em hexadecimal)";
    // Collected first and copied at the end, so a bad byte late in the line leaves the memory
    // unchanged.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 2; i < w.size(); ++i) {
      const std::string& hex = w[i];
      // One or two hex digits and nothing else, which keeps stoul() from throwing and the value
      // within 0 to 255.
      if (hex.empty() || hex.size() > 2 ||
          hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return "erro: poke ENDEREÇO(0-8191) BYTE... (até 256, em hexadecimal)";
      bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16)));
    }
    std::copy(bytes.begin(), bytes.end(), p.memory().begin() + address);
    return "ok";
  }
  if (cmd == "fault" && w.size() >= 2) {
    const std::string& what = w[1];
    if (w.size() == 2) {
      if (what == "clear") {
        f.clear();
      } else if (what == "close") {
        f.closeNext = true;
      } else if (what == "nocarrier") {
        f.noCarrierNext = true;
      } else {
        return kUsage;
      }
      return "ok";
    }
    if (w.size() != 3)
      return kUsage;
    const std::string& v = w[2];
    bool flag = false;
    std::uint32_t n = 0;
    if (what == "drop" || what == "corrupt" || what == "duplicate" || what == "late") {
      // The chain of conditions below yields the chosen field itself, not a copy, so the
      // assignment stores the rate in the plan.
      double rate = 0;
      if (!toFraction(v, rate))
        return "erro: fração de 0 a 1";
      (what == "drop"        ? f.dropRate
       : what == "corrupt"   ? f.corruptRate
       : what == "duplicate" ? f.duplicateRate
                             : f.lateRate) = rate;
    } else if (what == "delay" || what == "dropnext" || what == "corruptnext" || what == "flood" ||
               what == "splitms" || what == "closeafter" || what == "nocarrierafter" ||
               what == "duplicatems" || what == "latems" || what == "stray") {
      // A new numeric fault needs its name both in the condition above and in the list below; with
      // only the first it would answer "ok" and change nothing.
      if (!toNumber(v, n))
        return "erro: número inválido";
      if (what == "delay")
        f.delayMs = n;
      if (what == "dropnext")
        f.dropNext = n;
      if (what == "corruptnext")
        f.corruptNext = n;
      if (what == "flood")
        f.floodCount = n;
      if (what == "splitms")
        f.splitMs = n;
      // The plan counts this down per request: 3 closes on the third request from now, and 0 stops
      // the counting.
      if (what == "closeafter")
        f.closeAfter = n;
      if (what == "nocarrierafter")
        f.noCarrierAfter = n;
      if (what == "duplicatems")
        f.duplicateMs = n;
      if (what == "latems")
        f.lateMs = n;
      if (what == "stray")
        f.strayMs = n;
    } else if (what == "split" || what == "merge" || what == "silent") {
      if (!onOff(v, flag))
        return "erro: on|off";
      if (what == "split")
        f.split = flag;
      if (what == "merge")
        f.merge = flag;
      if (what == "silent")
        f.silent = flag;
    } else {
      return kUsage;
    }
    return "ok";
  }
  if (cmd == "account" && w.size() == 3) {
    ReceiverAccount* a = world_.receiver.find(w[1]);
    if (!a)
      return "erro: conta desconhecida " + w[1];
    // Being online and refusing to attach are separate flags, so "online" doesn't undo an earlier
    // "refuse"; only "accept" does.
    if (w[2] == "online")
      a->online = true;
    else if (w[2] == "offline")
      a->online = false;
    else if (w[2] == "refuse")
      a->refuseAttach = true;
    else if (w[2] == "accept")
      a->refuseAttach = false;
    else
      return "erro: account CONTA online|offline|refuse|accept";
    return "ok";
  }
  if (cmd == "receiver" && w.size() == 3 && w[1] == "silent") {
    bool on = false;
    if (!onOff(w[2], on))
      return "erro: receiver silent on|off";
    world_.receiver.silent = on;
    return "ok";
  }
  if (cmd == "hangup" || cmd == "ring" || cmd == "dial") {
    // Tested before the word count, so without a modem even a malformed form of these commands
    // gets this answer.
    if (!world_.modem)
      return "erro: o simulador não tem modem (use --modem)";
    if (cmd == "hangup" && w.size() == 1) {
      world_.modem->hangUp();
      return "ok";
    }
    if (cmd == "ring" && w.size() == 1) {
      // A ring is accepted only when the modem is in its command state and its line is open, so it
      // can't break into a call.
      if (world_.modem->state() != ModemCore::State::Command || !world_.modem->lineOpen())
        return "erro: a linha não está livre";
      world_.modem->ring();
      return "ok";
    }
    bool on = false;
    if (cmd == "dial" && w.size() == 3 && w[1] == "nocarrier" && onOff(w[2], on)) {
      // Only sets how dialing will end; it starts no call.
      world_.modem->noCarrierOnDial = on;
      return "ok";
    }
    return kUsage;
  }
  return kUsage;
}

}  // namespace zelvox::sim
