// The filter graph manager (CLSID_FilterGraph): the filter list, graph
// building, state control, events, and seeking and volume passed to the
// renderers.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "ole32/com_object.h"
#include "platform/dshow.h"

namespace wqplat {

HRESULT CreateFilterGraph(REFIID iid, void** object);

// One object serves as graph builder, media control, seeking, event source and sink, filter and
// audio control. Graph and building state sit under lock_, and the event queue sits under its own
// event_lock_.
class FilterGraph final : public ComObject<D_IFilterGraph2>,
                          public D_IMediaControl,
                          public D_IMediaSeeking,
                          public D_IMediaEventEx,
                          public D_IMediaEventSink,
                          public D_IMediaFilter,
                          public D_IBasicAudio {
 public:
  FilterGraph();

  HRESULT QueryInterface(REFIID iid, void** object) override;
  // Every interface base forwards here, so all interfaces of the graph share the single ComObject
  // reference count.
  ULONG AddRef() override { return ComObject::AddRef(); }
  ULONG Release() override { return ComObject::Release(); }

  // Filter list.
  HRESULT AddFilter(D_IBaseFilter* filter, LPCWSTR name) override;
  HRESULT RemoveFilter(D_IBaseFilter* filter) override;
  HRESULT EnumFilters(D_IEnumFilters** filters) override;
  HRESULT FindFilterByName(LPCWSTR name, D_IBaseFilter** filter) override;
  HRESULT SetDefaultSyncSource() override;

  // Building (filter_graph_building.cpp).
  HRESULT ConnectDirect(D_IPin* output, D_IPin* input, const D_AM_MEDIA_TYPE* type) override;
  HRESULT Reconnect(D_IPin* pin) override;
  HRESULT ReconnectEx(D_IPin* pin, const D_AM_MEDIA_TYPE* type) override;
  HRESULT Disconnect(D_IPin* pin) override;
  HRESULT Connect(D_IPin* output, D_IPin* input) override;
  HRESULT Render(D_IPin* output) override;
  HRESULT RenderFile(LPCWSTR file, LPCWSTR play_list) override;
  HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR filter_name, D_IBaseFilter** filter) override;
  // Accepted and ignored: these three report success without doing anything.
  HRESULT SetLogFile(DWORD_PTR) override { return S_OK; }
  HRESULT Abort() override { return S_OK; }
  HRESULT ShouldOperationContinue() override { return S_OK; }
  // Moniker-based source creation is not supported.
  HRESULT AddSourceFilterForMoniker(IUnknown*, IUnknown*, LPCWSTR, D_IBaseFilter**) override { return E_NOTIMPL; }
  HRESULT RenderEx(D_IPin* output, DWORD flags, DWORD* context) override;

  // Control.
  HRESULT GetTypeInfoCount(UINT* count) override;
  // Late binding through IDispatch is not supported; only the typed interfaces work.
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT Run() override;
  HRESULT Pause() override;
  HRESULT Stop() override;
  HRESULT GetState(LONG timeout_ms, D_OAFilterState* state) override;
  // The automation form renders with no play list, exactly as the wide-string form does.
  HRESULT RenderFile(BSTR file) override { return RenderFile(file, nullptr); }
  HRESULT AddSourceFilter(BSTR, IDispatch**) override { return E_NOTIMPL; }
  HRESULT get_FilterCollection(IDispatch**) override { return E_NOTIMPL; }
  HRESULT get_RegFilterCollection(IDispatch**) override { return E_NOTIMPL; }
  HRESULT StopWhenReady() override;

  // The graph as a filter.
  HRESULT GetClassID(CLSID* clsid) override;
  // The given start time is dropped; the graph picks its own start as IMediaControl::Run does.
  HRESULT Run(D_REFERENCE_TIME) override { return Run(); }
  HRESULT GetState(DWORD timeout_ms, D_FILTER_STATE* state) override;
  HRESULT SetSyncSource(D_IReferenceClock* clock) override;
  HRESULT GetSyncSource(D_IReferenceClock** clock) override;

  // Events (filter_graph_events.cpp).
  HRESULT GetEventHandle(D_OAEVENT* event) override;
  HRESULT GetEvent(LONG* code, LONG_PTR* parameter1, LONG_PTR* parameter2, LONG timeout_ms) override;
  HRESULT WaitForCompletion(LONG timeout_ms, LONG* code) override;
  // Default-handling and parameter-freeing calls succeed without changing anything; event
  // parameters are plain values here.
  HRESULT CancelDefaultHandling(LONG) override { return S_OK; }
  HRESULT RestoreDefaultHandling(LONG) override { return S_OK; }
  HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }
  // Window notification is unsupported; callers must wait on the event handle or call GetEvent.
  HRESULT SetNotifyWindow(D_OAHWND, LONG, LONG_PTR) override { return E_NOTIMPL; }
  HRESULT SetNotifyFlags(LONG) override { return S_OK; }
  HRESULT GetNotifyFlags(LONG* no_notify) override;
  HRESULT Notify(LONG code, LONG_PTR parameter1, LONG_PTR parameter2) override;

  // Seeking and volume (filter_graph_seeking.cpp).
  HRESULT GetCapabilities(DWORD* capabilities) override;
  HRESULT CheckCapabilities(DWORD* capabilities) override;
  HRESULT IsFormatSupported(const GUID* format) override;
  HRESULT QueryPreferredFormat(GUID* format) override;
  HRESULT GetTimeFormat(GUID* format) override;
  HRESULT IsUsingTimeFormat(const GUID* format) override;
  HRESULT SetTimeFormat(const GUID* format) override;
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;
  HRESULT GetCurrentPosition(LONGLONG* current) override;
  HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG source,
                            const GUID* source_format) override;
  HRESULT SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) override;
  HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT SetRate(double rate) override;
  HRESULT GetRate(double* rate) override;
  HRESULT GetPreroll(LONGLONG* preroll) override;
  HRESULT put_Volume(LONG volume) override;
  HRESULT get_Volume(LONG* volume) override;
  HRESULT put_Balance(LONG balance) override;
  HRESULT get_Balance(LONG* balance) override;

 private:
  // One member of the graph. Names must be unique: AddFilter answers D_VFW_E_DUPLICATE_NAME, and
  // AddCatalogFilter retries with numbered names until it stops.
  struct Entry {
    D_IBaseFilter* filter;  // referenced
    std::u16string name;
  };
  // A reconnection asked for during a building call. The pin carries the reference taken in
  // ReconnectEx, and the type is an owned copy or null; both are freed once RunPendingReconnects
  // has handled the entry.
  struct PendingReconnect {
    D_IPin* pin;  // referenced
    D_AM_MEDIA_TYPE* type;
  };
  // One queued notification, in the form IMediaEventEx::GetEvent hands back.
  struct Event {
    LONG code;
    LONG_PTR parameter1;
    LONG_PTR parameter2;
  };
  // Counts nested building calls; the outermost one runs the reconnections
  // asked for meanwhile, and on failure removes the filters it added.
  class BuildScope;

  // Private, so the object is destroyed only through Release.
  ~FilterGraph() override;
  // Stops the graph and lets every filter leave it before the graph ends.
  void LastRelease() override;
  bool Contains(D_IBaseFilter* filter) const;
  // Returned as a copy, so RenderPin and BuildScope::Finish can walk it while filters are added or
  // removed.
  std::vector<D_IBaseFilter*> Filters() const;
  // Downstream filters first, as state changes go.
  std::vector<D_IBaseFilter*> FiltersDownstreamFirst() const;
  void DistributeClock();
  HRESULT PauseFilters();
  HRESULT RunFilters(D_REFERENCE_TIME start);
  // Waits until every paused filter has finished its change (a renderer:
  // holds its first sample), each for a bounded time.
  void AwaitCue();
  D_REFERENCE_TIME ClockTime() const;
  // The start to give Run: stream time goes on from where it was paused.
  D_REFERENCE_TIME StartTimeFromNow() const;
  void ResetCompletion();

  HRESULT RenderPin(D_IPin* output, int depth);
  HRESULT RenderOutputs(D_IBaseFilter* filter, int depth);
  HRESULT ConnectThrough(D_IPin* output, D_IPin* input, int depth);
  HRESULT DoReconnect(D_IPin* pin, const D_AM_MEDIA_TYPE* type);
  void RunPendingReconnects();
  HRESULT AddCatalogFilter(size_t index, D_IBaseFilter** filter);
  void DisconnectAll(D_IBaseFilter* filter);

  // Each renderer of the graph that can seek, referenced.
  std::vector<D_IMediaSeeking*> RendererSeeking() const;
  // Every filter that answers IBasicAudio, not only renderers. Each pointer carries a reference
  // that the caller must release.
  std::vector<D_IBasicAudio*> AudioRenderers() const;
  void QueueEvent(const Event& event);

  // Recursive because building calls nest: BuildScope holds it while AddFilter, RemoveFilter and
  // AddSourceFilter are called, and AddSourceFilter locks it again inside RenderFile.
  mutable std::recursive_mutex lock_;
  std::vector<Entry> filters_;
  // Changed only through the control calls. SetPositions pauses filters directly and leaves this
  // unchanged.
  D_FILTER_STATE state_ = D_State_Stopped;
  D_IReferenceClock* clock_ = nullptr;
  bool clock_chosen_ = false;
  // Reference time handed to RunFilters. SetPositions recomputes it after a seek on a running
  // graph.
  D_REFERENCE_TIME start_time_ = 0;
  // SetPositions sets this to 0 after a real position change, so the next start begins again at
  // stream time 0.
  D_REFERENCE_TIME paused_at_ = 0;  // stream time when paused
  // Above zero while a building call is in progress. ReconnectEx then queues into pending_ instead
  // of reconnecting at once.
  int build_depth_ = 0;
  // Run in queue order by the outermost BuildScope. Entries added during the run go to the back.
  std::vector<PendingReconnect> pending_;
  int unnamed_filters_ = 0;

  // Guards the event queue separately from lock_.
  std::mutex event_lock_;
  std::condition_variable event_arrived_;
  std::deque<Event> events_;
  HANDLE event_handle_ = nullptr;
  LONG completion_code_ = 0;
  int renderers_total_ = 0;
  int renderers_completed_ = 0;
};

}  // namespace wqplat
