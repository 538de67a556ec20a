// Drives a face-name and a size combo box and builds the chosen font. A stored face that this machine
// lacks stays stored, and is shown as its substitute. Interface thread only.
#pragma once

#include <QFont>
#include <QObject>
#include <QString>

class QComboBox;
class QFontComboBox;

namespace tamsor {

// "10" for 100 tenths of a point, "10.5" for 105.
QString SizeText(int tenthsOfPoint);
// The sizes offered for a face: those of a bitmap face, or the standard list.
QStringList ListFontSizes(const QString& family);
// The face shown for a stored name that the machine may not have.
QString SubstituteFace(const QString& name);

class CFontSelector : public QObject {
    Q_OBJECT

public:
    CFontSelector(QFontComboBox* names, QComboBox* sizes, QObject* parent = nullptr);

    void Init(const QString& name, int tenthsOfPoint);
    const QString& GetName() const { return name_; }
    int GetSize() const { return size_; }
    const QFont& GetFont() const { return font_; }

signals:
    // After every build of the font, by Init or by the user.
    void FontChanged();

private:
    void FillSizes(const QString& family);
    void OnFontNameChanged();
    void CreateSelectedFont();

    QFontComboBox* names_;
    QComboBox* sizes_;
    QString name_;
    int size_ = 0;
    QFont font_;
    bool initialising_ = false;
};

}  // namespace tamsor
