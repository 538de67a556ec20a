// "Display Marked Packets As Text": which frame-list columns and which parts of each frame a text
// report holds. Edits the DisplayAsText preferences. Interface thread only.
#pragma once

#include <QDialog>

class QCheckBox;
class QListWidget;

namespace tamsor {

class CDisplayAsTextPrefs;

class CDisplayAsTextDlg : public QDialog {
    Q_OBJECT

public:
    // The column titles are the frame list's, in its order.
    CDisplayAsTextDlg(CDisplayAsTextPrefs& preferences, const QStringList& columnTitles,
                      QWidget* parent = nullptr);

    void accept() override;

private:
    void ShowValues();
    void OnDefaults();

    CDisplayAsTextPrefs& preferences_;
    QListWidget* columns_ = nullptr;
    QCheckBox* hex_ = nullptr;
    QCheckBox* text_ = nullptr;
    QCheckBox* decode_ = nullptr;
};

}  // namespace tamsor
