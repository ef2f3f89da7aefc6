#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zelvox::online {

// What the online monitor needs from the link engine (and, through it, from the window).
// The engine implements it; tests use a scripted double. Every call happens on the one
// user-interface thread, and Exchange and WaitForEvents run nested event loops in which
// ticks, bytes and clicks are handled.
class PollLink {
 public:
  virtual ~PollLink() = default;

  // Session state.
  virtual bool Connected() const = 0;
  virtual std::uint8_t SessionPhase() const = 0;
  virtual void SetSessionPhase(std::uint8_t phase) = 0;
  // The panel's model and firmware as known now: 0x90 firmware before the first status reply
  // of a session and while offline; the model of the last session (0 before any).
  virtual std::uint8_t PanelModel() const = 0;
  virtual std::uint8_t PanelFirmware() const = 0;
  // Fixes the panel's model and firmware for the rest of the session; the window applies
  // their rules (event lists, DTMF level, model selector) from the session's record.
  virtual void SetPanelIdentity(std::uint8_t model, std::uint8_t firmware) = 0;

  // Counters of the session timer.
  virtual void ResetPollTicks() = 0;
  virtual void ResetKeepAliveTicks() = 0;

  // Sends one request (bytes 0..L: length, command, data; the engine adds the checksum and
  // the framing) and waits for its reply with the send-and-wait idiom. Returns the reply's
  // data bytes (from the byte after the reply code, RxBuffer[2] on) when a good reply with
  // the request's code | 0x80 arrived before the time-out, nullopt otherwise. The bytes stay
  // valid until the next request.
  virtual std::optional<std::span<const std::uint8_t>> Exchange(
      std::span<const std::uint8_t> request) = 0;

  // The first status reply of a session: editors to image, then image to editors, so that
  // the model-dependent editors follow the panel's model. When the image cannot take an
  // editor's value, the editors keep their values, only the model follows the panel and a
  // notice names the field.
  virtual void RefreshEditorsFromImage() = 0;
  // The first status reply of a session: shows the three transfer actions and enables the
  // message and event-code transfer buttons.
  virtual void ShowTransferCommands() = 0;

  // The modal notice box (UTF-8 text); returns when the user closed it.
  virtual void ShowNotice(const std::string& text) = 0;

  // For the arm button, which waits until the next cycle takes its request: makes the Online
  // page the active, focused page; tells whether a poll cycle can still take a request
  // (connected and no block transfer running); runs pending events, blocking until one
  // arrives when none are pending.
  virtual void ActivateOnlinePage() = 0;
  virtual bool RequestsCanBeTaken() const = 0;
  virtual void WaitForEvents() = 0;
};

}  // namespace zelvox::online
