// The Direct3D 9 controls' state and the calls that set and read it.
#include "d3d9/d3d9_controls.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

#include "d3d9/device.h"
#include "platform/control/d3d9.h"
#include "platform/control/process_reset.h"

namespace wqplat {
namespace {

// The calls WQ_D3D9_FAILING_CALLS lists ("CreateDevice"): a machine whose
// Direct3D fails them, set before the program starts.
std::set<std::string> FailingCallsOfEnvironment() {
  // An unset variable yields an empty set, which leaves any_failing_call false.
  std::set<std::string> calls;
  const char* list = std::getenv("WQ_D3D9_FAILING_CALLS");
  if (list == nullptr) return calls;
  std::istringstream names(list);
  std::string name;
  // Splits on commas and skips empty pieces, so "Reset,,Present" gives {Reset, Present}; spaces
  // are not trimmed, so " Present" would never match.
  while (std::getline(names, name, ',')) {
    if (!name.empty()) calls.insert(name);
  }
  return calls;
}

// Every field is read and written only under lock; failing_calls is seeded from the environment
// when the Controls object is first built.
struct Controls {
  std::mutex lock;
  std::set<std::string> failing_calls = FailingCallsOfEnvironment();
  std::set<DWORD> refused_formats;
  std::optional<D_D3DCAPS9> caps;
  std::set<Device*> devices;
};

// A function-local static is built on first use, so any_failing_call's initializer below can call
// State() safely during static initialization.
Controls& State() {
  static Controls controls;
  return controls;
}

// Most calls check for failures; this spares them the lock when none are set.
std::atomic<bool> any_failing_call{!State().failing_calls.empty()};

std::atomic<std::uint64_t> uploaded_texels{0};

}  // namespace

bool D3d9CallFails(const char* name) {
  // This relaxed load lets the common case skip the mutex; the flag is only ever rewritten under
  // the lock, right after failing_calls changes.
  if (!any_failing_call.load(std::memory_order_relaxed)) return false;
  std::lock_guard guard(State().lock);
  return State().failing_calls.count(name) != 0;
}

bool D3d9FormatRefused(D_D3DFORMAT format) {
  std::lock_guard guard(State().lock);
  return State().refused_formats.count(format) != 0;
}

std::optional<D_D3DCAPS9> D3d9CapsOverride() {
  std::lock_guard guard(State().lock);
  return State().caps;
}

// Counted with a relaxed atomic and no lock, since only the total matters and nothing is ordered
// by it.
void CountUploadedTexels(std::uint64_t texels) { uploaded_texels.fetch_add(texels, std::memory_order_relaxed); }

void RegisterDevice(Device* device) {
  std::lock_guard guard(State().lock);
  State().devices.insert(device);
}

void UnregisterDevice(Device* device) {
  std::lock_guard guard(State().lock);
  State().devices.erase(device);
}

}  // namespace wqplat

using wqplat::State;

void WqControlSetD3d9CallFails(const char* name, bool fails) {
  std::lock_guard guard(State().lock);
  if (fails) {
    State().failing_calls.insert(name);
  } else {
    State().failing_calls.erase(name);
  }
  // Recomputed under the lock after each change, so the fast path in D3d9CallFails matches the set
  // once the lock is released.
  wqplat::any_failing_call = !State().failing_calls.empty();
}

void WqControlSetD3d9Caps(const D_D3DCAPS9* caps) {
  std::lock_guard guard(State().lock);
  // A null pointer clears the override, so AdapterCaps goes back to the adapter's own caps.
  State().caps = caps ? std::optional<D_D3DCAPS9>(*caps) : std::nullopt;
}

void WqControlSetD3d9FormatRefused(D_D3DFORMAT format, bool refused) {
  std::lock_guard guard(State().lock);
  if (refused) {
    State().refused_formats.insert(format);
  } else {
    State().refused_formats.erase(format);
  }
}

// Failing calls go back to what the environment lists, not to an empty set; refused formats and
// the caps override are simply cleared.
void WqControlRestoreD3d9() {
  std::lock_guard guard(State().lock);
  State().failing_calls = wqplat::FailingCallsOfEnvironment();
  State().refused_formats.clear();
  State().caps.reset();
  wqplat::any_failing_call = !State().failing_calls.empty();
}

void WqControlLoseD3d9Devices() {
  std::lock_guard guard(State().lock);
  // Lose runs while the mutex is held, so anything it calls that takes the lock again would
  // deadlock on this non-recursive mutex.
  for (wqplat::Device* device : State().devices) device->Lose();
}

std::uint64_t WqControlGetD3d9UploadedTexels() { return wqplat::uploaded_texels.load(std::memory_order_relaxed); }
