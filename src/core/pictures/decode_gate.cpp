#include "core/pictures/decode_gate.h"

#include <memory>
#include <mutex>

namespace vandrel {

namespace {

std::mutex gate_mutex;
std::shared_ptr<const DecodeGate> gate_in_force;

}  // namespace

void set_decode_gate(DecodeGate gate) {
  auto installed = gate ? std::make_shared<const DecodeGate>(std::move(gate)) : nullptr;
  const std::lock_guard lock(gate_mutex);
  gate_in_force = std::move(installed);
}

void pass_decode_gate(const QString& path) {
  std::shared_ptr<const DecodeGate> gate;
  {
    const std::lock_guard lock(gate_mutex);
    gate = gate_in_force;
  }
  // Outside the lock: a closed gate waits, and others pass meanwhile.
  if (gate) (*gate)(path);
}

}  // namespace vandrel
