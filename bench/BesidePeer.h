#pragma once

#include <benchmark/benchmark.h>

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

} // namespace korvanta::bench
