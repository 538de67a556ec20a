// Carries a layer's decode-item tree through the disk cache: the marks of its own node, and its
// extension messages, which their protocols rebuild over the frame's bytes.
#pragma once

namespace tamsor {

class CLayerNode;
class CRecordArchive;

// When loading, the layer has to have its frame already.
void SerializeNodeTree(CRecordArchive& archive, CLayerNode& layer);

}  // namespace tamsor
