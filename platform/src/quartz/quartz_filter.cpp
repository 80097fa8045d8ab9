// The base filter: state changes reaching the pins, the clock, pin lookup
// and graph membership.
#include "quartz/quartz_filter.h"

#include <vector>

#include "quartz/name_copy.h"
#include "quartz/quartz_enumerators.h"

namespace wqplat {

QuartzFilter::QuartzFilter(const CLSID& clsid) : clsid_(clsid) {}

// Only the clock was referenced by this filter; the graph and sink pointers hold no reference, so
// they are not released here.
QuartzFilter::~QuartzFilter() {
  if (clock_) clock_->Release();
}

HRESULT QuartzFilter::GetClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = clsid_;
  return S_OK;
}

HRESULT QuartzFilter::Stop() {
  std::lock_guard hold(lock_);
  // Stopping a stopped filter returns S_OK without calling OnStop or touching the pins.
  if (state_ == D_State_Stopped) return S_OK;
  // The state changes before OnStop and the pins' Inactive run, so they already see the filter
  // stopped.
  state_ = D_State_Stopped;
  OnStop();
  HRESULT result = S_OK;
  for (int index = 0; index < PinCount(); ++index) {
    QuartzPin* pin = Pin(index);
    if (pin && pin->IsConnected()) {
      const HRESULT inactive = pin->Inactive();
      // Every connected pin is made inactive even after one fails, and the first failure is the
      // result returned.
      if (FAILED(inactive) && SUCCEEDED(result)) result = inactive;
    }
  }
  return result;
}

HRESULT QuartzFilter::Pause() {
  std::lock_guard hold(lock_);
  const D_FILTER_STATE old = state_;
  // Only leaving the stopped state activates the pins; a pause from running skips them. The first
  // pin that fails ends the call with the state unchanged.
  if (old == D_State_Stopped) {
    for (int index = 0; index < PinCount(); ++index) {
      QuartzPin* pin = Pin(index);
      if (pin && pin->IsConnected()) {
        const HRESULT result = pin->Active();
        if (FAILED(result)) return result;
      }
    }
  }
  // The state is set before OnPause so the hook sees the new state. A failing hook brings the old
  // state back, and a success such as S_FALSE passes through to the caller.
  state_ = D_State_Paused;
  const HRESULT result = OnPause(old);
  if (FAILED(result)) state_ = old;
  return result;
}

HRESULT QuartzFilter::Run(D_REFERENCE_TIME start) {
  std::lock_guard hold(lock_);
  // Run from stopped goes through Pause first so the pins are activated; the lock is recursive, so
  // Pause can take it again.
  if (state_ == D_State_Stopped) {
    const HRESULT paused = Pause();
    if (FAILED(paused)) return paused;
  }
  // The start is stored before OnRun, so StreamTime measures from it from then on.
  start_time_ = start;
  state_ = D_State_Running;
  return OnRun(start);
}

HRESULT QuartzFilter::GetState(DWORD, D_FILTER_STATE* state) {
  if (state == nullptr) return E_POINTER;
  *state = state_;
  return S_OK;
}

HRESULT QuartzFilter::SetSyncSource(D_IReferenceClock* clock) {
  std::lock_guard hold(lock_);
  // AddRef comes before Release so that setting the clock already held cannot drop its last
  // reference.
  if (clock) clock->AddRef();
  if (clock_) clock_->Release();
  clock_ = clock;
  return S_OK;
}

HRESULT QuartzFilter::GetSyncSource(D_IReferenceClock** clock) {
  if (clock == nullptr) return E_POINTER;
  std::lock_guard hold(lock_);
  *clock = clock_;
  if (clock_) clock_->AddRef();
  return S_OK;
}

bool QuartzFilter::StreamTime(D_REFERENCE_TIME* time) {
  D_IReferenceClock* clock = clock_;
  if (clock == nullptr) return false;
  D_REFERENCE_TIME now = 0;
  clock->GetTime(&now);
  *time = now - start_time_;
  return true;
}

HRESULT QuartzFilter::EnumPins(D_IEnumPins** pins) {
  if (pins == nullptr) return E_POINTER;
  std::lock_guard hold(lock_);
  std::vector<D_IPin*> list;
  for (int index = 0; index < PinCount(); ++index) {
    QuartzPin* pin = Pin(index);
    if (pin == nullptr) continue;
    // Each listed pin carries a reference that the enumerator takes over and releases when it is
    // destroyed.
    pin->AddRef();
    list.push_back(pin);
  }
  *pins = new PinEnumerator(std::move(list));
  return S_OK;
}

HRESULT QuartzFilter::FindPin(LPCWSTR id, D_IPin** pin) {
  if (pin == nullptr) return E_POINTER;
  std::lock_guard hold(lock_);
  *pin = nullptr;
  if (id == nullptr) return D_VFW_E_NOT_FOUND;  // no pin is without a name
  for (int index = 0; index < PinCount(); ++index) {
    QuartzPin* candidate = Pin(index);
    LPWSTR name = nullptr;
    // A pin whose id cannot be read is skipped rather than failing the search.
    if (candidate == nullptr || FAILED(candidate->QueryId(&name))) continue;
    const bool same = std::u16string_view(name) == std::u16string_view(id);
    // The id is task memory from QueryId and is freed whether or not it matches.
    CoTaskMemFree(name);
    if (same) {
      candidate->AddRef();
      *pin = candidate;
      return S_OK;
    }
  }
  return D_VFW_E_NOT_FOUND;
}

HRESULT QuartzFilter::QueryFilterInfo(D_FILTER_INFO* info) {
  if (info == nullptr) return E_POINTER;
  std::lock_guard hold(lock_);
  CopyName(name_, info->achName);
  info->pGraph = graph_;
  // The caller receives its own reference to the graph in info.
  if (graph_) graph_->AddRef();
  return S_OK;
}

HRESULT QuartzFilter::JoinFilterGraph(D_IFilterGraph* graph, LPCWSTR name) {
  std::lock_guard hold(lock_);
  graph_ = graph;
  // Cleared first, so leaving a graph (a null graph) or joining one without an event sink leaves
  // no sink, and NotifyEvent then does nothing.
  sink_ = nullptr;
  if (graph && SUCCEEDED(graph->QueryInterface(D_IID_IMediaEventSink, reinterpret_cast<void**>(&sink_)))) {
    sink_->Release();  // a weak pointer: the graph outlives its filters' membership
  }
  name_ = name ? std::u16string(name) : std::u16string();
  return S_OK;
}

void QuartzFilter::NotifyEvent(LONG code, LONG_PTR parameter1, LONG_PTR parameter2) {
  D_IMediaEventSink* sink = sink_;
  if (sink) sink->Notify(code, parameter1, parameter2);
}

}  // namespace wqplat
