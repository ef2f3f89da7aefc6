/*
 * Forwards transport calls to a client made through a function table in a shared library. open()
 * and localIP() go through load(), which sets module_ and client_ together or records the reason
 * in failure_. The remaining calls never trigger loading and reach the client only once it exists.
 */
#include "link/transport/tcp_module_transport.h"

#include <dlfcn.h>

#include <cstring>
#include <utility>

#include "zelvox_version.h"

namespace zelvox::link {

TcpModuleTransport::TcpModuleTransport(std::string module) : file_(std::move(module)) {}

TcpModuleTransport::~TcpModuleTransport() {
  if (client_) {
    // The client was allocated inside the module, so the module's own function deletes it.
    module_->destroyTransport(client_);
  }
  // The module stays loaded: Qt may still hold its code in queued calls of the event loop.
}

bool TcpModuleTransport::load() {
  if (module_) {
    return true;
  }
  // A failure is final for this object: later calls return the same reason without another dlopen.
  if (!failure_.empty()) {
    return false;
  }
  // dlopen from this code (part of the program) searches the program's own run path.
  handle_ = ::dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = ::dlerror();
    failure_ = "módulo de rede " + file_ + " não carregado: " + (why ? why : "?");
    return false;
  }
  using Entry = const TcpModule* (*)();
  const auto entry = reinterpret_cast<Entry>(::dlsym(handle_, kTcpModuleEntry));
  const TcpModule* module = entry ? entry() : nullptr;
  // Layout is compared first, because buildVersion can be read at its offset only if the layouts
  // agree.
  if (!module || module->layout != kTcpModuleLayout || !module->buildVersion ||
      std::strcmp(module->buildVersion, kBuildVersion.data()) != 0) {
    failure_ = "módulo de rede " + file_ + " de outra versão do programa";
    return false;
  }
  module_ = module;
  client_ = module_->makeTransport();
  // Hands over a listener set before the client existed.
  client_->setListener(listener_);
  return true;
}

void TcpModuleTransport::setListener(TransportListener* listener) {
  listener_ = listener;
  if (client_) {
    client_->setListener(listener);
  }
}

OpenResult TcpModuleTransport::open(const Endpoint& where) {
  if (!load()) {
    return {false, failure_, false};
  }
  return client_->open(where);
}

void TcpModuleTransport::close() {
  if (client_) {
    client_->close();
  }
}

bool TcpModuleTransport::isOpen() const {
  return client_ && client_->isOpen();
}

void TcpModuleTransport::write(std::span<const std::uint8_t> bytes) {
  if (client_) {
    client_->write(bytes);
  }
}

std::string TcpModuleTransport::localIP() {
  return load() ? module_->localIP() : std::string();
}

}  // namespace zelvox::link
