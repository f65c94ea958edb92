// Data-block exchanges (OG) per second through the device library and the simulated unit.
// Run: build/bench/bench_devicelink  (uses build/bin/libftd2xx_sim.so unless VARNELTA_FTD2XX
// names another driver).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZELK72P.h"

namespace {

using ConfigureFn = int (*)(const char*);

ConfigureFn g_configure = nullptr;

bool command(const char* text) {
  std::string line = std::string(text) + "\r";
  uint8_t reply[64] = {};
  return VqzUsbSendCmd_Adv(reinterpret_cast<const uint8_t*>(line.data()),
                           static_cast<int32_t>(line.size()), reply, 0) == 0 &&
         reply[0] == 'Y';
}

// Opens the unit, sets signals and time scale, and starts the oscilloscope at `mo`.
bool startScope(benchmark::State& state, const char* signals, const char* mo) {
  void* handle = nullptr;
  if (VqzUsbOpen(&handle) != 0) {
    state.SkipWithError("cannot open the unit");
    return false;
  }
  if (g_configure) g_configure(signals);
  if (!command(mo) || !command("OT208080") || !command("OR")) {
    state.SkipWithError("unit refused the oscilloscope set-up");
    return false;
  }
  return true;
}

void runExchanges(benchmark::State& state) {
  uint8_t block[VQZ_DATA_BLOCK];
  int64_t fresh = 0;
  for (auto _ : state) {
    if (VqzUsbGetData(reinterpret_cast<const uint8_t*>("OG\r"), 3, block) != 0) {
      state.SkipWithError("data exchange failed");
      break;
    }
    fresh += block[VQZ_DATA_BLOCK - 1] == 1;
    benchmark::DoNotOptimize(block);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["new_waveforms"] = benchmark::Counter(static_cast<double>(fresh));
  VqzUsbClose();
}

// Every exchange carries a new waveform: 1 ms/div with the unit's clock run fast enough that
// a record is always complete.
void BM_OgNewWaveformEveryTime(benchmark::State& state) {
  if (startScope(state, "timescale=1e6", "MO210778080")) runExchanges(state);
}
BENCHMARK(BM_OgNewWaveformEveryTime)->UseRealTime();

// Real time at the fastest time base: 10 us a record, so nearly every exchange is new.
void BM_OgFastestTimeBase(benchmark::State& state) {
  if (startScope(state, "", "MO000778080")) runExchanges(state);
}
BENCHMARK(BM_OgFastestTimeBase)->UseRealTime();

// Real time at 1 ms/div: a new waveform every 20 ms, status 0 in between.
void BM_OgPacedAt1msPerDiv(benchmark::State& state) {
  if (startScope(state, "", "MO210778080")) runExchanges(state);
}
BENCHMARK(BM_OgPacedAt1msPerDiv)->UseRealTime();

// Default driver: the simulated unit in bin/ beside the bench/ folder of this program.
void chooseDriver() {
  if (!std::getenv("VARNELTA_FTD2XX")) {
    char self[PATH_MAX] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
      std::string dir(self, static_cast<size_t>(n));
      dir.erase(dir.find_last_of('/'));
      setenv("VARNELTA_FTD2XX", (dir + "/../bin/libftd2xx_sim.so").c_str(), 0);
    }
  }
  // The control call lives in the same library instance the device library loads.
  if (void* lib = dlopen(std::getenv("VARNELTA_FTD2XX"), RTLD_NOW | RTLD_LOCAL))
    g_configure = reinterpret_cast<ConfigureFn>(dlsym(lib, "SimConfigure"));
}

}  // namespace

int main(int argc, char** argv) {
  chooseDriver();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
