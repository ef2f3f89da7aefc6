#pragma once

#include <string>

#include "link/engine/transport.h"
#include "link/transport/tcp_module.h"

namespace zelvox::link {

// The window's TCP client, from the TCP module loaded when first needed (the first open, or
// the first question for this computer's address). Until then nothing of Qt Network is in
// the process. A module that cannot be loaded, or one of another build, fails the open with
// the reason (the link shows its socket error notice and traces the reason); the program
// keeps working on the modem.
class TcpModuleTransport final : public Transport {
 public:
  // `module`: the file to load; a bare name is looked for on the program's run path.
  explicit TcpModuleTransport(std::string module = kTcpModuleFile);
  ~TcpModuleTransport() override;
  TcpModuleTransport(const TcpModuleTransport&) = delete;
  TcpModuleTransport& operator=(const TcpModuleTransport&) = delete;

  void setListener(TransportListener* listener) override;
  OpenResult open(const Endpoint& where) override;
  void close() override;
  bool isOpen() const override;
  void write(std::span<const std::uint8_t> bytes) override;

  // GetLocalIP through the module; empty when it cannot be loaded.
  std::string localIP();

  // Why the module could not be loaded; empty while it has not failed.
  const std::string& failure() const { return failure_; }

 private:
  bool load();

  std::string file_;
  void* handle_ = nullptr;
  const TcpModule* module_ = nullptr;
  Transport* client_ = nullptr;
  TransportListener* listener_ = nullptr;
  std::string failure_;
};

}  // namespace zelvox::link
