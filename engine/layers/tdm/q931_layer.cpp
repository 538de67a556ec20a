#include "engine/layers/tdm/q931_layer.h"

#include "engine/base/record_archive.h"
#include "engine/layers/call_message.h"
#include "engine/layers/filter/tsq_event.h"

namespace tamsor {
namespace {

constexpr std::string_view kCorvomuxPrefix = "Corvomux->";

std::string_view FromMarker(std::string_view name, std::string_view marker) {
    const std::size_t start = name.find(marker);
    return start == std::string_view::npos ? name : name.substr(start);
}

}  // namespace

CQ931Info& CQ931Layer::MakeQ931Record() {
    if (!q931_) {
        q931_ = std::make_unique<CQ931Info>();
    }
    return *q931_;
}

CQsigInfo& CQ931Layer::MakeQsigRecord() {
    if (!qsig_) {
        qsig_ = std::make_unique<CQsigInfo>();
    }
    return *qsig_;
}

void CQ931Layer::Fill(const FillInput& input) {
    if (input.fields.empty()) {
        return;
    }
    if (q931_) {
        q931_->Fill(input.fields);
    }
    if (qsig_) {
        qsig_->Fill(input.fields);
    }
}

bool CQ931Layer::Match(const CTsqEvent& event) const {
    switch (event.GetFieldId()) {
    case FilterCriterionId::IsdnFrames:
    case FilterCriterionId::IsdnQ931Frames:
        return q931_ != nullptr;
    case FilterCriterionId::QsigFrames:
        return qsig_ != nullptr;
    default:
        break;
    }
    if (q931_) {
        return q931_->Match(event);
    }
    return qsig_ && qsig_->Match(event);
}

void CQ931Layer::UpdateStatistics(CTrafficStatistics& statistics) const {
    if (q931_) {
        q931_->Count(statistics);
    }
    if (qsig_) {
        qsig_->Count(statistics);
    }
    CTcpLayer::UpdateStatistics(statistics);
}

Handle<CCallMessage> CQ931Layer::CreateCallMessage(CallMessageMode) const {
    const std::string_view name = CLayer::GetName();
    if (q931_) {
        return q931_->CreateCallMessage(FromMarker(name, "Q.931"));
    }
    return qsig_ ? qsig_->CreateCallMessage(FromMarker(name, "QSIG")) : nullptr;
}

void CQ931Layer::Serialize(CRecordArchive& archive) {
    CTcpLayer::Serialize(archive);
    archive(q931_, qsig_);
}

void CCorvomuxLayer::Fill(const FillInput& input) {
    for (const DecodedField& field : input.fields) {
        if (field.id == FieldId::CorvomuxName) {
            SetName(field.text);
        } else if (field.id == FieldId::CorvomuxContext) {
            context_ = field.text;
        }
    }
}

void CCorvomuxLayer::SetName(std::string_view name) {
    name_ = name;
    CLayer::SetSummaryText(std::string(kCorvomuxPrefix) + name_);
}

void CCorvomuxLayer::SetSummaryText(std::string_view) {
    CLayer::SetSummaryText(std::string(kCorvomuxPrefix) + name_);
}

bool CCorvomuxLayer::Match(const CTsqEvent& event) const {
    if (event.GetFieldId() == FilterCriterionId::CorvomuxContextId) {
        return event.CompareText(context_);
    }
    return CTcpLayer::Match(event);
}

Handle<CCallMessage> CCorvomuxLayer::CreateCallMessage(CallMessageMode) const {
    return MakeHandle<CCallMessage>(CallMessageKind::Corvomux, CLayer::GetName(), context_);
}

void CCorvomuxLayer::Serialize(CRecordArchive& archive) {
    CTcpLayer::Serialize(archive);
    archive(name_, context_);
}

Handle<CTransportLayer> BuildQ931OverTcp(const FillInput& input) {
    auto layer = MakeHandle<CQ931Layer>(input.endpoints);
    if (!input.fields.empty()) {
        layer->MakeQ931Record();
    }
    layer->Fill(input);
    return layer;
}

Handle<CTransportLayer> BuildQsigOverTcp(const FillInput& input) {
    auto layer = MakeHandle<CQ931Layer>(input.endpoints);
    if (!input.fields.empty()) {
        layer->MakeQsigRecord();
    }
    layer->Fill(input);
    return layer;
}

Handle<CTransportLayer> BuildCorvomux(const FillInput& input) {
    auto layer = MakeHandle<CCorvomuxLayer>(input.endpoints);
    layer->SetName(CCorvomuxLayer::kUnnamed);
    layer->Fill(input);
    return layer;
}

}  // namespace tamsor
