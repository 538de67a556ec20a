// The record interface of everything that goes into cache pages and capture files.
#pragma once

#include <cstdint>

#include "engine/base/handle.h"

namespace tamsor {

class CSerialFile;

// A record begins with its type word. A factory reads that word, creates the class that it names and
// lets Read take the rest. Both operations return the bytes moved; the file tells whether they failed.
class CSerializable {
public:
    virtual ~CSerializable() = default;

    virtual std::uint32_t GetTypeWord() const = 0;
    virtual std::uint32_t Write(CSerialFile& file) const;
    virtual std::uint32_t Read(CSerialFile& file);
};

// The element of stores and paged arrays.
class CCachedObject : public ReferenceInterface, public CSerializable {};

}  // namespace tamsor
