// "Edit Call Merge Map": the rules that tie call legs together, edited one at a time below their list, and
// the lookup table that rules may compare through. Interface thread only.
#pragma once

#include <QDialog>
#include <optional>

#include "app/settings/dialogs/call_merge_lut_page.h"
#include "app/settings/dialogs/map_page_tools.h"
#include "app/settings/store/call_merge_map.h"
#include "app/widgets/help_topics.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tamsor {

class CEditableListCtrl;

// What "Test String" shows: a message box text, or the result line.
struct MergeTestResult {
    bool failed = false;
    QString text;
};
MergeTestResult TestMergeExpression(const QString& pattern, const QString& variable, const QString& sample);

// The message for the first rule that the store's check refuses, or nothing.
std::optional<QString> DescribeRuleError(const CCallMergeRule& rule);

// The protocols a rule side can name: the built-in ones (Corvomux only when shown), then the extensions.
std::vector<std::pair<QString, int>> MergeProtocolChoices(bool showCorvomux);
// The fields of a protocol that take a value, as names and the ids that a rule stores.
std::vector<std::pair<QString, int>> MergeFieldChoices(int protocol);

class CCallMergeMapPage : public QWidget {
    Q_OBJECT

public:
    CCallMergeMapPage(CCallMergeMap& map, bool showCorvomux, QWidget* parent = nullptr);

    void Fill();
    bool Validate();
    void Apply();
    bool IsChanged() const { return changed_; }

    void Add();
    void Remove();
    void ClearAll();
    void ShowRule(int row);

    CEditableListCtrl* List() const { return list_; }
    const std::vector<CCallMergeRule>& Rules() const { return rules_; }
    struct Side {
        QGroupBox* group;
        QComboBox* protocol;
        QComboBox* field;
        QLineEdit* regEx;
        QLineEdit* variable;
        QLineEdit* sample;
        QPushButton* test;
        QLabel* result;
        QLabel* regExLabel = nullptr;
        QLabel* slash = nullptr;
    };
    const Side& CallLeg() const { return source_; }
    const Side& AssociatedLeg() const { return destination_; }
    QComboBox* MatchType() const { return matchType_; }
    QCheckBox* UseLut() const { return useLut_; }
    const MapPageCommands& Commands() const { return commands_; }

signals:
    void ChangedState(bool changed);

private:
    Side BuildSide(const QString& title, bool showCorvomux);
    void FillFields(Side& side);
    void EnableByMatchType();
    void UpdateRule();
    bool AddRow(const CCallMergeRule& rule);
    void ReadControls(CCallMergeRule& rule) const;
    void Test(const Side& side);
    void TakeCheck(int row);
    void SetChanged();
    void UpdateCommands();

    CCallMergeMap& map_;
    CEditableListCtrl* list_;
    QComboBox* matchType_;
    QCheckBox* useLut_;
    Side source_;
    Side destination_;
    MapPageCommands commands_;
    std::vector<CCallMergeRule> rules_;
    bool loading_ = false;
    bool changed_ = false;
};

class CCallMergeSheet : public QDialog {
    Q_OBJECT

public:
    CCallMergeSheet(CCallMergeMap& map, bool showCorvomux, QWidget* parent = nullptr);

    void accept() override;
    bool ApplyCurrent();
    CCallMergeMapPage* RulesPage() const { return rules_; }
    CCallMergeLUTPage* LutPage() const { return lut_; }
    QTabWidget* Tabs() const { return tabs_; }

private:
    QTabWidget* tabs_;
    CCallMergeMapPage* rules_;
    CCallMergeLUTPage* lut_;
};

void EditCallMergeMap(QWidget* parent, CCallMergeMap& map);

}  // namespace tamsor
