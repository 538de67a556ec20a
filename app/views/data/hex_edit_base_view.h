// A view that is filled by one hex editor. Interface thread.
#pragma once

#include <QWidget>

namespace tamsor {

class CHexEditBase;

class CHexEditBaseView : public QWidget {
    Q_OBJECT

public:
    explicit CHexEditBaseView(QWidget* parent = nullptr);

    CHexEditBase* GetHexEdit() const { return hexEdit_; }

private:
    CHexEditBase* hexEdit_;
};

}  // namespace tamsor
