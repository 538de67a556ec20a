// Measures the echo between two waveforms of a call: the user picks two signals, a time range of each and
// the loudness ratings. Nothing is kept between openings. Interface thread.
#pragma once

#include <QDialog>
#include <QStringList>
#include <span>
#include <vector>

#include "app/widgets/help_topics.h"
#include "engine/calls/echo/echo_measurement.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace tamsor {

class CStreamGraphPage;

// What the dialog reads before it measures.
struct EchoRequest {
    // The four time fields as typed, in seconds.
    QString start1;
    QString end1;
    QString start2;
    QString end2;
    float length1 = 0;
    float length2 = 0;
    // -1 when a selector has no item chosen.
    int signal1 = -1;
    int signal2 = -1;
    QString rlr = "2.00";
    QString slr = "8.00";
    QString threshold = "5";
};

// Each failed check's message on a line of its own; empty when all is well.
QString ValidateEchoRequest(const EchoRequest& request);
CEchoMeasurement MakeEchoMeasurement(const EchoRequest& request);
// The lines of the results list. The louder signal is the incident one.
QStringList DescribeEchoResult(const EchoResult& result, const QString& signal1, const QString& signal2);

class CEchoMeasurementDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kHelpTopic = help::EchoMeasurement;

    CEchoMeasurementDlg(QStringList names, std::vector<std::uint32_t> lengths, CStreamGraphPage& page,
                        QWidget* parent);

    EchoRequest GetRequest() const;
    void Calculate();
    QStringList GetResults() const;

private:
    void OnSignalChanged(int which);
    void Step(QLineEdit* field, float length, int delta);

    QStringList names_;
    std::vector<std::uint32_t> lengths_;
    CStreamGraphPage& page_;
    QComboBox* signal1_;
    QComboBox* signal2_;
    QLineEdit* start1_;
    QLineEdit* end1_;
    QLineEdit* start2_;
    QLineEdit* end2_;
    QListWidget* results_;
    QTableWidget* parameters_;
};

}  // namespace tamsor
