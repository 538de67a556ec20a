// "Port Assignments": the ports the decoder knows by default, those of the protocol extensions and the
// user's own, with Add and Remove for the user's. Interface thread only.
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "engine/layers/port_map.h"

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace tamsor {

class CPortAssignmentsDlg : public QDialog {
    Q_OBJECT

public:
    explicit CPortAssignmentsDlg(CPortMap& portMap, bool showCorvomux, QWidget* parent = nullptr);

    void Refresh();
    // Applies and stores a mapping; false when the port map refuses it.
    bool Add(std::uint32_t port, PortProtocolId protocol, TransportCode transport);
    void RemoveSelected();

    QTableWidget* List() const { return list_; }
    QCheckBox* ShowDefaults() const { return showDefaults_; }
    QPushButton* RemoveButton() const { return remove_; }

protected:
    bool event(QEvent* event) override;

private:
    CPortMap& portMap_;
    bool showCorvomux_;
    QTableWidget* list_;
    QCheckBox* showDefaults_;
    QPushButton* remove_;
    PortMapColumn sortColumn_ = PortMapColumn::Name;
    std::vector<PortMapRow> rows_;
};

// Runs the window on the program's port map.
void ShowPortAssignments(QWidget* parent, CPortMap& portMap);

}  // namespace tamsor
