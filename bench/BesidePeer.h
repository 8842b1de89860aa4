#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace korvanta::bench {

// Ours and a peer timed in the same iterations, their nanoseconds summed over them: ours_ms,
// <Peer>_ms and ratio, the peer's time over ours (above 1 ours is faster).
inline void ReportBesidePeer(benchmark::State& State, double OursNs, double PeerNs, const std::string& Peer) {
    const double n = double(State.iterations());
    State.counters["ours_ms"] = OursNs / n / 1e6;
    State.counters[Peer + "_ms"] = PeerNs / n / 1e6;
    State.counters["ratio"] = OursNs > 0 ? PeerNs / OursNs : 0;
}

// Runs ours and then the peer once per iteration, each timed alone, and reports them as above.
template <typename Ours, typename Peer>
void TimeBesidePeer(benchmark::State& State, Ours&& RunOurs, Peer&& RunPeer, const std::string& PeerName) {
    using Clock = std::chrono::steady_clock;
    double ours = 0;
    double peer = 0;
    for (auto _ : State) {
        const Clock::time_point start = Clock::now();
        RunOurs();
        const Clock::time_point middle = Clock::now();
        RunPeer();
        const Clock::time_point end = Clock::now();
        ours += double(std::chrono::duration_cast<std::chrono::nanoseconds>(middle - start).count());
        peer += double(std::chrono::duration_cast<std::chrono::nanoseconds>(end - middle).count());
    }
    ReportBesidePeer(State, ours, peer, PeerName);
}

} // namespace korvanta::bench
