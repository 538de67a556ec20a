#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "libs/decode/per/value.h"

namespace tamsor::decode::per {

// A message in the aligned packed encoding (ITU-T X.691), decoded by its type table into a tree of values.
// Nothing is formatted or copied, so the bytes must outlive it. After a fault it holds what came before;
// a fault inside an extension or a contained encoding costs only the rest of that part.
class Message {
public:
    Message(std::string_view name, const Type& type, std::span<const std::uint8_t> bytes);

    Value Root() const { return {nodes_.data(), bytes_}; }
    bool IsMalformed() const { return malformed_; }
    // The number of octets that the encoding takes up.
    std::size_t Size() const { return (nodes_.front().endBit + 7) / 8; }

private:
    std::span<const std::uint8_t> bytes_;
    std::vector<Node> nodes_;
    bool malformed_ = false;
};

}  // namespace tamsor::decode::per
