// The page behind one protocol tab of the filter, trigger and find dialogs: every field of the protocol
// that an event can test, one row each. Checking a row puts an event into the edited set at once; Apply
// copies the rows' values into the set's events. Interface thread only.
#pragma once

#include <QWidget>
#include <vector>

#include "engine/capture/filter/event_set.h"

class QCheckBox;
class QRadioButton;

namespace tamsor {

class CEditableListCtrl;

// The tab names of the built-in protocols, by FilterProtocolId.
QString GetFilterTabName(FilterProtocolId protocol);
// The built-in protocol tabs offered: Corvomux only when it is shown.
int GetBuiltInFilterTabCount(bool showCorvomux);

class CFilterItemPage : public QWidget {
    Q_OBJECT

public:
    // One of `filter` and `trigger` is given. An extension page has protocol Extension and the index of its
    // extension protocol.
    CFilterItemPage(FilterProtocolId protocol, CFilterSet* filter, CTriggerSet* trigger, int extensionIndex,
                    QWidget* parent = nullptr);
    ~CFilterItemPage() override;

    const QString& TabName() const { return tabName_; }
    // Copies the rows' values, selections and actions into the set's events. Values that are no proper
    // expression are left out; Validate tells the user about them first.
    void Apply();
    // False, with the row selected and the reason shown, when a value is no proper regular expression.
    bool Validate();
    void Clear();
    int CheckedCount() const;

    CEditableListCtrl* List() const { return list_; }
    QCheckBox* WholeWord() const { return wholeWord_; }
    QCheckBox* MatchCase() const { return matchCase_; }
    QCheckBox* RegularExpression() const { return regex_; }
    QRadioButton* AndButton() const { return and_; }
    QRadioButton* OrButton() const { return or_; }
    // The row of a field, or -1.
    int FindRow(const QString& fieldName) const;

signals:
    void CheckedCountChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill();
    void AddRow(const CTsqTriggerEvent& event, bool hasValue, bool found);
    template <class Function>
    void WithSet(Function function);
    template <class Function>
    void WithSet(Function function) const;
    void OnCheckChanged(int row, bool checked);
    void OnMatchingOptions();
    int SelectionColumn() const { return trigger_ ? 3 : 2; }

    FilterProtocolId protocol_;
    CFilterSet* filter_;
    CTriggerSet* trigger_;
    int extensionIndex_;
    QString tabName_;
    CEditableListCtrl* list_;
    QRadioButton* and_;
    QRadioButton* or_;
    QCheckBox* wholeWord_;
    QCheckBox* matchCase_;
    QCheckBox* regex_;
    // One for each row, with the action that trigger rows also have.
    std::vector<CTsqTriggerEvent> rowEvents_;
    bool filling_ = false;
};

}  // namespace tamsor
