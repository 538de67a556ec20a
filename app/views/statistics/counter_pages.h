// How the "Statistics Summary" spreads the traffic counters over pages: two halves a page, the first
// half (rounded up) on the left. Needs no widget; any thread.
#pragma once

#include <algorithm>
#include <vector>

namespace tamsor {

struct CounterPage {
    bool operator==(const CounterPage&) const = default;

    int first = 0;   // index of the page's first counter
    int onLeft = 0;  // counters in the left half, from `first` on; the rest are in the right half
    int onRight = 0;
};

inline std::vector<CounterPage> LayOutCounterPages(int counters, int linesPerPage) {
    const int perPage = 2 * std::max(linesPerPage, 1);
    std::vector<CounterPage> pages;
    for (int first = 0; first < counters; first += perPage) {
        const int count = std::min(counters - first, perPage);
        pages.push_back({first, (count + 1) / 2, count / 2});
    }
    return pages;
}

}  // namespace tamsor
