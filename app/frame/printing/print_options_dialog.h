// The dialog of the Print command: which printer, and which sections of the report. Interface thread.
#pragma once

#include <QDialog>

#include "app/widgets/help_topics.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPrinter;
class QRadioButton;

namespace tamsor {

// Where a job goes: a printer by name, or the PDF file that Print Setup chose.
struct PrintTarget {
    QString printerName;
    QString outputFile;
};

struct PrintOptions {
    PrintTarget target;
    bool frameSummary = true;
    bool ladder = true;
    bool statisticsSummary = true;
    bool callListSummary = true;
    bool allFrames = true;  // false means the marked or selected frames
};

class CPrintOptionsDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kHelpContext = help::Print;

    // The printers are those installed now, then the file that `current` prints to, if any. The one
    // that `current` names is selected.
    explicit CPrintOptionsDlg(const QPrinter& current, QWidget* parent = nullptr);

    // Filled when the dialog closes with OK.
    const PrintOptions& GetOptions() const { return options_; }

    QComboBox& Printers() const { return *printers_; }
    QCheckBox& FrameSummary() const { return *frameSummary_; }
    QCheckBox& Ladder() const { return *ladder_; }
    QCheckBox& StatisticsSummary() const { return *statistics_; }
    QCheckBox& CallListSummary() const { return *callList_; }
    QRadioButton& AllFrames() const { return *allFrames_; }
    QRadioButton& SelectedFrames() const { return *selectedFrames_; }

public slots:
    // Stays open while no printer is selected.
    void accept() override;

protected:
    bool event(QEvent* event) override;

private:
    void FillPrinters(const QPrinter& current);
    void EnableFrameChoice();

    QComboBox* printers_;
    QCheckBox* statistics_;
    QCheckBox* callList_;
    QCheckBox* ladder_;
    QCheckBox* frameSummary_;
    QRadioButton* allFrames_;
    QRadioButton* selectedFrames_;
    PrintOptions options_;
};

// Sets the application's printer up for the target.
void ApplyPrintTarget(QPrinter& printer, const PrintTarget& target);

}  // namespace tamsor
