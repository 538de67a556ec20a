#include "engine/capture/filter/frame_filter.h"

#include "engine/layers/filter/filter_file_lines.h"

namespace tamsor {

void CFrameFilter::Write(std::ostream& out) const {
    CFilterSet::Write(out);
    WriteTextLine(out, bpfText_);
}

bool CFrameFilter::Read(std::istream& in) {
    const bool usable = CFilterSet::Read(in);
    bpfText_ = ReadTextLine(in);
    return usable;
}

}  // namespace tamsor
