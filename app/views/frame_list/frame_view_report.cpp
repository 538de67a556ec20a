// The frame list's text reports.
#include <QHeaderView>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/frame_list/frame_view.h"
#include "app/views/report/display_as_text_dlg.h"
#include "app/views/report/text_report_job.h"

namespace tamsor {

// Each job was handed this view when it was made, so the workers are stopped while the view's
// members still exist.
CFrameView::~CFrameView() {
    StopReports();
}

void CFrameView::StopReports() {
    // All jobs are told to cancel before the first is joined, so they wind down at the same time;
    // cancelling and joining one by one would add up the waits.
    for (const auto& report : reports_) {
        report->Cancel();
    }
    reports_.clear();  // joins each worker
}

void CFrameView::OnDisplayMarkedPacketsAsText() {
    QStringList titles;
    for (int column = 0; column < kFrameColumnCount; ++column) {
        titles.append(QString::fromStdString(GetFormatter().GetTitle(static_cast<FrameColumn>(column))));
    }
    // A reference, which the dialog edits in accept(): the values read after exec() are the user's
    // new choices.
    CDisplayAsTextPrefs& preferences = thePreferences().displayAsText;
    CDisplayAsTextDlg dialog(preferences, titles, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    DisplayListEntriesAsText(GetMarkedFrames(), true, preferences.showFrameList, preferences.showHexData,
                             preferences.showTextData, preferences.showFrameDecode);
}

void CFrameView::ShowMessageText(FrameItemKey key) {
    DisplayFramesAsText({key}, false, 0, false, true, false);
}

void CFrameView::DisplayFramesAsText(const std::vector<FrameItemKey>& items, bool header,
                                     std::uint32_t columnMask, bool hex, bool text, bool decode) {
    std::vector<EntryHandle> entries;
    // Keys without a row are skipped. If no entry is left, DisplayListEntriesAsText starts no
    // report.
    for (const FrameItemKey& key : items) {
        if (const int row = FindFrameRow(key); row >= 0) {
            if (EntryHandle entry = GetEntry(row)) {
                entries.push_back(std::move(entry));
            }
        }
    }
    DisplayListEntriesAsText(entries, header, columnMask, hex, text, decode);
}

void CFrameView::DisplayListEntriesAsText(const std::vector<EntryHandle>& entries, bool header,
                                          std::uint32_t columnMask, bool hex, bool text, bool decode) {
    if (entries.empty()) {
        return;
    }
    // The row texts come from the list, so they are taken here; the worker needs only the frames.
    std::vector<TextReportEntry> snapshot;
    snapshot.reserve(entries.size());
    for (const EntryHandle& entry : entries) {
        std::string line;
        // The mask has 32 bits and a shift by 32 or more is undefined, hence the second bound.
        // Mask 5 picks columns 0 and 2 and joins their texts with a comma.
        for (int column = 0; column < kFrameColumnCount && column < 32; ++column) {
            if ((columnMask >> column & 1u) != 0) {
                line += (line.empty() ? "" : ", ") + GetRowText(*entry, static_cast<FrameColumn>(column));
            }
        }
        snapshot.push_back({entry->GetKey(), std::move(line), GetRowText(*entry, FrameColumn::Frame)});
    }
    // Finished jobs are dropped as a new one is made, so reports_ does not grow with every report.
    std::erase_if(reports_, [](const auto& report) { return report->IsFinished(); });
    auto report = std::make_unique<CTextReportJob>(std::move(snapshot),
                                                   TextReportOptions{header, hex, text, decode}, this);
    // A job that fails to start is destroyed on return; a started one is kept so that StopReports
    // can cancel and join it.
    if (report->Start()) {
        reports_.push_back(std::move(report));
    }
}

}  // namespace tamsor
