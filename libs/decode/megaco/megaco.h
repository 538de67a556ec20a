// MEGACO (H.248.1) messages in either encoding: text (Annex B) on its own port, binary (Annex A) on the
// other; each message says which it is by its first byte. Over TCP a TPKT header marks each message.
#pragma once

#include "libs/decode/context.h"
#include "libs/decode/protocol_table.h"

namespace tamsor::decode {

void ParseMegaco(Context& context, ByteCursor message);

// The records that both encodings write, in the order in which the layers read them.
class MegacoRecords {
public:
    explicit MegacoRecords(Sink& sink) : sink_(sink) {}

    void Transaction(FieldId kind, std::string_view id) { Valued(kind, FieldId::MegacoTransactionId, id); }
    void TransactionKind(FieldId kind) { sink_.Record(kind); }
    void TransactionId(std::string_view id) { Value(FieldId::MegacoTransactionId, id); }
    // The binary encoding's numbers.
    void TransactionId(std::uint32_t id) { Number(FieldId::MegacoTransactionId, id); }
    void Context(std::uint32_t id) { Number(FieldId::MegacoContextId, id); }
    void Error(std::uint32_t code, std::string_view text) {
        Number(FieldId::MegacoErrorCode, code);
        sink_.RecordText(FieldId::MegacoErrorText, text);
    }
    void Context(std::string_view id) { Value(FieldId::MegacoContextId, id); }
    void Command(FieldId kind, std::string_view terminationId) {
        Valued(kind, FieldId::MegacoTerminationId, terminationId);
    }
    void Error(std::string_view code, std::string_view text) {
        Value(FieldId::MegacoErrorCode, code);
        sink_.RecordText(FieldId::MegacoErrorText, text);
    }

private:
    void Valued(FieldId kind, FieldId id, std::string_view value) {
        sink_.Record(kind);
        Value(id, value);
    }
    void Value(FieldId id, std::string_view value) {
        sink_.Record(id);
        sink_.RecordText(FieldId::MegacoValue, value);
    }

    void Number(FieldId id, std::uint32_t value) {
        sink_.Record(id);
        sink_.Record(FieldId::MegacoValue, value);
    }

    Sink& sink_;
};

}  // namespace tamsor::decode
