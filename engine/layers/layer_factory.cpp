#include <unordered_map>

#include "engine/base/serial_file.h"
#include "engine/layers/layer.h"

namespace tamsor {
namespace {

using LayerMaker = Handle<CLayer> (*)();

template <class Layer>
Handle<CLayer> Make() {
    return MakeHandle<Layer>();
}

// Every class that can be stored. A class missing here does not return from the disk cache.
constexpr LayerMaker kLayerClasses[] = {
    Make<CLayer>,
};

std::unordered_map<std::uint32_t, LayerMaker> IndexByTypeWord() {
    std::unordered_map<std::uint32_t, LayerMaker> makers;
    for (const LayerMaker make : kLayerClasses) {
        makers.emplace(make()->GetTypeWord(), make);
    }
    return makers;
}

}  // namespace

Handle<CLayer> CLayer::CreateFromFile(CSerialFile& file) {
    static const auto makers = IndexByTypeWord();
    const auto found = makers.find(file.ReadWord());
    return file.Failed() || found == makers.end() ? nullptr : found->second();
}

}  // namespace tamsor
