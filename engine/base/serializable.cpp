#include "engine/base/serializable.h"

#include "engine/base/serial_file.h"

namespace tamsor {

std::uint32_t CSerializable::Write(CSerialFile& file) const {
    const std::uint32_t type = GetTypeWord();
    return static_cast<std::uint32_t>(file.WriteBytes(&type, sizeof type));
}

std::uint32_t CSerializable::Read(CSerialFile&) {
    return 0;
}

}  // namespace tamsor
