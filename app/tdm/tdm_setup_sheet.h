// "TDM Board(s) Setup": one page a board with its signalling, time slots, span labels, framing and
// line code. Interface thread only.
#pragma once

#include <QDialog>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/tdm/tdm_board_config.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace tamsor {

class CTsqTDMSetupPage : public QWidget {
    Q_OBJECT

public:
    explicit CTsqTDMSetupPage(const TdmBoardConfig& config, QWidget* parent = nullptr);

    const TdmBoardConfig& Record() const { return record_; }
    // The tab's title: "Board 0 (T1)", "Board 1 (E1)" or "Board 2 (Unknown Type)".
    QString Title() const;

    // Takes what the page shows into its record; false, after saying why, keeps the user there.
    bool OnKillActive();
    // Stores the framing, line code and speed and hands the first two to the board; names the spans
    // with the labels the page was last left with.
    void OnOK();

private:
    void ShowProtocol(bool ss7);
    bool ReadSlots(const QLineEdit& edit, std::vector<std::uint32_t>& slots);

    TdmBoardConfig record_;
    std::optional<std::array<std::string, 2>> spanLabels_;
    std::uint32_t firstSlot_ = 0;
    std::uint32_t lastSlot_ = 0;
    QRadioButton* ss7_ = nullptr;
    QRadioButton* isdn_ = nullptr;
    QRadioButton* qsig_ = nullptr;
    QComboBox* variant_ = nullptr;
    QComboBox* speed_ = nullptr;
    QLineEdit* spanA_ = nullptr;
    QLineEdit* spanB_ = nullptr;
    QLabel* labelHeader_ = nullptr;
    QLineEdit* labelA_ = nullptr;
    QLineEdit* labelB_ = nullptr;
    QComboBox* framing_ = nullptr;
    QComboBox* lineCode_ = nullptr;
};

class CTDMSetupSheet : public QDialog {
    Q_OBJECT

public:
    explicit CTDMSetupSheet(QWidget* parent = nullptr);

    void AddPage(CTsqTDMSetupPage* page);
    std::vector<TdmBoardConfig> Records() const;
    CTsqTDMSetupPage* Page(int index) const;

    void accept() override;

private:
    void OnPageChanged(int index);
    void ShowPageQuietly(int index);

    QTabWidget* tabs_ = nullptr;
    std::vector<CTsqTDMSetupPage*> pages_;
    int current_ = 0;
    bool reverting_ = false;
};

}  // namespace tamsor
