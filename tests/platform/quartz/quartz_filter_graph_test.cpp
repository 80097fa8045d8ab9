/*
 * Tests the filter graph manager with small test filters. It covers adding, naming and removing
 * filters, direct and full connection, Render's choice of renderer, and reconnecting from inside a
 * connection. It also covers state changes, completion and event delivery, and how the null
 * renderer answers for its pins and allocators. The helpers read facts out of filters without
 * keeping references: each reference an enumerator or QueryFilterInfo returns is released, and the
 * pointer is then used only for comparison. Graph tests release the graph first, which stops it
 * and removes its filters, and then release the filters they created.
 */
#include <gtest/gtest.h>

#include <string>

#include "quartz_test_filters.h"

namespace {

using wqtest::CreateGraph;
using wqtest::Query;
using wqtest::References;
using wqtest::TestSink;
using wqtest::TestSource;

// Collects the filters in enumeration order. Each pointer is released at once, so the vector holds
// borrowed pointers that stay valid only while the graph keeps those filters.
std::vector<D_IBaseFilter*> EnumeratedFilters(D_IGraphBuilder* graph) {
  std::vector<D_IBaseFilter*> filters;
  D_IEnumFilters* enumerator = nullptr;
  EXPECT_EQ(graph->EnumFilters(&enumerator), S_OK);
  D_IBaseFilter* filter = nullptr;
  while (enumerator->Next(1, &filter, nullptr) == S_OK) {
    filters.push_back(filter);
    filter->Release();
  }
  enumerator->Release();
  return filters;
}

// Returns the graph the filter belongs to, or null. The reference QueryFilterInfo adds is dropped,
// so the result is only for comparison.
D_IFilterGraph* GraphOf(D_IBaseFilter* filter) {
  D_FILTER_INFO info{};
  EXPECT_EQ(filter->QueryFilterInfo(&info), S_OK);
  if (info.pGraph) info.pGraph->Release();
  return info.pGraph;
}

// Reads the state with a zero timeout and ignores the result code, so a pause still in progress
// reads as paused.
D_FILTER_STATE StateOf(D_IBaseFilter* filter) {
  D_FILTER_STATE state{};
  filter->GetState(0, &state);
  return state;
}

TEST(QuartzFilterGraph, KeepsAListOfNamedFiltersAndLetsThemGo) {
  D_IGraphBuilder* graph = CreateGraph();
  auto* source = new TestSource(1, 16);
  auto* sink = new TestSink(wqtest::AnyType);
  EXPECT_EQ(graph->AddFilter(source, u"Source"), S_OK);
  EXPECT_EQ(graph->AddFilter(sink, u"Sink"), S_OK);
  // The same filter added twice is refused with E_INVALIDARG, and a new filter under a taken name
  // is refused with D_VFW_E_DUPLICATE_NAME. The refused filter keeps its single reference and has
  // no graph.
  EXPECT_EQ(graph->AddFilter(sink, u"Again"), E_INVALIDARG);
  auto* other = new TestSink(wqtest::AnyType);
  EXPECT_EQ(graph->AddFilter(other, u"Sink"), D_VFW_E_DUPLICATE_NAME);
  EXPECT_EQ(References(other), 1u);
  EXPECT_EQ(GraphOf(other), nullptr);
  other->Release();

  // Enumeration follows the order in which the filters were added.
  EXPECT_EQ(EnumeratedFilters(graph), (std::vector<D_IBaseFilter*>{source, sink}));
  D_IBaseFilter* found = nullptr;
  EXPECT_EQ(graph->FindFilterByName(u"Sink", &found), S_OK);
  EXPECT_EQ(found, sink);
  found->Release();
  EXPECT_EQ(graph->FindFilterByName(u"Nobody", &found), D_VFW_E_NOT_FOUND);
  EXPECT_EQ(GraphOf(sink), graph);
  // The graph holds one reference in addition to the test's, which makes 2.
  EXPECT_EQ(References(sink), 2u);

  EXPECT_EQ(graph->ConnectDirect(source->output(), sink->input(), nullptr), S_OK);
  // Removing a connected filter disconnects it, clears its graph and drops the graph's reference;
  // a second removal finds nothing.
  EXPECT_EQ(graph->RemoveFilter(sink), S_OK);
  EXPECT_EQ(GraphOf(sink), nullptr);
  D_IPin* peer = nullptr;
  EXPECT_EQ(source->output()->ConnectedTo(&peer), D_VFW_E_NOT_CONNECTED);
  EXPECT_EQ(References(sink), 1u);
  EXPECT_EQ(graph->RemoveFilter(sink), D_VFW_E_NOT_FOUND);

  // Releasing the graph lets go of the source too, leaving only the test's one reference.
  graph->Release();
  EXPECT_EQ(References(source), 1u);
  source->Release();
  sink->Release();
  CoUninitialize();
}

TEST(QuartzFilterGraph, FinalReleaseStopsTheGraphAndEveryFilterLeavesIt) {
  D_IGraphBuilder* graph = CreateGraph();
  auto* source = new TestSource(1000, 16);
  auto* sink = new TestSink(wqtest::AnyType);
  graph->AddFilter(source, u"Source");
  graph->AddFilter(sink, u"Sink");
  ASSERT_EQ(graph->ConnectDirect(source->output(), sink->input(), nullptr), S_OK);
  auto* control = Query<D_IMediaControl>(graph, D_IID_IMediaControl);
  ASSERT_EQ(control->Run(), S_OK);
  EXPECT_EQ(StateOf(source), D_State_Running);
  control->Release();

  // The final release of a running graph stops each filter, breaks their connections and removes
  // them from the graph, leaving each with only the test's reference.
  EXPECT_EQ(graph->Release(), 0u);
  EXPECT_EQ(StateOf(source), D_State_Stopped);
  EXPECT_EQ(StateOf(sink), D_State_Stopped);
  EXPECT_EQ(GraphOf(source), nullptr);
  EXPECT_EQ(GraphOf(sink), nullptr);
  D_IPin* peer = nullptr;
  EXPECT_EQ(sink->input()->ConnectedTo(&peer), D_VFW_E_NOT_CONNECTED);
  EXPECT_EQ(References(source), 1u);
  EXPECT_EQ(References(sink), 1u);
  source->Release();
  sink->Release();
  CoUninitialize();
}

TEST(QuartzFilterGraph, ConnectsDirectlyOnlyWhatBothPinsTake) {
  D_IGraphBuilder* graph = CreateGraph();
  auto* source = new TestSource(1, 16);
  auto* audio_sink = new TestSink(wqtest::PcmAudio);
  auto* video_sink = new TestSink(wqtest::Rgb24Video);
  graph->AddFilter(source, u"Source");
  graph->AddFilter(audio_sink, u"Audio");

  // Three refusals: a pin whose filter is not in the graph, a pair of pins that share no type, and
  // an input pin passed as the output.
  EXPECT_EQ(graph->ConnectDirect(source->output(), video_sink->input(), nullptr), D_VFW_E_NOT_IN_GRAPH);
  EXPECT_EQ(graph->ConnectDirect(source->output(), audio_sink->input(), nullptr), D_VFW_E_NO_ACCEPTABLE_TYPES);
  EXPECT_EQ(graph->ConnectDirect(audio_sink->input(), source->output(), nullptr), D_VFW_E_INVALID_DIRECTION);

  graph->AddFilter(video_sink, u"Video");
  // Connect succeeds once the video sink is in the graph, and the agreed type is the sink's RGB24
  // video.
  EXPECT_EQ(graph->Connect(source->output(), video_sink->input()), S_OK);
  EXPECT_TRUE(wqtest::Rgb24Video(video_sink->connected));
  EXPECT_EQ(graph->ConnectDirect(source->output(), video_sink->input(), nullptr), D_VFW_E_ALREADY_CONNECTED);
  // Disconnect acts on one pin, so each side is freed separately; a pin that is already free
  // answers S_FALSE.
  EXPECT_EQ(graph->Disconnect(video_sink->input()), S_OK);
  EXPECT_EQ(graph->Disconnect(source->output()), S_OK);
  EXPECT_EQ(graph->Disconnect(source->output()), S_FALSE);

  graph->Release();
  // Each filter is released through IUnknown and must end at zero, which shows the graph kept no
  // references.
  for (IUnknown* filter : std::initializer_list<D_IBaseFilter*>{source, audio_sink, video_sink}) {
    EXPECT_EQ(filter->Release(), 0u);
  }
  CoUninitialize();
}

TEST(QuartzFilterGraph, RenderEndsAtARendererInTheGraphBeforeAddingOne) {
  D_IGraphBuilder* graph = CreateGraph();
  auto* source = new TestSource(1, 16);
  auto* sink = new TestSink(wqtest::Rgb24Video);
  graph->AddFilter(source, u"Source");
  graph->AddFilter(sink, u"Sink");
  // Render accepts only output pins.
  EXPECT_EQ(graph->Render(sink->input()), D_VFW_E_INVALID_DIRECTION);
  // A renderer that takes the type is already in the graph, so Render connects to it and adds
  // nothing: the count stays at two and the sink sees one connection.
  EXPECT_EQ(graph->Render(source->output()), S_OK);
  EXPECT_EQ(EnumeratedFilters(graph).size(), 2u);
  EXPECT_EQ(sink->connections, 1);
  EXPECT_EQ(graph->Render(source->output()), D_VFW_E_ALREADY_CONNECTED);

  // Without one, video ends in the default renderer the graph adds.
  graph->RemoveFilter(sink);
  // After the sink is removed, the second filter listed is the null renderer the graph added,
  // placed after the source.
  EXPECT_EQ(graph->Render(source->output()), S_OK);
  const auto filters = EnumeratedFilters(graph);
  ASSERT_EQ(filters.size(), 2u);
  CLSID clsid{};
  filters[1]->GetClassID(&clsid);
  EXPECT_EQ(clsid, D_CLSID_NullRenderer);

  graph->Release();
  EXPECT_EQ(source->Release(), 0u);
  EXPECT_EQ(sink->Release(), 0u);
  CoUninitialize();
}

TEST(QuartzFilterGraph, ReconnectAskedDuringAConnectionRunsAfterItReturns) {
  D_IGraphBuilder* graph = CreateGraph();
  auto* source = new TestSource(1, 16);
  // The sink asks to be reconnected while its first connection completes.
  struct ReconnectingSink final : wqplat::RendererFilter {
    ReconnectingSink() : RendererFilter(wqtest::kTestFilterClsid) {}
    HRESULT CheckMediaType(const D_AM_MEDIA_TYPE&) override { return S_OK; }
    HRESULT Render(D_IMediaSample*) override { return S_OK; }
    // On the first connection the sink asks the graph to reconnect its own pin and records the
    // count at that moment. The count is still 1 when the call returns, which shows the reconnect
    // did not run inside this call.
    HRESULT OnConnected(const D_AM_MEDIA_TYPE&) override {
      if (++connections == 1) {
        asked = graph()->Reconnect(Pin(0));
        connections_when_asked = connections;
      }
      return S_OK;
    }
    int connections = 0;
    int connections_when_asked = 0;
    HRESULT asked = E_FAIL;
  };
  auto* sink = new ReconnectingSink();
  graph->AddFilter(source, u"Source");
  graph->AddFilter(sink, u"Sink");

  // The reconnect ran after ConnectDirect finished, which produced the second OnConnected, and the
  // pin is still connected.
  EXPECT_EQ(graph->ConnectDirect(source->output(), sink->Pin(0), nullptr), S_OK);
  EXPECT_EQ(sink->asked, S_OK);
  EXPECT_EQ(sink->connections_when_asked, 1);
  EXPECT_EQ(sink->connections, 2);
  EXPECT_TRUE(sink->Pin(0)->IsConnected());

  auto* control = Query<D_IMediaControl>(graph, D_IID_IMediaControl);
  control->Pause();
  // Once the graph is paused, Reconnect is refused with D_VFW_E_WRONG_STATE.
  EXPECT_EQ(graph->Reconnect(sink->Pin(0)), D_VFW_E_WRONG_STATE);
  control->Stop();
  control->Release();
  graph->Release();
  EXPECT_EQ(source->Release(), 0u);
  EXPECT_EQ(sink->Release(), 0u);
  CoUninitialize();
}

// A renderer's pause is complete once it holds a sample or the end of the
// stream; until then the pause answers S_FALSE and its state is
// intermediate.
TEST(QuartzFilterGraph, ARenderersPauseCompletesWithItsFirstSampleOrTheEnd) {
  // Runs once with a source of three samples and once with an empty source, where the end of the
  // stream alone must complete the pause.
  for (const int samples : {3, 0}) {
    SCOPED_TRACE(samples);
    D_IGraphBuilder* graph = CreateGraph();
    auto* source = new TestSource(samples, 16);
    auto* sink = new TestSink(wqtest::AnyType);
    graph->AddFilter(source, u"Source");
    graph->AddFilter(sink, u"Sink");
    ASSERT_EQ(graph->Render(source->output()), S_OK);
    // The sink is paused before the source, so nothing has reached it yet.
    EXPECT_EQ(sink->Pause(), S_FALSE);
    D_FILTER_STATE state{};
    EXPECT_EQ(sink->GetState(0, &state), D_VFW_S_STATE_INTERMEDIATE);
    EXPECT_EQ(state, D_State_Paused);
    EXPECT_EQ(source->Pause(), S_OK);  // starts pushing
    // Waits up to 20 seconds for the pause to complete.
    EXPECT_EQ(sink->GetState(20'000, &state), S_OK);
    EXPECT_EQ(sink->Pause(), S_OK) << "paused again with what it holds";
    EXPECT_EQ(sink->Stop(), S_OK);
    EXPECT_EQ(source->Stop(), S_OK);
    graph->Release();
    for (IUnknown* filter : std::initializer_list<D_IBaseFilter*>{source, sink}) EXPECT_EQ(filter->Release(), 0u);
    CoUninitialize();
  }
}

TEST(QuartzFilterGraph, StateChangesReachEveryFilter) {
  D_IGraphBuilder* graph = CreateGraph();
  auto* source = new TestSource(1000, 16);
  auto* sink = new TestSink(wqtest::AnyType);
  // Idle is in the graph but connected to nothing, yet every state change must reach it too.
  auto* idle = new TestSink(wqtest::AnyType);
  graph->AddFilter(source, u"Source");
  graph->AddFilter(sink, u"Sink");
  graph->AddFilter(idle, u"Idle");
  ASSERT_EQ(graph->Render(source->output()), S_OK);
  auto* control = Query<D_IMediaControl>(graph, D_IID_IMediaControl);
  auto* as_filter = Query<D_IMediaFilter>(graph, D_IID_IMediaFilter);

  // A pause from stopped answers S_FALSE: the sink has no sample yet.
  const struct {
    // The IMediaControl method that makes this step's change.
    HRESULT (D_IMediaControl::*change)();
    D_FILTER_STATE state;
    HRESULT result;
  } steps[] = {{&D_IMediaControl::Pause, D_State_Paused, S_FALSE}, {&D_IMediaControl::Run, D_State_Running, S_OK},
               {&D_IMediaControl::Pause, D_State_Paused, S_OK},    {&D_IMediaControl::Stop, D_State_Stopped, S_OK},
               {&D_IMediaControl::Run, D_State_Running, S_OK},     {&D_IMediaControl::Stop, D_State_Stopped, S_OK}};
  for (const auto& step : steps) {
    // After each step, all three filters report the target state at once. The graph's own state
    // must match after waiting for any pause to complete.
    EXPECT_EQ((control->*step.change)(), step.result);
    for (D_IBaseFilter* filter : std::initializer_list<D_IBaseFilter*>{source, sink, idle}) {
      EXPECT_EQ(StateOf(filter), step.state);
    }
    D_OAFilterState state = -1;
    EXPECT_EQ(control->GetState(20'000, &state), S_OK);  // a pause completes with the first sample
    EXPECT_EQ(state, step.state);
    D_FILTER_STATE filter_state{};
    EXPECT_EQ(as_filter->GetState(0, &filter_state), S_OK);
    EXPECT_EQ(filter_state, step.state);
  }
  D_IReferenceClock* clock = nullptr;
  EXPECT_EQ(as_filter->GetSyncSource(&clock), S_OK);
  EXPECT_NE(clock, nullptr);  // the system clock, chosen on the first pause
  D_IReferenceClock* filter_clock = nullptr;
  // The graph gave the same clock to the sink.
  sink->GetSyncSource(&filter_clock);
  EXPECT_EQ(filter_clock, clock);
  filter_clock->Release();
  clock->Release();

  as_filter->Release();
  control->Release();
  graph->Release();
  for (IUnknown* filter : std::initializer_list<D_IBaseFilter*>{source, sink, idle}) EXPECT_EQ(filter->Release(), 0u);
  CoUninitialize();
}

TEST(QuartzFilterGraph, CompletesOnceEveryRendererHasEnded) {
  D_IGraphBuilder* graph = CreateGraph();
  auto* short_source = new TestSource(1, 16);
  auto* long_source = new TestSource(20, 16);
  auto* short_sink = new TestSink(wqtest::AnyType);
  auto* long_sink = new TestSink(wqtest::AnyType);
  graph->AddFilter(short_source, u"Short source");
  graph->AddFilter(long_source, u"Long source");
  graph->AddFilter(short_sink, u"Short sink");
  graph->AddFilter(long_sink, u"Long sink");
  ASSERT_EQ(graph->ConnectDirect(short_source->output(), short_sink->input(), nullptr), S_OK);
  ASSERT_EQ(graph->ConnectDirect(long_source->output(), long_sink->input(), nullptr), S_OK);
  auto* control = Query<D_IMediaControl>(graph, D_IID_IMediaControl);
  auto* events = Query<D_IMediaEvent>(graph, D_IID_IMediaEvent);

  LONG code = -1;
  // Before Run there is nothing to wait for, so the call fails with D_VFW_E_WRONG_STATE.
  EXPECT_EQ(events->WaitForCompletion(0, &code), D_VFW_E_WRONG_STATE);
  ASSERT_EQ(control->Run(), S_OK);
  // Completion waits for both renderers, so all 20 samples of the long stream have arrived by
  // then.
  EXPECT_EQ(events->WaitForCompletion(10'000, &code), S_OK);
  EXPECT_EQ(code, D_EC_COMPLETE);
  EXPECT_EQ(long_sink->ReceivedCount(), 20u);
  EXPECT_EQ(short_sink->ReceivedCount(), 1u);
  // Samples come in stream order with their times.
  const auto received = long_sink->Received();
  // A start of 500000 for index 5 fits samples of 100000 each with the first one starting at zero.
  EXPECT_EQ(received[5].start, 500'000);
  EXPECT_EQ(received[5].bytes.size(), 16u);

  LONG_PTR parameter1 = -1;
  LONG_PTR parameter2 = -1;
  // The completion is also queued as an event, with S_OK as its first parameter. Once it is taken
  // the queue is empty, and a zero-wait GetEvent answers E_ABORT.
  EXPECT_EQ(events->GetEvent(&code, &parameter1, &parameter2, 0), S_OK);
  EXPECT_EQ(code, D_EC_COMPLETE);
  EXPECT_EQ(parameter1, S_OK);
  EXPECT_EQ(events->GetEvent(&code, &parameter1, &parameter2, 0), E_ABORT);

  // Events that filters report go to the application as they are.
  auto* sink_side = Query<D_IMediaEventSink>(graph, D_IID_IMediaEventSink);
  // A notification pushed through the sink side signals the event handle. Taking the event resets
  // the handle, so the second zero-wait check times out.
  sink_side->Notify(D_EC_QUALITY_CHANGE, 7, 8);
  D_OAEVENT handle = 0;
  events->GetEventHandle(&handle);
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(handle), 0), WAIT_OBJECT_0);
  EXPECT_EQ(events->GetEvent(&code, &parameter1, &parameter2, 0), S_OK);
  EXPECT_EQ(code, D_EC_QUALITY_CHANGE);
  EXPECT_EQ(parameter2, 8);
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(handle), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  sink_side->Release();

  events->Release();
  control->Release();
  graph->Release();
  for (IUnknown* filter : std::initializer_list<D_IBaseFilter*>{short_source, long_source, short_sink, long_sink}) {
    EXPECT_EQ(filter->Release(), 0u);
  }
  CoUninitialize();
}

TEST(QuartzFilterGraph, WaitForCompletionTimesOutWhileTheStreamGoesOn) {
  D_IGraphBuilder* graph = CreateGraph();
  auto* source = new TestSource(100'000, 16);
  auto* sink = new TestSink(wqtest::AnyType);
  graph->AddFilter(source, u"Source");
  graph->AddFilter(sink, u"Sink");
  ASSERT_EQ(graph->Render(source->output()), S_OK);
  auto* control = Query<D_IMediaControl>(graph, D_IID_IMediaControl);
  auto* events = Query<D_IMediaEvent>(graph, D_IID_IMediaEvent);
  ASSERT_EQ(control->Run(), S_OK);
  LONG code = -1;
  // The 100000-sample stream is still going after 50 ms, so the wait gives up with E_ABORT and
  // sets the code to 0.
  EXPECT_EQ(events->WaitForCompletion(50, &code), E_ABORT);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(control->Stop(), S_OK);
  events->Release();
  control->Release();
  graph->Release();
  EXPECT_EQ(source->Release(), 0u);
  EXPECT_EQ(sink->Release(), 0u);
  CoUninitialize();
}

TEST(QuartzFilterGraph, WithoutRenderersSeekingAndVolumeAreNotImplemented) {
  D_IGraphBuilder* graph = CreateGraph();
  // A graph with no filters answers these seeking and volume calls with E_NOTIMPL, yet still
  // reports the media time format as supported.
  auto* seeking = Query<D_IMediaSeeking>(graph, D_IID_IMediaSeeking);
  auto* audio = Query<D_IBasicAudio>(graph, D_IID_IBasicAudio);
  LONGLONG value = 0;
  EXPECT_EQ(seeking->GetDuration(&value), E_NOTIMPL);
  EXPECT_EQ(seeking->SetPositions(&value, D_AM_SEEKING_AbsolutePositioning, nullptr, 0), E_NOTIMPL);
  EXPECT_EQ(seeking->IsFormatSupported(&D_TIME_FORMAT_MEDIA_TIME), S_OK);
  LONG volume = 0;
  EXPECT_EQ(audio->get_Volume(&volume), E_NOTIMPL);
  EXPECT_EQ(audio->put_Volume(0), E_NOTIMPL);
  audio->Release();
  seeking->Release();
  EXPECT_EQ(graph->Release(), 0u);
  CoUninitialize();
}

// The null renderer and its input pin, found by name.
class NullRendererTest : public testing::Test {
 protected:
  // Creates a null renderer directly through COM, outside any graph, and looks up its input pin
  // named In. TearDown releases the pin first so the renderer's final release reaches zero.
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_EQ(CoCreateInstance(D_CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, D_IID_IBaseFilter,
                               reinterpret_cast<void**>(&renderer_)),
              S_OK);
    ASSERT_EQ(renderer_->FindPin(u"In", &input_), S_OK);
  }
  void TearDown() override {
    if (input_) input_->Release();
    EXPECT_EQ(renderer_->Release(), 0u);
    CoUninitialize();
  }

  D_IBaseFilter* renderer_ = nullptr;
  D_IPin* input_ = nullptr;
};

TEST_F(NullRendererTest, TakesAnyType) {
  D_AM_MEDIA_TYPE stream{};
  stream.majortype = D_MEDIATYPE_Stream;
  EXPECT_EQ(input_->QueryAccept(&stream), S_OK);
}

// With its input unconnected there is no sample to wait for, so Pause completes at once instead of
// answering S_FALSE.
TEST_F(NullRendererTest, PausesAtOnceWhileUnconnected) {
  EXPECT_EQ(renderer_->Pause(), S_OK);
  D_FILTER_STATE state{};
  EXPECT_EQ(renderer_->GetState(0, &state), S_OK);
  EXPECT_EQ(state, D_State_Paused);
  EXPECT_EQ(renderer_->Stop(), S_OK);
}

// A skip of exactly the pins that remain reaches the end; a skip past the
// last pin stays where it was.
TEST_F(NullRendererTest, APinEnumeratorSkipsToItsEndButNotPastIt) {
  D_IEnumPins* pins = nullptr;
  ASSERT_EQ(renderer_->EnumPins(&pins), S_OK);
  // Two is more than the single pin, so the position stays at the start and Next still yields the
  // input.
  EXPECT_EQ(pins->Skip(2), S_FALSE);
  D_IPin* got = nullptr;
  ASSERT_EQ(pins->Next(1, &got, nullptr), S_OK);
  EXPECT_EQ(got, input_);
  got->Release();
  // Now at the end, even a skip of one goes past it and fails.
  EXPECT_EQ(pins->Skip(1), S_FALSE);
  EXPECT_EQ(pins->Next(1, &got, nullptr), S_FALSE);
  EXPECT_EQ(pins->Reset(), S_OK);
  EXPECT_EQ(pins->Skip(1), S_OK) << "the one pin there is";
  EXPECT_EQ(pins->Next(1, &got, nullptr), S_FALSE);
  EXPECT_EQ(pins->Skip(0), S_OK) << "none, at the end";
  pins->Release();
}

TEST_F(NullRendererTest, AnUnconnectedPinGivesTheEmptyTypeOfOneByteSamples) {
  D_AM_MEDIA_TYPE type{};
  type.majortype = D_MEDIATYPE_Stream;
  type.lSampleSize = 4096;
  // Even on an unconnected pin, ConnectionMediaType overwrites the caller's type with a null major
  // type, fixed one-byte samples and no format block.
  EXPECT_EQ(input_->ConnectionMediaType(&type), D_VFW_E_NOT_CONNECTED);
  EXPECT_EQ(type.majortype, GUID_NULL);
  EXPECT_EQ(type.bFixedSizeSamples, TRUE);
  EXPECT_EQ(type.lSampleSize, 1u);
  EXPECT_EQ(type.cbFormat, 0u);
  EXPECT_EQ(type.pbFormat, nullptr);
}

TEST_F(NullRendererTest, AnswersMissingPinsAndAllocatorsAsTheBaseFilterDoes) {
  D_IPin* found = input_;
  // An unknown name and a null name both fail and set the output to null. The output starts
  // non-null, which shows it is written.
  for (LPCWSTR missing : {static_cast<LPCWSTR>(u"Nope"), static_cast<LPCWSTR>(nullptr)}) {
    EXPECT_EQ(renderer_->FindPin(missing, &found), D_VFW_E_NOT_FOUND);
    EXPECT_EQ(found, nullptr);
  }
  EXPECT_EQ(renderer_->FindPin(u"In", nullptr), E_POINTER);

  D_IMemInputPin* memory = nullptr;
  ASSERT_EQ(input_->QueryInterface(D_IID_IMemInputPin, reinterpret_cast<void**>(&memory)), S_OK);
  D_IMemAllocator* given = nullptr;
  ASSERT_EQ(memory->GetAllocator(&given), S_OK);
  // A null allocator is refused with E_POINTER, and afterwards the pin still gives the same
  // allocator object as before.
  EXPECT_EQ(memory->NotifyAllocator(nullptr, TRUE), E_POINTER);
  D_IMemAllocator* kept = nullptr;
  ASSERT_EQ(memory->GetAllocator(&kept), S_OK);
  EXPECT_EQ(kept, given);
  kept->Release();
  given->Release();
  memory->Release();
}

}  // namespace
