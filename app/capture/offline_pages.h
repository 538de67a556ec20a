// The three pages of the capture-to-file settings sheet: where the files go and when a new one starts,
// when the capture stops, and the BPF filter of the adapters. Interface thread.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "engine/capture/writer/offline_capture_settings.h"

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace tamsor {

// A page that refuses its contents names the reason and the control to correct.
struct PageError {
    QString text;
    QWidget* control;
};

// A row of radio buttons, each with the number edit that only it enables.
class CKindChoice {
public:
    void Add(QRadioButton* button, QLineEdit* edit);
    int Kind() const;
    void SetKind(int kind);
    // Enables only the edit of the chosen kind.
    void ApplyEnabling();
    QLineEdit* Edit(int kind) const;
    // Chooses the kind, and puts the value into its edit when it has one.
    void Choose(int kind, std::uint32_t value);
    // The number in the chosen kind's edit, 0 when that is no number; empty for a kind without an edit.
    std::optional<std::uint32_t> ChosenNumber() const;
    std::optional<PageError> CheckNumbers() const;
    void SetEnabled(bool enabled);

private:
    std::vector<QRadioButton*> buttons_;
    std::vector<QLineEdit*> edits_;
};

class COfflineFileParameters : public QWidget {
    Q_OBJECT

public:
    struct Values {
        QString folder;
        QString prefix;
        FileLimitKind kind = FileLimitKind::Bytes;
        std::uint32_t value = 0;
    };

    explicit COfflineFileParameters(QWidget* parent = nullptr);

    void SetValues(const Values& values);
    Values GetValues() const;
    // Refuses numbers that are not numbers, an empty prefix or one with a slash, and a folder that
    // cannot be made or written to.
    std::optional<PageError> Validate() const;
    void EnableControls(bool enabled);

private:
    void OnBrowse();

    QLineEdit* folder_;
    QLineEdit* prefix_;
    CKindChoice kinds_;
    QWidget* browse_;
};

class COfflineStopConditions : public QWidget {
    Q_OBJECT

public:
    explicit COfflineStopConditions(QWidget* parent = nullptr);

    void SetValues(StopKind kind, std::uint32_t value);
    // The value is 0xFFFFFFFF with no stop.
    std::pair<StopKind, std::uint32_t> GetValues() const;
    std::optional<PageError> Validate() const;
    void EnableControls(bool enabled);

private:
    CKindChoice kinds_;
};

class COfflineFilters : public QWidget {
    Q_OBJECT

public:
    using Checker = std::function<bool(const std::string&)>;

    // The checker is asked only while `isActive` says so.
    COfflineFilters(Checker checker, std::function<bool()> isActive, QWidget* parent = nullptr);

    // Checks the text at once, as the sheet is filled.
    void SetText(const QString& text);
    QString GetText() const;
    std::optional<PageError> Validate() const;
    void EnableControls(bool enabled);

private:
    QPlainTextEdit* text_;
    Checker checker_;
    std::function<bool()> isActive_;
};

}  // namespace tamsor
