#include "extensions/sccp/catalogue/common_fields.h"

#include "extensions/sccp/catalogue/media_payloads.h"

namespace tamsor::sccp {
namespace {

constexpr std::uint32_t kMaxDataLength = 2000;

}  // namespace

CSccpField CallReference(std::string_view name) {
    return U32(name).Into(Field::CallReference);
}

CSccpField LineInstance(std::string_view name) {
    return U32(name).Into(Field::Line);
}

CSccpField ConferenceId(std::string_view name) {
    return U32(name).Into(Field::ConferenceId);
}

CSccpField PassThruPartyId(std::string_view name) {
    return U32(name).Into(Field::PassThruPartyId);
}

LayoutNode G723BitRateOrUnused() {
    const Switch::Case g723{{kPayloadG7231}, {U32("Media G723 Bit Rate").Named(ValueTable::G723BitRate)}};
    return Switch(Slot::PayloadType, {g723}, {U32("Unused")});
}

CSccpField DataLength() {
    return U32("Data Length").AtMost(kMaxDataLength).Into(Slot::DataLength);
}

CSccpField SizedData(std::string_view name) {
    return Text(name, Slot::DataLength).AtMost(kMaxDataLength);
}

}  // namespace tamsor::sccp
