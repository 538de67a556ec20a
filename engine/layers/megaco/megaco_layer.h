// The layers of MEGACO messages over UDP and TCP. Unlike other signalling, a message keeps its structure:
// transactions, their contexts and the contexts' commands, each with the error that it reports. Built on
// the decode worker, then read by any thread.
#pragma once

#include <string>
#include <vector>

#include "engine/layers/network/application_layer.h"

namespace tamsor {

enum class MegacoTransactionKind : std::uint32_t { Request = 0, Reply = 1, Pending = 2, ResponseAck = 3 };

enum class MegacoCommandKind : std::uint32_t {
    Add = 0,
    Move = 1,
    Modify = 2,
    Subtract = 3,
    Notify = 4,
    ServiceChange = 5,
    Audit = 6,
};

struct MegacoErrorInfo {
    bool isSet = false;
    std::string code;
    std::string text;

    // Criteria 46 and 47; nothing for any other, or for 47 without an error.
    std::optional<bool> Match(const CTsqEvent& event) const;
    void Serialize(CRecordArchive& archive);
};

struct CMegacoCommand {
    MegacoErrorInfo error;
    std::string terminationId;
    MegacoCommandKind kind = MegacoCommandKind::Add;

    bool Match(const CTsqEvent& event) const;
    void Describe(std::string& text) const;
    void Serialize(CRecordArchive& archive);
};

struct CMegacoContext {
    MegacoErrorInfo error;
    std::string id;
    std::vector<CMegacoCommand> commands;

    bool Match(const CTsqEvent& event) const;
    void Describe(std::string& text) const;
    void Serialize(CRecordArchive& archive);
};

struct CMegacoTransaction {
    MegacoErrorInfo error;
    std::string id;
    MegacoTransactionKind kind = MegacoTransactionKind::Request;
    std::vector<CMegacoContext> contexts;

    bool Match(const CTsqEvent& event) const;
    void Describe(std::string& text) const;
    void FillCallMessage(CCallMessage& message) const;
    void Serialize(CRecordArchive& archive);
};

class CMegacoInfo {
public:
    static constexpr LayerTypeId kTypeId = LayerTypeId::Megaco;
    static constexpr std::string_view kMarker = "MEGACO";

    void Fill(const FillInput& input);

    const MegacoErrorInfo& GetError() const { return error_; }
    const std::vector<CMegacoTransaction>& GetTransactions() const { return transactions_; }
    const MediaList& GetMediaEndpoints() const { return media_; }

    // "Req->ADD", or "(Req->ADD,Rsp->(ADD,MOD))" for several transactions.
    std::string Describe() const;
    std::string ComposeSummary() const { return "MEGACO->" + Describe(); }

    std::optional<bool> Match(const CTsqEvent& event) const;
    void Count(CTrafficStatistics& statistics) const;
    Handle<CCallMessage> CreateCallMessage(const CLayer& layer, CallMessageMode mode) const;
    bool HasMediaChannels() const { return !media_.empty(); }
    void Serialize(CRecordArchive& archive);

private:
    MegacoErrorInfo error_;
    std::vector<CMegacoTransaction> transactions_;
    MediaList media_;
};

using CMegacoLayer = CApplicationLayer<CUdpLayer, CMegacoInfo>;
using CMegacoTcpLayer = CApplicationLayer<CTcpLayer, CMegacoInfo>;

}  // namespace tamsor
