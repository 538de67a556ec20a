#include "engine/capture/filter/frame_trigger.h"

#include <istream>

#include "engine/base/engine_host.h"
#include "engine/base/text.h"
#include "engine/capture/filter/mapi_mailer.h"
#include "engine/layers/filter/filter_file_lines.h"
#include "engine/layers/layer.h"

namespace tamsor {

namespace {

constexpr int kBeepHertz = 1000;
constexpr int kBeepMilliseconds = 200;

constexpr std::size_t kMaxMessageLength = 255;
constexpr std::size_t kMaxSubjectLength = 767;
constexpr std::size_t kMaxAddressLength = 259;

void PostText(const std::string& text) {
    CEngineHost::Current().PostTriggerFired(text.substr(0, kMaxMessageLength));
}

void SendMail(const std::string& text) {
    try {
        const EmailSettings settings = GetEmailSettings();
        CMapiMailer mailer;
        for (const std::string_view address : Split(settings.emailRecipients, ';')) {
            mailer.AddRecipient(address.substr(0, kMaxAddressLength));
        }
        mailer.SetSenderName(settings.senderName);
        mailer.SetSubject(("Tamsor:  " + text).substr(0, kMaxSubjectLength));
        mailer.Send();
    } catch (const std::exception&) {
        PostText("UNABLE TO SEND EMAIL:  " + text);
    }
}

}  // namespace

CFrameTrigger& CFrameTrigger::operator=(const CFrameTrigger& other) {
    CTriggerSet::operator=(other);
    limits = other.limits;
    fireCount_ = 0;
    return *this;
}

bool CFrameTrigger::Match(CLayer& layer) {
    return IsEnabled() && !IsExhausted() && FireOn(layer, Evaluate(layer));
}

bool CFrameTrigger::MatchItem(CDecodeNode& item) {
    return IsEnabled() && !IsExhausted() && FireOn(item, EvaluateItem(item));
}

bool CFrameTrigger::FireOn(CDecodeNode& node, const Verdict& verdict) {
    if (verdict.holds) {
        ++fireCount_;
        node.SetTriggerMark();
        Fire(*verdict.lastEvent);
    }
    return verdict.holds;
}

void CFrameTrigger::Fire(const CTsqTriggerEvent& event) {
    const auto text = [&] {
        return "Trigger has fired (" + event.GetFieldName() + "=" + event.GetCompareText() + ")";
    };
    switch (event.GetAction()) {
    case TriggerAction::Email:
        SendMail(text());
        break;
    case TriggerAction::Beep:
        CEngineHost::Current().Beep(kBeepHertz, kBeepMilliseconds);
        break;
    case TriggerAction::MessageBox:
        PostText(text());
        break;
    case TriggerAction::None:
        break;
    }
}

void CFrameTrigger::Write(std::ostream& out) const {
    CTriggerSet::Write(out);
    for (const std::uint32_t number :
         {limits.preCaptureSize, limits.stopCaptureAfter, limits.maxTimesToTrigger, fireCount_}) {
        WriteNumberLine(out, number);
    }
}

bool CFrameTrigger::Read(std::istream& in) {
    const bool usable = CTriggerSet::Read(in);
    for (std::uint32_t* number :
         {&limits.preCaptureSize, &limits.stopCaptureAfter, &limits.maxTimesToTrigger, &fireCount_}) {
        if (const std::int64_t stored = ReadNumberLine(in); in) {
            *number = static_cast<std::uint32_t>(stored);
        }
    }
    return usable;
}

}  // namespace tamsor
