// The filter graph manager: building, running, events and seeking.
#include "quartz/filter_graph.h"

#include <algorithm>
#include <map>

#include "ole32/com_class_table.h"
#include "platform/kernel32.h"
#include "quartz/graph_pins.h"
#include "quartz/media_type_copy.h"
#include "quartz/quartz_controls.h"
#include "quartz/quartz_enumerators.h"

namespace wqplat {
namespace {

// Time given to the filters between Run and the first sample's due time.
constexpr D_REFERENCE_TIME kRunLatency = 100'000;
// How long a run waits for each renderer to hold its first sample; a
// source that delivers nothing in that time is run all the same.
constexpr DWORD kCueTimeoutMs = 5'000;

}  // namespace

HRESULT CreateFilterGraph(REFIID iid, void** object) { return CreateComClassObject<FilterGraph>(iid, object); }

// A manual-reset, unnamed event that starts unsignalled; the destructor closes it.
FilterGraph::FilterGraph() { event_handle_ = CreateEventA(nullptr, TRUE, FALSE, nullptr); }

FilterGraph::~FilterGraph() {
  // Gives back the reference SetSyncSource took.
  if (clock_) clock_->Release();
  if (event_handle_) CloseHandle(event_handle_);
}

// The last release stops the graph and lets every filter leave it;
// connections are broken first so that no filter keeps another alive.
void FilterGraph::LastRelease() {
  SetReferences(1);  // a filter's call back into the graph must not end it twice
  // Stopping first means every filter is stopped before its pins are disconnected.
  Stop();
  for (const Entry& entry : filters_) DisconnectAll(entry.filter);
  // Filters leave in the reverse of the order they were added, each released only after it has
  // left the graph.
  while (!filters_.empty()) {
    const Entry entry = filters_.back();
    filters_.pop_back();
    entry.filter->SetSyncSource(nullptr);  // a renderer's own clock would keep it alive
    entry.filter->JoinFilterGraph(nullptr, nullptr);
    entry.filter->Release();
  }
  // Each pending reconnect holds a pin reference and a copied media type, both freed here.
  for (const PendingReconnect& pending : pending_) {
    pending.pin->Release();
    DeleteMediaTypeCopy(pending.type);
  }
  delete this;
}

HRESULT FilterGraph::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  void* found = nullptr;
  // IUnknown always maps to the IFilterGraph2 face, so identity comparisons see a single pointer.
  if (iid == IID_IUnknown || iid == D_IID_IFilterGraph || iid == D_IID_IGraphBuilder || iid == D_IID_IFilterGraph2) {
    found = static_cast<D_IFilterGraph2*>(this);
  } else if (iid == D_IID_IMediaControl || iid == IID_IDispatch) {
    found = static_cast<D_IMediaControl*>(this);
  } else if (iid == D_IID_IMediaSeeking) {
    found = static_cast<D_IMediaSeeking*>(this);
  } else if (iid == D_IID_IMediaEvent || iid == D_IID_IMediaEventEx) {
    found = static_cast<D_IMediaEventEx*>(this);
  } else if (iid == D_IID_IMediaEventSink) {
    found = static_cast<D_IMediaEventSink*>(this);
  } else if (iid == D_IID_IMediaFilter || iid == IID_IPersist) {
    found = static_cast<D_IMediaFilter*>(this);
  } else if (iid == D_IID_IBasicAudio) {
    found = static_cast<D_IBasicAudio*>(this);
  }
  *object = found;
  // For an unknown interface, *object has already been set to null.
  if (found == nullptr) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

// ---- Filter list -------------------------------------------------------------------

bool FilterGraph::Contains(D_IBaseFilter* filter) const {
  std::lock_guard hold(lock_);
  return std::any_of(filters_.begin(), filters_.end(), [&](const Entry& entry) { return entry.filter == filter; });
}

// A copy without added references: the pointers stay valid only while the filters remain in the
// graph.
std::vector<D_IBaseFilter*> FilterGraph::Filters() const {
  std::lock_guard hold(lock_);
  std::vector<D_IBaseFilter*> list;
  for (const Entry& entry : filters_) list.push_back(entry.filter);
  return list;
}

HRESULT FilterGraph::AddFilter(D_IBaseFilter* filter, LPCWSTR name) {
  if (filter == nullptr) return E_POINTER;
  if (FilterGraphCallFails("AddFilter")) return E_FAIL;
  std::lock_guard hold(lock_);
  // Adding the same filter twice is refused.
  if (Contains(filter)) return E_INVALIDARG;
  std::u16string chosen;
  if (name) {
    chosen = name;
    if (std::any_of(filters_.begin(), filters_.end(), [&](const Entry& entry) { return entry.name == chosen; })) {
      return D_VFW_E_DUPLICATE_NAME;
    }
  } else {
    // Example: the third unnamed filter becomes "Filter 3". The counter only increases, even when
    // joining then fails.
    const std::string number = std::to_string(++unnamed_filters_);
    chosen = u"Filter " + std::u16string(number.begin(), number.end());
  }
  // The filter is told of the graph before the graph keeps it, so a refusal leaves the list
  // unchanged.
  const HRESULT joined = filter->JoinFilterGraph(this, chosen.c_str());
  if (FAILED(joined)) return joined;
  filter->AddRef();
  filters_.push_back({filter, chosen});
  // A filter added after a clock was chosen gets it at once; earlier filters got it from
  // DistributeClock.
  if (clock_chosen_) filter->SetSyncSource(clock_);
  return S_OK;
}

void FilterGraph::DisconnectAll(D_IBaseFilter* filter) {
  PinList list(filter);
  for (D_IPin* pin : list.pins()) {
    D_IPin* peer = nullptr;
    // ConnectedTo hands back a reference to the peer, released once the peer is disconnected.
    if (SUCCEEDED(pin->ConnectedTo(&peer)) && peer) {
      peer->Disconnect();
      peer->Release();
    }
    pin->Disconnect();
  }
}

HRESULT FilterGraph::RemoveFilter(D_IBaseFilter* filter) {
  if (filter == nullptr) return E_POINTER;
  std::lock_guard hold(lock_);
  const auto found =
      std::find_if(filters_.begin(), filters_.end(), [&](const Entry& entry) { return entry.filter == filter; });
  // An unknown filter reports not found before the state is checked.
  if (found == filters_.end()) return D_VFW_E_NOT_FOUND;
  if (state_ != D_State_Stopped) return D_VFW_E_NOT_STOPPED;
  DisconnectAll(filter);
  filters_.erase(found);
  // This follows the same order as LastRelease: the clock is dropped, then the graph, then the
  // graph's reference.
  filter->SetSyncSource(nullptr);
  filter->JoinFilterGraph(nullptr, nullptr);
  filter->Release();
  return S_OK;
}

HRESULT FilterGraph::EnumFilters(D_IEnumFilters** filters) {
  if (filters == nullptr) return E_POINTER;
  std::vector<D_IBaseFilter*> list = Filters();
  // Each listed filter gets one reference for the enumerator to own.
  for (D_IBaseFilter* filter : list) filter->AddRef();
  *filters = new FilterEnumerator(std::move(list));
  return S_OK;
}

HRESULT FilterGraph::FindFilterByName(LPCWSTR name, D_IBaseFilter** filter) {
  if (name == nullptr || filter == nullptr) return E_POINTER;
  std::lock_guard hold(lock_);
  *filter = nullptr;
  for (const Entry& entry : filters_) {
    // The first filter added under an exactly equal name wins, returned with a reference.
    if (entry.name == name) {
      entry.filter->AddRef();
      *filter = entry.filter;
      return S_OK;
    }
  }
  return D_VFW_E_NOT_FOUND;
}

// ---- Clock ---------------------------------------------------------------------------

void FilterGraph::DistributeClock() {
  // A null clock_ is handed out as well, leaving every filter without a clock.
  for (D_IBaseFilter* filter : Filters()) filter->SetSyncSource(clock_);
}

// A filter that offers a clock (an audio renderer) is chosen before the
// system clock.
HRESULT FilterGraph::SetDefaultSyncSource() {
  std::lock_guard hold(lock_);
  D_IReferenceClock* chosen = nullptr;
  for (D_IBaseFilter* filter : Filters()) {
    // Filters are asked in the order they were added. The query's reference is given back after
    // SetSyncSource has taken its own.
    if (SUCCEEDED(filter->QueryInterface(D_IID_IReferenceClock, reinterpret_cast<void**>(&chosen)))) break;
    chosen = nullptr;
  }
  if (chosen == nullptr) {
    const HRESULT made = CoCreateInstance(D_CLSID_SystemClock, nullptr, CLSCTX_INPROC_SERVER, D_IID_IReferenceClock,
                                          reinterpret_cast<void**>(&chosen));
    if (FAILED(made)) return made;
  }
  const HRESULT result = SetSyncSource(chosen);
  chosen->Release();
  return result;
}

HRESULT FilterGraph::SetSyncSource(D_IReferenceClock* clock) {
  std::lock_guard hold(lock_);
  // The clock can change only while the graph is stopped.
  if (state_ != D_State_Stopped) return D_VFW_E_NOT_STOPPED;
  if (clock) clock->AddRef();
  if (clock_) clock_->Release();
  clock_ = clock;
  // This is set even for a null clock, so choosing no clock keeps Pause from picking a default.
  clock_chosen_ = true;
  DistributeClock();
  return S_OK;
}

HRESULT FilterGraph::GetSyncSource(D_IReferenceClock** clock) {
  if (clock == nullptr) return E_POINTER;
  std::lock_guard hold(lock_);
  *clock = clock_;
  if (clock_) clock_->AddRef();
  return S_OK;
}

// Example: clock 50,000,000, paused at stream time 20,000,000 gives start 30,100,000. One latency
// after now, clock minus start is 20,000,000, so stream time resumes where it paused. Without a
// clock the start is 0.
D_REFERENCE_TIME FilterGraph::StartTimeFromNow() const { return clock_ ? ClockTime() + kRunLatency - paused_at_ : 0; }

D_REFERENCE_TIME FilterGraph::ClockTime() const {
  D_REFERENCE_TIME now = 0;
  if (clock_) clock_->GetTime(&now);
  return now;
}

// ---- State ---------------------------------------------------------------------------

std::vector<D_IBaseFilter*> FilterGraph::FiltersDownstreamFirst() const {
  const std::vector<D_IBaseFilter*> list = Filters();
  // Depth: how many filters lie downstream; a connected output makes a
  // filter one deeper than the filter it feeds.
  std::map<D_IBaseFilter*, int> depth;
  // Filters with no connected output stay at depth 0 and come first.
  for (D_IBaseFilter* filter : list) depth[filter] = 0;
  // There are at most as many passes as filters, which settles a chain of that length. The loop
  // ends early once a pass changes nothing.
  for (size_t pass = 0; pass < list.size(); ++pass) {
    bool changed = false;
    for (D_IBaseFilter* filter : list) {
      PinList pins(filter);
      for (D_IPin* pin : pins.pins()) {
        D_IPin* peer = nullptr;
        if (PinDirection(pin) != D_PINDIR_OUTPUT || FAILED(pin->ConnectedTo(&peer)) || peer == nullptr) continue;
        // A peer owned by a filter outside the graph adds no depth.
        const auto downstream = depth.find(PinOwner(peer));
        peer->Release();
        if (downstream != depth.end() && depth[filter] < downstream->second + 1) {
          depth[filter] = downstream->second + 1;
          changed = true;
        }
      }
    }
    if (!changed) break;
  }
  std::vector<D_IBaseFilter*> ordered = list;
  // stable_sort keeps the adding order among equal depths. Example: source, parser, renderer get
  // depths 2, 1, 0 and are ordered renderer, parser, source.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [&](D_IBaseFilter* a, D_IBaseFilter* b) { return depth[a] < depth[b]; });
  return ordered;
}

void FilterGraph::ResetCompletion() {
  int renderers = 0;
  // Completion counts start afresh on each pause from stopped, with the total taken from the
  // renderers present at that moment.
  for (D_IBaseFilter* filter : Filters()) renderers += IsRendererFilter(filter) ? 1 : 0;
  std::lock_guard hold(event_lock_);
  renderers_total_ = renderers;
  renderers_completed_ = 0;
  completion_code_ = 0;
}

HRESULT FilterGraph::PauseFilters() {
  HRESULT result = S_OK;
  for (D_IBaseFilter* filter : FiltersDownstreamFirst()) {
    const HRESULT paused = filter->Pause();
    // The first failure ends the walk; Pause then stops every filter.
    if (FAILED(paused)) return paused;
    // S_FALSE from any filter is passed on, once all have paused.
    if (paused == S_FALSE) result = S_FALSE;
  }
  return result;
}

HRESULT FilterGraph::RunFilters(D_REFERENCE_TIME start) {
  for (D_IBaseFilter* filter : FiltersDownstreamFirst()) {
    const HRESULT ran = filter->Run(start);
    if (FAILED(ran)) return ran;
  }
  return S_OK;
}

HRESULT FilterGraph::Pause() {
  std::lock_guard hold(lock_);
  if (state_ == D_State_Paused) return S_OK;
  if (state_ == D_State_Stopped) {
    // A default clock is picked only if none was ever set, at a pause from stopped.
    if (!clock_chosen_) SetDefaultSyncSource();
    ResetCompletion();
  } else {
    // From running, the stream time reached is kept so that the next Run resumes from it.
    paused_at_ = ClockTime() - start_time_;
  }
  const HRESULT result = PauseFilters();
  if (FAILED(result)) {
    // A failed pause stops all filters and leaves the graph stopped.
    Stop();
    return result;
  }
  state_ = D_State_Paused;
  return result;
}

void FilterGraph::AwaitCue() {
  for (D_IBaseFilter* filter : Filters()) {
    D_FILTER_STATE state{};
    // Results are ignored. Each filter may take up to the timeout, so the waits add up across
    // filters.
    filter->GetState(kCueTimeoutMs, &state);
  }
}

// From stopped the graph pauses first, and stream time starts only once the
// renderers hold their first samples, so that nothing is late at the start.
HRESULT FilterGraph::Run() {
  if (FilterGraphCallFails("Run")) return E_FAIL;
  std::lock_guard hold(lock_);
  if (state_ == D_State_Running) return S_OK;
  if (state_ == D_State_Stopped) {
    const HRESULT paused = Pause();
    if (FAILED(paused)) return paused;
    AwaitCue();
  }
  // After a stop paused_at_ is 0, so stream time starts at 0; after a pause from running it
  // resumes.
  start_time_ = StartTimeFromNow();
  const HRESULT result = RunFilters(start_time_);
  if (FAILED(result)) {
    // Filters that already run are stopped along with the rest.
    Stop();
    return result;
  }
  state_ = D_State_Running;
  return S_OK;
}

HRESULT FilterGraph::Stop() {
  std::lock_guard hold(lock_);
  HRESULT result = S_OK;
  for (D_IBaseFilter* filter : FiltersDownstreamFirst()) {
    const HRESULT stopped = filter->Stop();
    // Every filter is asked to stop even after a failure; the first failure is the one returned.
    if (FAILED(stopped) && SUCCEEDED(result)) result = stopped;
  }
  state_ = D_State_Stopped;
  // The next run starts stream time from 0 again.
  paused_at_ = 0;
  return result;
}

HRESULT FilterGraph::StopWhenReady() {
  // The pause result is not used; the graph ends stopped either way.
  Pause();
  return Stop();
}

HRESULT FilterGraph::GetState(LONG timeout_ms, D_OAFilterState* state) {
  if (state == nullptr) return E_POINTER;
  D_FILTER_STATE filter_state{};
  const HRESULT result = GetState(static_cast<DWORD>(timeout_ms), &filter_state);
  *state = filter_state;
  return result;
}

// Intermediate while any filter has not finished its change.
HRESULT FilterGraph::GetState(DWORD timeout_ms, D_FILTER_STATE* state) {
  if (state == nullptr) return E_POINTER;
  std::lock_guard hold(lock_);
  *state = state_;
  HRESULT result = S_OK;
  for (D_IBaseFilter* filter : Filters()) {
    D_FILTER_STATE filter_state{};
    const HRESULT asked = filter->GetState(timeout_ms, &filter_state);
    // A filter's failure is returned at once, with *state already holding the graph's own state.
    if (FAILED(asked)) return asked;
    // An intermediate answer is kept while the remaining filters are still asked.
    if (asked == D_VFW_S_STATE_INTERMEDIATE) result = asked;
  }
  return result;
}

HRESULT FilterGraph::GetClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = D_CLSID_FilterGraph;
  return S_OK;
}

HRESULT FilterGraph::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;  // the layer has no type library to describe the interfaces
  return S_OK;
}

}  // namespace wqplat
