// The bot list's update pass against a bare loop over the same objects (reference), and
// one message-bus post against calling the same handlers directly (reference).
#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "engine/objects/BotList.h"
#include "engine/objects/MessageBus.h"

namespace {

using namespace KAV;

class CountingBot : public KC_BASE {
public:
    int OnMessage(int msg, float, float, float, void*) override {
        benchmark::DoNotOptimize(++count);
        return 0;
    }
    int count = 0;
};

void Fill(KCBotList& list, int n, bool descending) {
    for (int i = 0; i < n; ++i) {
        auto* bot = new CountingBot;
        bot->priority = descending ? float(n - i) : float(i % 7);
        list.Add(bot);
    }
}

// A list already in priority order: no sort, one comparison per object.
void BM_UpdateStableList(benchmark::State& state) {
    KCBotList list;
    Fill(list, int(state.range(0)), true);
    for (auto _ : state) list.Update();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    list.DeleteAll();
}

// Reference: the same messages sent by a plain loop.
void BM_ReferenceLoop(benchmark::State& state) {
    KCBotList list;
    Fill(list, int(state.range(0)), true);
    for (auto _ : state) {
        for (KC_BASE* object : list.objects) object->OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    list.DeleteAll();
}

// A list put out of order before every pass, so every pass sorts.
void BM_UpdateResortEveryPass(benchmark::State& state) {
    KCBotList list;
    Fill(list, int(state.range(0)), false);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < list.objects.size(); ++i) list.objects[i]->priority = float(i % 7);
        state.ResumeTiming();
        list.Update();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    list.DeleteAll();
}

struct Counter {
    int calls = 0;
};

void Handler(void* user) { benchmark::DoNotOptimize(++static_cast<Counter*>(user)->calls); }

void BM_BusPost(benchmark::State& state) {
    Counter counter;
    std::vector<gListener> listeners(std::size_t(state.range(0)));
    KCMessageBus bus;
    for (gListener& listener : listeners) {
        listener.AddHandler(4, &counter, &Handler);
        listener.AddHandler(5, &counter, &Handler);
        bus.AddListener(&listener);
    }
    for (auto _ : state) bus.Post(4);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    for (gListener& listener : listeners) bus.RemoveListener(&listener);
}

// Reference: the same handlers called through plain function pointers.
void BM_ReferenceDirectCalls(benchmark::State& state) {
    Counter counter;
    std::vector<void (*)(void*)> handlers(std::size_t(state.range(0)), &Handler);
    for (auto _ : state) {
        for (auto handler : handlers) handler(&counter);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_UpdateStableList)->Arg(32)->Arg(1000);
BENCHMARK(BM_ReferenceLoop)->Arg(32)->Arg(1000);
BENCHMARK(BM_UpdateResortEveryPass)->Arg(32)->Arg(1000);
BENCHMARK(BM_BusPost)->Arg(10)->Arg(100);
BENCHMARK(BM_ReferenceDirectCalls)->Arg(10)->Arg(100);
BENCHMARK_MAIN();
