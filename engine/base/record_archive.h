// Moves the fields of a cache record in either direction, so that a class lists them only once:
//
//     void CUdpLayer::Serialize(CRecordArchive& archive) {
//         CIpLayer::Serialize(archive);
//         archive(sourcePort_, destinationPort_);
//     }
//
// A field is a plain value without pointers, a string, a class with a Serialize member of this form,
// or a vector, optional or unique_ptr of these.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/serial_file.h"

namespace tamsor {

class CRecordArchive {
public:
    enum class Direction { Store, Load };

    CRecordArchive(CSerialFile& file, Direction direction) : file_(file), direction_(direction) {}

    bool IsLoading() const { return direction_ == Direction::Load; }
    bool Failed() const { return file_.Failed(); }

    template <class... Fields>
    void operator()(Fields&... fields) {
        (Move(fields), ...);
    }

private:
    template <class T>
    void Move(T& value) {
        if constexpr (requires { value.Serialize(*this); }) {
            value.Serialize(*this);
        } else {
            static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>,
                          "this field needs a Serialize member");
            MoveBytes(&value, sizeof value);
        }
    }

    void Move(std::string& text) {
        MoveSize(text);
        MoveBytes(text.data(), text.size());
    }

    template <class T>
    void Move(std::vector<T>& items) {
        MoveSize(items);
        for (T& item : items) {
            Move(item);
        }
    }

    template <class T>
    void Move(std::optional<T>& value) {
        if (MovePresence(value.has_value())) {
            Move(IsLoading() ? value.emplace() : *value);
        }
    }

    template <class T>
    void Move(std::unique_ptr<T>& value) {
        if (MovePresence(value != nullptr)) {
            if (IsLoading()) {
                value = std::make_unique<T>();
            }
            Move(*value);
        }
    }

    bool MovePresence(bool present) {
        std::uint8_t flag = present;
        Move(flag);
        return flag != 0;
    }

    // Every element takes at least a byte, which bounds what a damaged page can make us allocate.
    template <class Container>
    void MoveSize(Container& container) {
        if (!IsLoading()) {
            file_.WriteWord(static_cast<std::uint32_t>(container.size()));
            return;
        }
        const std::uint32_t size = file_.ReadWord();
        if (size > file_.GetBytesLeft()) {
            file_.SetFailed();
        }
        container.resize(file_.Failed() ? 0 : size);
    }

    void MoveBytes(void* data, std::size_t size) {
        if (IsLoading()) {
            file_.ReadBytes(data, size);
        } else {
            file_.WriteBytes(data, size);
        }
    }

    CSerialFile& file_;
    Direction direction_;
};

}  // namespace tamsor
