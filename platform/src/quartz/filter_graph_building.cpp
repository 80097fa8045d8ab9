// Graph building: direct and intelligent connection, rendering a pin or a
// file, and reconnections deferred until the building call returns.
#include <algorithm>

#include "quartz/filter_catalog.h"
#include "quartz/filter_graph.h"
#include "quartz/graph_pins.h"
#include "quartz/media_type_copy.h"

namespace wqplat {
namespace {

// How many filters the builder may chain between two pins.
constexpr int kMaxChain = 4;

// Walks the media types the output enumerates and stops at the first one the candidate takes. Each
// enumerated copy is freed whether or not it matched.
bool OutputOffers(D_IPin* output, const CatalogFilter& candidate) {
  D_IEnumMediaTypes* types = nullptr;
  // A failed call or a missing enumerator counts as no offer, so the candidate is skipped.
  if (FAILED(output->EnumMediaTypes(&types)) || types == nullptr) return false;
  bool offered = false;
  D_AM_MEDIA_TYPE* type = nullptr;
  // Anything other than S_OK, such as S_FALSE at the end, stops the walk.
  while (!offered && types->Next(1, &type, nullptr) == S_OK) {
    offered = candidate.takes(*type);
    DeleteMediaTypeCopy(type);
  }
  types->Release();
  return offered;
}

// Only the first input pin in PinList order is tried, and only an exact S_OK counts. A filter
// whose first input refuses is rejected even if it has other inputs.
bool ConnectToFirstInput(D_IPin* output, D_IBaseFilter* filter) {
  PinList pins(filter);
  for (D_IPin* pin : pins.pins()) {
    if (PinDirection(pin) == D_PINDIR_INPUT) return output->Connect(pin, nullptr) == S_OK;
  }
  return false;
}

}  // namespace

// Member order matters: hold_ is built before before_, so the snapshot is taken under the lock.
// hold_ is destroyed after the destructor body, so pending reconnections also run while the lock
// is held.
class FilterGraph::BuildScope {
 public:
  explicit BuildScope(FilterGraph* graph) : graph_(graph), hold_(graph->lock_), before_(graph->Filters()) {
    ++graph_->build_depth_;
  }
  ~BuildScope() {
    // Only the outermost scope empties the queue. Nested calls leave it to their caller.
    if (--graph_->build_depth_ == 0) graph_->RunPendingReconnects();
  }
  // Removes what the call added when it failed.
  HRESULT Finish(HRESULT result) {
    // Filters are matched by pointer against the snapshot. Filters that were in the graph before
    // the call stay, even if the call changed their connections.
    if (FAILED(result)) {
      for (D_IBaseFilter* filter : graph_->Filters()) {
        if (std::find(before_.begin(), before_.end(), filter) == before_.end()) graph_->RemoveFilter(filter);
      }
    }
    return result;
  }

 private:
  FilterGraph* const graph_;
  std::lock_guard<std::recursive_mutex> hold_;
  const std::vector<D_IBaseFilter*> before_;
};

// Adds no filters, so a failure here needs no Finish rollback.
HRESULT FilterGraph::ConnectDirect(D_IPin* output, D_IPin* input, const D_AM_MEDIA_TYPE* type) {
  if (output == nullptr || input == nullptr) return E_POINTER;
  BuildScope scope(this);
  if (!Contains(PinOwner(output)) || !Contains(PinOwner(input))) return D_VFW_E_NOT_IN_GRAPH;
  if (state_ != D_State_Stopped) return D_VFW_E_NOT_STOPPED;
  return output->Connect(input, type);
}

// Only the given pin is disconnected. The call takes no lock and makes no membership or state
// check; the peer is left as it is.
HRESULT FilterGraph::Disconnect(D_IPin* pin) {
  if (pin == nullptr) return E_POINTER;
  return pin->Disconnect();
}

HRESULT FilterGraph::Reconnect(D_IPin* pin) { return ReconnectEx(pin, nullptr); }

// Inside a building call the request is only queued and S_OK is returned. The later reconnection's
// result is not reported to anyone.
HRESULT FilterGraph::ReconnectEx(D_IPin* pin, const D_AM_MEDIA_TYPE* type) {
  if (pin == nullptr) return E_POINTER;
  std::lock_guard hold(lock_);
  if (state_ != D_State_Stopped) return D_VFW_E_WRONG_STATE;
  if (!PinIsConnected(pin)) return D_VFW_E_NOT_CONNECTED;
  if (build_depth_ == 0) return DoReconnect(pin, type);
  // The type is copied because the caller's structure need not outlive this call.
  D_AM_MEDIA_TYPE* copy = type ? CreateMediaTypeCopy(*type) : nullptr;
  if (type && copy == nullptr) return E_OUTOFMEMORY;
  pin->AddRef();
  pending_.push_back({pin, copy});
  return S_OK;
}

// Works from either end: the pins are ordered by direction, both sides are disconnected, and the
// output reconnects to the input. If Connect fails, both stay disconnected.
HRESULT FilterGraph::DoReconnect(D_IPin* pin, const D_AM_MEDIA_TYPE* type) {
  D_IPin* peer = nullptr;
  // ConnectedTo returns a referenced peer, which is released after the connect.
  if (FAILED(pin->ConnectedTo(&peer)) || peer == nullptr) return D_VFW_E_NOT_CONNECTED;
  D_IPin* output = PinDirection(pin) == D_PINDIR_OUTPUT ? pin : peer;
  D_IPin* input = output == pin ? peer : pin;
  output->Disconnect();
  input->Disconnect();
  const HRESULT result = output->Connect(input, type);
  peer->Release();
  return result;
}

void FilterGraph::RunPendingReconnects() {
  ++build_depth_;  // a reconnection that asks for another is queued behind it
  while (!pending_.empty()) {
    // Copied and erased before the call, because DoReconnect may queue more entries. That
    // push_back could otherwise invalidate a reference into the vector.
    const PendingReconnect next = pending_.front();
    pending_.erase(pending_.begin());
    // Pins that were disconnected after being queued are skipped, but their reference and type
    // copy are still freed.
    if (PinIsConnected(next.pin)) DoReconnect(next.pin, next.type);
    next.pin->Release();
    DeleteMediaTypeCopy(next.type);
  }
  --build_depth_;
}

// The first try uses the catalog name. On D_VFW_E_DUPLICATE_NAME it tries "Name 2", then "Name 3",
// and so on. On success the caller owns the creation reference and must release it.
HRESULT FilterGraph::AddCatalogFilter(size_t index, D_IBaseFilter** filter) {
  const CatalogFilter& entry = FilterCatalog()[index];
  HRESULT result = entry.create(D_IID_IBaseFilter, reinterpret_cast<void**>(filter));
  if (FAILED(result)) return result;
  std::u16string name = entry.name;
  for (int suffix = 2; (result = AddFilter(*filter, name.c_str())) == D_VFW_E_DUPLICATE_NAME; ++suffix) {
    const std::string number = std::to_string(suffix);
    // The digits are ASCII, so widening each char to char16_t keeps them.
    name = std::u16string(entry.name) + u" " + std::u16string(number.begin(), number.end());
  }
  if (FAILED(result)) {
    (*filter)->Release();
    *filter = nullptr;
  }
  return result;
}

// Through filters of the catalog: the first whose input takes the output
// and whose outputs reach the input (maybe through more of them).
HRESULT FilterGraph::ConnectThrough(D_IPin* output, D_IPin* input, int depth) {
  // Depths 0 to 3 may each add a filter, so at most four filters are chained between the two pins.
  if (depth >= kMaxChain) return D_VFW_E_CANNOT_CONNECT;
  // Catalog order is the order of preference: the first entry that leads to the input wins.
  const auto catalog = FilterCatalog();
  for (size_t index = 0; index < catalog.size(); ++index) {
    if (!OutputOffers(output, catalog[index])) continue;
    D_IBaseFilter* middle = nullptr;
    if (FAILED(AddCatalogFilter(index, &middle))) continue;
    bool reached = false;
    if (ConnectToFirstInput(output, middle)) {
      PinList pins(middle);  // read again: a parser's outputs appear once it is connected
      for (D_IPin* pin : pins.pins()) {
        if (reached || PinDirection(pin) != D_PINDIR_OUTPUT || PinIsConnected(pin)) continue;
        // A direct connection to the target input is tried first. Otherwise the builder chains
        // through more catalog filters from this output.
        reached = pin->Connect(input, nullptr) == S_OK || SUCCEEDED(ConnectThrough(pin, input, depth + 1));
      }
    }
    // Drops the creation reference. The graph's own entry keeps the filter alive until
    // RemoveFilter.
    middle->Release();
    if (reached) return S_OK;
    // A deeper call that failed has already removed its own filters, so only this candidate is
    // left to remove.
    RemoveFilter(middle);
  }
  return D_VFW_E_CANNOT_CONNECT;
}

HRESULT FilterGraph::Connect(D_IPin* output, D_IPin* input) {
  if (output == nullptr || input == nullptr) return E_POINTER;
  BuildScope scope(this);
  if (!Contains(PinOwner(output)) || !Contains(PinOwner(input))) return D_VFW_E_NOT_IN_GRAPH;
  if (state_ != D_State_Stopped) return D_VFW_E_NOT_STOPPED;
  // Callers may pass the pins in either order.
  if (PinDirection(output) != D_PINDIR_OUTPUT) std::swap(output, input);
  const HRESULT direct = output->Connect(input, nullptr);
  // Nothing was added on these paths, so Finish is not needed.
  if (SUCCEEDED(direct) || direct == D_VFW_E_ALREADY_CONNECTED) return direct;
  // On failure, Finish removes any filter the attempt left behind.
  return scope.Finish(ConnectThrough(output, input, 0));
}

// Every unconnected output of a filter rendered: S_OK for all (or none to
// render), D_VFW_S_PARTIAL_RENDER for some.
HRESULT FilterGraph::RenderOutputs(D_IBaseFilter* filter, int depth) {
  // With no unconnected outputs, tried and rendered are both 0 and the result is S_OK. This is how
  // a renderer ends the recursion. Example: three outputs with two rendered gives
  // D_VFW_S_PARTIAL_RENDER.
  int tried = 0;
  int rendered = 0;
  PinList pins(filter);
  for (D_IPin* pin : pins.pins()) {
    if (PinDirection(pin) != D_PINDIR_OUTPUT || PinIsConnected(pin)) continue;
    ++tried;
    // A partial render below still counts as rendered at this level.
    if (SUCCEEDED(RenderPin(pin, depth))) ++rendered;
  }
  if (rendered == tried) return S_OK;
  return rendered > 0 ? D_VFW_S_PARTIAL_RENDER : D_VFW_E_CANNOT_RENDER;
}

// Filters already in the graph are tried before the catalog's.
HRESULT FilterGraph::RenderPin(D_IPin* output, int depth) {
  if (PinIsConnected(output)) return D_VFW_E_ALREADY_CONNECTED;
  if (depth >= kMaxChain) return D_VFW_E_CANNOT_RENDER;
  D_IBaseFilter* const owner = PinOwner(output);
  // The pin's own filter is skipped, so an output is never routed back into its own inputs.
  for (D_IBaseFilter* filter : Filters()) {
    if (filter == owner) continue;
    PinList pins(filter);
    for (D_IPin* pin : pins.pins()) {
      if (PinDirection(pin) != D_PINDIR_INPUT || PinIsConnected(pin)) continue;
      if (output->Connect(pin, nullptr) != S_OK) continue;
      // The connection is kept only if everything downstream renders. Otherwise both sides are
      // undone and the next input is tried.
      if (SUCCEEDED(RenderOutputs(filter, depth + 1))) return S_OK;
      output->Disconnect();
      pin->Disconnect();
    }
  }
  const auto catalog = FilterCatalog();
  for (size_t index = 0; index < catalog.size(); ++index) {
    if (!OutputOffers(output, catalog[index])) continue;
    D_IBaseFilter* added = nullptr;
    if (FAILED(AddCatalogFilter(index, &added))) continue;
    // A partial render below is returned as success, and the added filter stays.
    const HRESULT result = ConnectToFirstInput(output, added) ? RenderOutputs(added, depth + 1) : D_VFW_E_CANNOT_RENDER;
    added->Release();
    if (SUCCEEDED(result)) return result;
    RemoveFilter(added);
  }
  return D_VFW_E_CANNOT_RENDER;
}

HRESULT FilterGraph::Render(D_IPin* output) {
  if (output == nullptr) return E_POINTER;
  BuildScope scope(this);
  // Checked under the lock that the scope already holds.
  if (!Contains(PinOwner(output))) return D_VFW_E_NOT_IN_GRAPH;
  if (state_ != D_State_Stopped) return D_VFW_E_NOT_STOPPED;
  if (PinDirection(output) != D_PINDIR_OUTPUT) return D_VFW_E_INVALID_DIRECTION;
  return scope.Finish(RenderPin(output, 0));
}

// Flags and context are ignored; this is plain Render.
HRESULT FilterGraph::RenderEx(D_IPin* output, DWORD, DWORD*) { return Render(output); }

// The file path doubles as the filter name when none is given. A duplicate name fails the call,
// with no numbered retry.
HRESULT FilterGraph::AddSourceFilter(LPCWSTR file, LPCWSTR filter_name, D_IBaseFilter** filter) {
  if (file == nullptr || filter == nullptr) return E_POINTER;
  std::lock_guard hold(lock_);
  HRESULT result = CreateMovieFileSource(file, filter);
  if (FAILED(result)) return result;
  result = AddFilter(*filter, filter_name ? filter_name : file);
  if (FAILED(result)) {
    (*filter)->Release();
    *filter = nullptr;
  }
  return result;
}

// The play list is ignored. The source is added inside the scope, so a failed render also removes
// it through Finish.
HRESULT FilterGraph::RenderFile(LPCWSTR file, LPCWSTR) {
  if (file == nullptr) return E_POINTER;
  BuildScope scope(this);
  if (state_ != D_State_Stopped) return D_VFW_E_NOT_STOPPED;
  D_IBaseFilter* source = nullptr;
  HRESULT result = AddSourceFilter(file, nullptr, &source);
  // AddSourceFilter has already released its filter on failure, so nothing is left to roll back.
  if (FAILED(result)) return result;
  result = RenderOutputs(source, 0);
  // The caller's reference is dropped. The graph's entry keeps the source alive.
  source->Release();
  return scope.Finish(result);
}

}  // namespace wqplat
