/*
 * Plays the receiver end of one program connection: bytes are joined into frames, control frames
 * are answered here, and data frames go to the panel chosen by a successful attach. Control
 * answers wait in the session's own queue and panel replies in its relay stream, and takeOutput()
 * collects both. The owner feeds bytes, moves time on with advance() and drains the output, since
 * nothing here reads a real clock.
 */
#include "receiver_core.h"

#include <algorithm>
#include <cctype>

#include "link/relay_frame.h"
#include "packet_text.h"

namespace zelvox::sim {
namespace {

bool sameAccount(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

// The pointer goes into the account vector, and a session keeps it after an attach. Adding an
// account later can move the vector's storage, so the list has to be complete before sessions
// attach.
ReceiverAccount* ReceiverCore::find(const std::string& code) {
  for (auto& a : accounts_)
    if (sameAccount(a.code, code))
      return &a;
  return nullptr;
}

void ReceiverSession::feed(const std::uint8_t* data, std::size_t size) {
  for (const auto& frame : reassembler_.feed(link::ByteView(data, size)))
    handleFrame(frame);
}

void ReceiverSession::advance(std::uint64_t ms) {
  nowMs_ += ms;
  if (relay_)
    relay_->advance(ms);
}

// Control answers come ahead of relayed replies, so an attach and a data frame fed together give
// the attach result first.
std::vector<ReceiverSession::Bytes> ReceiverSession::takeOutput() {
  auto chunks = out_.takeDue(nowMs_);
  if (relay_)
    for (auto& c : relay_->takeOutput())
      chunks.push_back(std::move(c));
  return chunks;
}

bool ReceiverSession::hasPendingOutput() const {
  return !out_.empty() || (relay_ && !relay_->pending().empty());
}

void ReceiverSession::answer(std::uint8_t type, std::uint8_t result) {
  const Bytes payload{result};
  auto frame = link::buildControlFrame(type, payload);
  if (log)
    log("responde [" + hexBytes(*frame) + "]");
  out_.push(nowMs_, std::move(*frame));
}

void ReceiverSession::handleFrame(const Bytes& frame) {
  const auto parsed = link::parseRelayFrame(frame);
  if (!parsed || !parsed->checkByteGood) {
    if (log)
      log("quadro ignorado " + describeIgnoredFrame(frame));
    return;
  }
  if (parsed->isData()) {
    // Relayed whole to the attached panel's stream, which reassembles it again.
    if (relay_)
      relay_->feed(frame);
    return;
  }
  // Tested after the data branch: a silent receiver still relays for a connection that is already
  // attached.
  if (receiver_.silent)
    return;
  if (log)
    log("recebe [" + hexBytes(frame) + "]");
  const Bytes& body = parsed->body;
  switch (parsed->type) {
    case link::kOpeningRequestType:
      answer(link::kOpeningRequestType, 1);
      return;
    case link::kAccountQueryType:
    case link::kAccountAttachType: {
      // One medium letter and four account characters; a body of another length gets no answer,
      // not even a 0.
      if (body.size() != 5)
        return;
      const char medium = static_cast<char>(body[0]);
      const std::string code(body.begin() + 1, body.end());
      const ReceiverAccount* account = receiver_.find(code);
      const bool connected =
          account && account->online && account->medium == medium && account->panel;
      if (parsed->type == link::kAccountQueryType) {
        answer(parsed->type, connected ? 1 : 0);
        return;
      }
      // While another connection holds a session with the panel, the attach is refused:
      // taking the panel over would end that session.
      const bool busy = attached_ != account && account && account->panel &&
                        account->panel->loggedIn();
      const bool attach = connected && !account->refuseAttach && !busy;
      if (busy && log)
        log("conta " + account->code + " ocupada por outra conexão: anexação recusada");
      // Attaching again to the same account answers 1 but keeps the existing stream, so a session
      // in progress is not restarted.
      if (attach && attached_ != account) {
        attached_ = account;
        relay_ = std::make_unique<FrameStream>(*account->panel);
        relay_->log = log;
      }
      answer(parsed->type, attach ? 1 : 0);
      return;
    }
    default:
      return;
  }
}

}  // namespace zelvox::sim
