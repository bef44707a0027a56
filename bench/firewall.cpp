// Cost of a host firewall: building one with a few patterns (once per engine and per settings
// file) and judging hosts against it (once per download).
#include <benchmark/benchmark.h>

#include "kernel/net/host_firewall.h"

namespace {

using namespace tessivane;

void BM_FirewallBuild(benchmark::State &state) {
    for (auto _ : state) {
        HostFirewall firewall(nullptr);
        firewall.addAllowed(".example.org");
        firewall.addRefused("10.0.0.0/8");
        firewall.addRefused("*");
        benchmark::DoNotOptimize(firewall.getRefused().size());
    }
}
BENCHMARK(BM_FirewallBuild);

void BM_FirewallJudge(benchmark::State &state) {
    HostFirewall firewall(nullptr);
    firewall.addAllowed("*.example.org");
    firewall.addRefused("10.0.0.0/8");
    firewall.addRefused("[fe80::*]");
    const char *hosts[] = {"www.example.org", "10.1.2.3", "[fe80::1]", "other.net"};
    for (auto _ : state)
        for (const char *host : hosts)
            benchmark::DoNotOptimize(firewall.isRefused(host));
}
BENCHMARK(BM_FirewallJudge);

} // namespace

BENCHMARK_MAIN();
