/*
 * Turns the data bytes of the panel's output, trouble and status replies into the stored
 * PanelStatus and, for output and status replies, into the page's lights, labels and buttons. The
 * three decoders do not call one another and read through bounds-checked helpers, so a short reply
 * overwrites the missing fields with zero instead of keeping their old values.
 */
#include "online/status_decoder.h"

#include "online/status_texts.h"

namespace zelvox::online {
namespace {

std::uint8_t At(std::span<const std::uint8_t> data, std::size_t index) {
  return index < data.size() ? data[index] : 0;
}

bool Bit(std::uint8_t byte, int bit) {
  return ((byte >> bit) & 1U) != 0;
}

std::uint16_t Word(std::span<const std::uint8_t> data, std::size_t high) {
  // High byte first: 0x03 followed by 0x48 gives 0x0348 = 840.
  return static_cast<std::uint16_t>(At(data, high) << 8 | At(data, high + 1));
}

// The caption names what a click would do next, so it is the opposite of the light.
void ShowOutput(bool lit, const char* on, const char* off, LightState& light, ButtonState& button) {
  light.lit = lit;
  button.caption = lit ? on : off;
  button.enabled = true;
}

}  // namespace

void DecodeOutputReply(std::span<const std::uint8_t> data, std::uint8_t panelModel,
                       PanelStatus& status, OnlinePageState& page) {
  const std::uint8_t bits = At(data, 0);
  status.OutputBits = bits;

  const bool sirenOn = Bit(bits, 2);
  page.JvLEDSirene.lit = sirenOn;
  page.BtnSirene.enabled = sirenOn;  // the button can only switch the siren off

  const bool is508 = panelModel == kModel508RF;
  ShowOutput(Bit(bits, is508 ? 5 : 6), "Desliga PGM 1", "Liga PGM 1", page.JvLEDPGM1, page.BtnPGM1);
  // Bit 5 already means PGM 1 on the 508 RF, so the PGM 2 controls stay as they were. With bits
  // 0x24 the siren is on, and bit 5 lights PGM 1 there but PGM 2 on other models.
  if (!is508) {
    ShowOutput(Bit(bits, 5), "Desliga PGM 2", "Liga PGM 2", page.JvLEDPGM2, page.BtnPGM2);
  }
}

void DecodeTroubleReply(std::span<const std::uint8_t> data, PanelStatus& status) {
  for (std::size_t i = 0; i < status.TroubleBytes.size(); ++i) {
    status.TroubleBytes[i] = At(data, i);
  }
}

void DecodeStatusReply(std::span<const std::uint8_t> data, const OnlineRequests& queued,
                       std::string_view decimalSeparator, PanelStatus& status,
                       OnlinePageState& page) {
  if (!queued.ArmRequest) {
    page.BtnAtvDtv.enabled = true;
  }
  if (!queued.ClockRequest) {
    page.Button4.enabled = true;
  }

  // Taken from this reply, so the label and the voltage factor below agree with it whatever model
  // the session holds.
  const std::uint8_t model = At(data, 0);
  page.Label23 = ModelLabelText(model);
  page.Label24 = VersionLabelText(At(data, 1));

  const std::uint8_t partitions = At(data, 2);
  status.PartitionAArmed = Bit(partitions, 0);
  status.PartitionBArmed = Bit(partitions, 1);
  page.LED_A.lit = status.PartitionAArmed;
  page.LED_B.lit = status.PartitionBArmed;

  // Open and violated bytes alternate from byte 3 to byte 14. Zone 10 is bit 1 of k = 1, read from
  // bytes 5 and 6.
  for (std::size_t k = 0; k < status.ZoneOpenBits.size(); ++k) {
    status.ZoneOpenBits[k] = At(data, 3 + 2 * k);
    status.ZoneViolatedBits[k] = At(data, 4 + 2 * k);
  }
  page.ZoneGridDirty = true;

  status.SupplyRaw = Word(data, 16);
  status.BatteryRaw = Word(data, 18);
  page.Label4 = SupplyLabelText(status.SupplyRaw, model, decimalSeparator);
  page.Label5 = BatteryLabelText(status.BatteryRaw, model, decimalSeparator);

  page.LED_A.visible = true;
  page.LED_B.visible = true;
  page.Label2 = kArmModePartitionA;
  page.Label3 = kArmModePartitionB;

  status.ClockHour = At(data, 20);
  status.ClockMinute = At(data, 21);
  status.ClockDay = At(data, 22);
  status.ClockMonth = At(data, 23);
  status.ClockYear = At(data, 24);
  page.Label19 = PanelTimeLabelText(status.ClockHour, status.ClockMinute);
  page.Label20 = PanelDateLabelText(status.ClockDay, status.ClockMonth, status.ClockYear);
}

}  // namespace zelvox::online
