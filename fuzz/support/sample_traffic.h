// A little traffic of each kind that files of filters and maps refer to, for the fuzzers to judge it by.
// Built on first use and kept for the life of the process.
#pragma once

#include <vector>

#include "engine/layers/layer.h"

namespace tamsor::fuzz {

// Adds the SCCP extension in this process, so that names of its attributes and protocol are known.
void AddSccpExtension();

// A SIP call with its RTP, and an H.323 call, as the decode engine leaves them.
const std::vector<Handle<CLayer>>& SampleLayers();
// A call of an SCCP station, as its messages; empty until the extension is added.
const std::vector<CDecodeNode*>& SampleItems();

}  // namespace tamsor::fuzz
