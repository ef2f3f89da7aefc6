/*
 * Builds the simulated panels, receiver and modem from the options and moves their time forward.
 * buildWorld settles one memory image and model first, then creates the main panel, one panel per
 * account and, if asked for, a modem tied to the main panel. The receiver and modem refer to
 * panels that SimWorld owns, so those panels must stay alive while they are in use. Afterwards
 * advance passes time on and panel finds a panel by account code.
 */
#include "sim_world.h"

#include "image/default_image.h"
#include "image/kvr_file.h"
#include "image/model_table.h"

namespace zelvox::sim {
namespace {

constexpr std::uint8_t kDefaultModel = 0x10;

std::unique_ptr<PanelCore> makePanel(const image::ConfigImage& memory, std::uint8_t model,
                                     std::uint8_t firmware,
                                     const std::optional<std::string>& password, char loginAnswer,
                                     std::uint32_t seed) {
  PanelCore::Config config;
  config.model = model;
  config.firmware = firmware;
  config.seed = seed;
  auto panel = std::make_unique<PanelCore>(config);
  panel->loadMemory(memory.bytes);
  if (password)
    panel->setPassword(*password);
  panel->setForcedLoginAnswer(loginAnswer);
  return panel;
}

struct SampleEvent {
  std::uint8_t type;
  bool isEvent;
  int number;
  int partition;
  bool marked;
};

// The history the sample events repeat, oldest first.
constexpr SampleEvent kSampleHistory[] = {
    {event_type::kUserArm, false, 7, 1, false},     {event_type::kAlarm, true, 3, 1, true},
    {event_type::kAlarm, false, 3, 1, false},       {event_type::kUserArm, true, 7, 1, false},
    {event_type::kMains, true, 0, 0, false},        {event_type::kMains, false, 0, 0, false},
    {event_type::kBypass, true, 5, 0, false},       {event_type::kRemoteArm, false, 0, 2, false},
    {event_type::kRemoteArm, true, 0, 2, false},    {event_type::kBypass, false, 5, 0, false},
    {event_type::kRemoteAccess, true, 0, 0, false},
};

}  // namespace

// The table repeats after its last entry, and a count below its length writes only the oldest
// part. With count 3 the events fall 111, 74 and 37 minutes before now, so none carries the
// current time.
void writeSampleEvents(PanelCore& panel, std::uint32_t count) {
  const auto now = panel.clock();
  for (std::uint32_t i = 0; i < count; ++i) {
    const SampleEvent& e = kSampleHistory[i % std::size(kSampleHistory)];
    panel.setClock(now - std::chrono::minutes{37} * (count - i));
    panel.appendEvent(e.type, e.isEvent, e.number, e.partition, e.marked);
  }
  // Stamping the events moved the panel's clock into the past, so it has to be put back.
  panel.setClock(now);
}

void SimWorld::advance(std::uint64_t ms) {
  main->advance(ms);
  for (auto& p : accountPanels)
    p->advance(ms);
  if (modem)
    modem->advance(ms);
}

PanelCore* SimWorld::panel(const std::string& name) {
  if (name.empty() || name == "main")
    return main.get();
  auto& accounts = receiver.accounts();
  // The receiver's match is compared by address to get its index, which works only while accounts
  // and accountPanels keep the same order.
  for (std::size_t i = 0; i < accounts.size(); ++i)
    if (receiver.find(name) == &accounts[i])
      return accountPanels[i].get();
  return nullptr;
}

WorldResult buildWorld(const SimOptions& o) {
  WorldResult r;
  image::ConfigImage memory = image::makeDefaultImage();
  std::uint8_t model = kDefaultModel;
  if (!o.kvrPath.empty()) {
    const auto loaded = image::loadKvr(o.kvrPath, memory);
    if (!loaded) {
      r.error = loaded.message;
      return r;
    }
    model = image::modelByIndex(memory.model).code;
  }
  // An explicit model overrides the one from the .KVR file, which overrides the default. An
  // account's own model, further down, overrides all three for that account.
  if (o.model)
    model = *o.model;

  auto world = std::make_unique<SimWorld>();
  world->main = makePanel(memory, model, o.firmware, o.password, o.loginAnswer, o.seed);
  world->main->faults() = o.faults;
  for (const auto& s : o.scripts) {
    if (s.zone)
      world->main->addZoneScript(s.index, s.onMs, s.offMs);
    else
      world->main->addTroubleScript(s.index, s.onMs, s.offMs);
  }
  if (o.mainsFailure)
    world->main->setMainsFailure(true);
  // Sample events, like the faults and scripts above, go to the main panel only.
  writeSampleEvents(*world->main, o.sampleEvents);
  if (o.voltages)
    world->main->setVoltages(o.voltages->first, o.voltages->second);

  world->receiver.silent = o.receiverSilent;
  std::uint32_t seed = o.seed;
  for (const auto& a : o.accounts) {
    // Each account takes the next seed, so with seed 5 the main panel gets 5 and the first two
    // accounts 6 and 7.
    auto panel = makePanel(memory, a.model.value_or(model), a.firmware.value_or(o.firmware),
                           a.password ? a.password : o.password, a.loginAnswer, ++seed);
    // The raw pointer is taken before the move below empties panel; the heap object itself does
    // not move.
    world->receiver.addAccount({a.code, a.medium, a.online, a.refuseAttach, panel.get()});
    world->accountPanels.push_back(std::move(panel));
  }

  if (o.modem) {
    ModemCore::Config mc;
    // For example, 2400 baud gives 240 bytes per second.
    mc.bytesPerSecond = o.baud / 10;
    mc.dialDelayMs = o.dialDelayMs;
    mc.callBackDelayMs = o.callBackDelayMs;
    world->modem = std::make_unique<ModemCore>(*world->main, mc);
    world->modem->noCarrierOnDial = o.noCarrierOnDial;
  }
  r.world = std::move(world);
  return r;
}

}  // namespace zelvox::sim
