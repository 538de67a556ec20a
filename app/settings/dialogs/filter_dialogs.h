// The dialogs that edit filters: "Filters and Triggers" (capture filter, trigger and BPF text), the display
// filter and the frame search. Each works on copies, which the caller takes back after OK.
// Interface thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "engine/capture/filter/frame_filter.h"
#include "engine/capture/filter/frame_trigger.h"

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace tamsor {

class CFiltersAndTriggersBase;

// A BPF text as a filter file holds it: one line.
std::string JoinBpfLines(const QString& text);
// Compiles a BPF text, and says why it does not; the program's check goes to the capture adapters.
using BpfChecker = std::function<bool(const std::string& bpf, std::string* reason)>;
BpfChecker DefaultBpfChecker();

// The limits as the trigger tab stores them from what the user typed.
struct TriggerLimitInput {
    std::int64_t preTrigger = 0;
    std::int64_t stopAfter = 0;
    bool never = false;
    std::int64_t maximum = 0;
    bool noLimit = false;
};
TriggerLimits StoreTriggerLimits(const TriggerLimitInput& input);

struct CaptureFilterEdit {
    QString name;
    CFrameFilter filter;
    CFrameTrigger trigger;
};
// Writes the set to a file the user picks, and renames it; false when that failed or was cancelled.
using CaptureFilterSaver = std::function<bool(QWidget* owner, CaptureFilterEdit& set)>;

class CFiltersAndTriggersDlg : public QDialog {
    Q_OBJECT

public:
    enum Tab { CaptureFilterTab = 0, TriggersTab = 1, AdvancedTab = 2 };

    CFiltersAndTriggersDlg(CaptureFilterEdit set, int initialTab, CaptureFilterSaver saver,
                           BpfChecker checker, bool showCorvomux, QWidget* parent = nullptr);

    const CaptureFilterEdit& Result() const { return set_; }
    void accept() override;
    void SaveAndClose();

    QTabWidget* Tabs() const { return tabs_; }
    CFiltersAndTriggersBase* FilterTabs() const { return filterTabs_; }
    CFiltersAndTriggersBase* TriggerTabs() const { return triggerTabs_; }
    QPlainTextEdit* BpfEdit() const { return bpf_; }
    QLineEdit* PreTriggerEdit() const { return preTrigger_; }
    QLineEdit* StopAfterEdit() const { return stopAfter_; }
    QLineEdit* MaximumEdit() const { return maximum_; }
    QRadioButton* EnableFilterButton() const { return enableFilter_; }
    QRadioButton* EnableTriggerButton() const { return enableTrigger_; }

protected:
    bool event(QEvent* event) override;

private:
    QWidget* BuildFilterTab();
    QWidget* BuildTriggerTab();
    QWidget* BuildAdvancedTab();
    void EnableTrigger(bool enabled);
    void UpdateMarks();
    bool ValidateAndApply();
    // The message of a BPF text that does not compile, with libpcap's reason; nothing when it compiles.
    std::optional<QString> CheckBpf() const;
    void Clear();

    CaptureFilterEdit set_;
    CaptureFilterSaver saver_;
    BpfChecker checker_;
    bool showCorvomux_;
    QTabWidget* tabs_;
    CFiltersAndTriggersBase* filterTabs_ = nullptr;
    CFiltersAndTriggersBase* triggerTabs_ = nullptr;
    QPlainTextEdit* bpf_ = nullptr;
    QRadioButton* enableFilter_ = nullptr;
    QRadioButton* enableTrigger_ = nullptr;
    QRadioButton* disableTrigger_ = nullptr;
    QRadioButton* numPackets_ = nullptr;
    QRadioButton* never_ = nullptr;
    QRadioButton* numTimes_ = nullptr;
    QRadioButton* noLimit_ = nullptr;
    QLineEdit* preTrigger_ = nullptr;
    QLineEdit* stopAfter_ = nullptr;
    QLineEdit* maximum_ = nullptr;
};

// Runs the dialog; the edited set after OK or Save && Close.
std::optional<CaptureFilterEdit> EditCaptureFilters(QWidget* parent, const CaptureFilterEdit& set,
                                                    int initialTab, const CaptureFilterSaver& saver);

struct DisplayFilterEdit {
    QString name;
    CFrameFilter filter;
};
using DisplayFilterSaver = std::function<bool(QWidget* owner, DisplayFilterEdit& set)>;

class CDisplayFilterDlg : public QDialog {
    Q_OBJECT

public:
    CDisplayFilterDlg(DisplayFilterEdit set, DisplayFilterSaver saver, bool showCorvomux,
                      QWidget* parent = nullptr);

    const DisplayFilterEdit& Result() const { return set_; }
    void accept() override;
    void SaveAndClose();
    CFiltersAndTriggersBase* FilterTabs() const { return tabs_; }
    QRadioButton* EnableButton() const { return enable_; }
    QRadioButton* DisableButton() const { return disable_; }

protected:
    bool event(QEvent* event) override;

private:
    DisplayFilterEdit set_;
    DisplayFilterSaver saver_;
    CFiltersAndTriggersBase* tabs_;
    QRadioButton* enable_;
    QRadioButton* disable_;
};

std::optional<DisplayFilterEdit> EditDisplayFilter(QWidget* parent, const DisplayFilterEdit& set,
                                                   const DisplayFilterSaver& saver);

struct FindFrameRequest {
    CFrameFilter filter;
    bool searchUp = false;
    bool markAll = false;
};

class CFindFrameDlg : public QDialog {
    Q_OBJECT

public:
    CFindFrameDlg(const CFrameFilter& filter, bool searchUp, bool showCorvomux, QWidget* parent = nullptr);

    FindFrameRequest Result() const { return {filter_, searchUp_, markAll_}; }
    void FindNext();
    void MarkAll();
    CFiltersAndTriggersBase* FilterTabs() const { return tabs_; }

protected:
    bool event(QEvent* event) override;

private:
    bool Finish();

    CFrameFilter filter_;
    bool searchUp_;
    bool markAll_ = false;
    CFiltersAndTriggersBase* tabs_;
};

std::optional<FindFrameRequest> FindFrames(QWidget* parent, const CFrameFilter& last, bool searchUp);

}  // namespace tamsor
