#include "app/tdm/tdm_boards.h"

#include <array>
#include <atomic>

#include "engine/base/registry_key.h"
#include "engine/layers/tdm/span_names.h"
#include "libs/spantap/boot_status.h"
#include "libs/spantap/spantap.h"

namespace tamsor {
namespace {

constexpr std::uint16_t kBothSpansUp = kSpanLinkUp << 8 | kSpanLinkUp;

// One word a board, written whole by the library's thread and read by the interface thread.
std::array<std::atomic<std::uint16_t>, kMaxTdmBoards>& SpanWords() {
    static std::array<std::atomic<std::uint16_t>, kMaxTdmBoards> words;
    static const bool initialised = [] {
        for (auto& word : words) {
            word = kBothSpansUp;
        }
        return true;
    }();
    (void)initialised;
    return words;
}

std::string Text(const QString& text) {
    return text.toStdString();
}

}  // namespace

QString CTdmBoards::KeyName(int board) {
    return QString("TMDBOARD%1").arg(board);
}

void CTdmBoards::InitTdmBoards(const std::function<void(bool)>& progress) {
    boardCount_ = spantap::PSTNGetNumBoards();
    if (progress) {
        progress(true);
    }
    initialised_ = false;
    bootResult_ = spantap::ReadBootStatus();
    if (bootResult_ == 0) {
        bootResult_ = spantap::PSTNBootBoards();
    }
    spantap::PSTNInitializeSystem(&CTdmBoards::OnSpanStatus);
    for (int board = 0; board < boardCount_; ++board) {
        TdmBoardConfig config;
        config.board = board;
        config.maxChannels = spantap::PSTNGetMaxMonChan(board);
        config.boardType = static_cast<std::uint32_t>(spantap::PSTNGetBoardType(board));
        config.lineType = spantap::PSTNGetLineType(board);
        config.frameType = spantap::PSTNGetFrameType(board);
        ApplyTdmBoardSettings(ReadSettings(config));
    }
    initialised_ = true;
    if (progress) {
        progress(false);
    }
}

TdmBoardConfig CTdmBoards::ReadSettings(TdmBoardConfig config) const {
    CRegistryKey key;
    if (!key.Open(Text(KeyName(config.board)), RegistryAccess::ReadOnly)) {
        return config;
    }
    if (const auto protocol = key.QueryDword("Protocol")) {
        config.protocol = *protocol;
    }
    if (const auto channels = key.QueryString("SpanAChannels")) {
        config.spanAChannels = ParseChannelList(QString::fromStdString(*channels));
    }
    if (const auto channels = key.QueryString("SpanBChannels")) {
        config.spanBChannels = ParseChannelList(QString::fromStdString(*channels));
    }
    if (const auto label = key.QueryString("SpanALabel")) {
        SetSpanName(config.board, 0, *label);
    }
    if (const auto label = key.QueryString("SpanBLabel")) {
        SetSpanName(config.board, 1, *label);
    }
    if (const auto speed = key.QueryDword("SS7LineSpeed")) {
        config.ss7LineSpeed = *speed;
    }
    return config;
}

std::optional<TdmBoardConfig> CTdmBoards::GetBoardConfig(int board) const {
    const auto found = configs_.find(board);
    return found != configs_.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<TdmSourceSettings> CTdmBoards::GetSourceSettings(int board) const {
    const auto config = GetBoardConfig(board);
    if (!config) {
        return std::nullopt;
    }
    return TdmSourceSettings{config->board, config->protocol, config->spanAChannels, config->spanBChannels,
                             config->ss7LineSpeed};
}

void CTdmBoards::ApplyTdmBoardSettings(const TdmBoardConfig& config) {
    configs_[config.board] = config;
    CRegistryKey key;
    if (!key.Create(Text(KeyName(config.board)))) {
        return;
    }
    key.SetDword("Protocol", config.protocol);
    key.SetString("SpanAChannels", Text(FormatChannelList(config.spanAChannels)));
    key.SetString("SpanBChannels", Text(FormatChannelList(config.spanBChannels)));
    key.SetString("SpanALabel", GetSpanName(config.board, 0));
    key.SetString("SpanBLabel", GetSpanName(config.board, 1));
    key.SetDword("SS7LineSpeed", config.ss7LineSpeed);
    key.Close();
}

void CTdmBoards::OnSpanStatus(const std::uint32_t* statusWord) {
    if (!statusWord) {
        return;
    }
    const std::uint32_t board = *statusWord >> 16;
    if (board < static_cast<std::uint32_t>(kMaxTdmBoards)) {
        SpanWords()[board] = static_cast<std::uint16_t>(*statusWord & 0xFFFF);
    }
}

std::uint8_t CTdmBoards::GetSpanState(int board, int slot) {
    if (board < 0 || board >= kMaxTdmBoards || slot < 0 || slot > 1) {
        return kSpanUnknown;
    }
    const auto state = static_cast<std::uint8_t>(SpanWords()[board] >> (slot * 8));
    switch (state) {
    case kSpanLinkUp:
    case kSpanNoSignal:
    case kSpanDownRemotely:
    case kSpanDownLocally:
        return state;
    default:
        return kSpanUnknown;
    }
}

void CTdmBoards::ResetSpanStates() {
    for (auto& word : SpanWords()) {
        word = kBothSpansUp;
    }
}

}  // namespace tamsor
