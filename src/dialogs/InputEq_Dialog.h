#pragma once

#include "RecordEdit.h"
#include "RecordRanges.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>

class ChTypeButton;
class CurveEq;
class MessageModel;
class QComboBox;
class QCPItemText;
class QCustomPlot;
class QGridLayout;
class QMouseEvent;
class QPushButton;
class QSlider;
class delay_DoubleSpinBox_control;
class frequency_spinbox_control;
class gain_doubleSpinBox_control;
class qvalue_doubleSpinBox_control;
struct EqBand;
struct input;

namespace Ui {
class InputEq_Dialog;
}

// The twelve high-level inputs: sensitivity, delay, polarity, pairing and a seven-band EQ
// drawn as response curves. Every edit changes the model's input record and writes the
// 8-byte piece that holds it at once.
class InputEq_Dialog : public QDialog
{
    Q_OBJECT

public:
    InputEq_Dialog(MessageModel* model, QFont* iconFont, QWidget* parent = nullptr);
    ~InputEq_Dialog() override;

    static constexpr int kInputs = 12;
    static constexpr int kInputsPerRow = 6;
    static constexpr int kBands = 7;
    static constexpr int kLinkableInputs = 7; // only the first seven inputs pair up

    // Loads the controls from the records and selects the first input.
    void UpdateData();
    void slot_InPutDataSetValue(uint8_t channel, const input* data, bool type);
    void SelectInput();

    void UpdateCurve(CurveEq* curve, QCustomPlot* plot, const QVector<QCPItemText*>& points,
                     QCPItemText* leftHandle, QCPItemText* rightHandle, QCPItemText* label,
                     int band);
    void RefreshCurve(int band);
    void UpdateEqControls(int band);
    int FindControlPoint(CurveEq* curve, double x, double y) const;
    int IsClickControlPoint(CurveEq* curve, double x, double y) const;

    // The colour number of an input's link button, -1 when unlinked.
    int LinkColour(int inputIndex) const;

    uint8_t m_currentInput = 1;
    uint8_t m_previousInput = 1;

    // The curves of the inputs; they live in m_curveStore, which owns them.
    QList<CurveEq*> m_curves;
    QVector<QCPItemText*> m_controlPoints;
    QCPItemText* m_leftQHandle = nullptr;
    QCPItemText* m_rightQHandle = nullptr;
    QCPItemText* m_bandLabel = nullptr;
    int m_dragPoint = -1;
    int m_pickedPoint = -1;
    int m_dragHandle = -1;
    // The band the handles and the label are drawn around; the handles edit this one.
    int m_selectedBand = -1;

    QList<QPushButton*> m_lineButtons;
    QList<QPushButton*> m_channelButtons;
    QGridLayout* m_eqGrid = nullptr;
    QList<frequency_spinbox_control*> m_freqSpinBoxes;
    QList<qvalue_doubleSpinBox_control*> m_qSpinBoxes;
    QList<gain_doubleSpinBox_control*> m_gainSpinBoxes;
    QList<QSlider*> m_bandSliders;
    QList<QPushButton*> m_bandButtons;
    QList<QPushButton*> m_polarityButtons;
    QList<delay_DoubleSpinBox_control*> m_inputDelayBoxes;
    QList<QComboBox*> m_sensitivityBoxes;
    QList<ChTypeButton*> m_linkButtons;
    QMap<int, int> m_backupGain;

    QCustomPlot* plot() const;

private:
    // Deleting through it needs the complete type: the build refuses it elsewhere.
    std::unique_ptr<CurveEq[]> m_curveStore;

    enum class BandField
    {
        Frequency,
        Q,
        Gain
    };
    static RecordRanges::Bounds bandRange(BandField field);
    static int bounded(BandField field, int value);

    void InitializeDialog();
    void InitializeCurvePlot();
    void InitializePlotItems();
    void InitializeChControlGroup();
    void InitializeLineButtons();
    QWidget* CreateDelayUnitRow();
    void InitializeDelayPanel();
    void AddInputCell(QGridLayout* grid, int inputIndex, int row, int column);
    void InitializeInputButtons();
    void InitializeEqControl();
    void InitializeEqControlGroup();

    void showStored(QPushButton* polarity, int stored, int shown);
    void showStored(QComboBox* sensitivity, int stored, int shown);
    void onInputButtonToggled(int inputIndex, bool checked);
    void onSensitivityChanged(int inputIndex, int value);
    void onPolarityToggled(int inputIndex, bool checked);
    void onDelayEdited(int inputIndex, double raw);
    void onDelayUnitClicked(int unitIndex, bool checked);
    void onLinkButtonClicked(int inputIndex);
    void ClearInputLinks();

    void onFreqEdited(int band, int value);
    void onQEdited(int band, int value);
    void onGainEdited(int band, int value);
    void onGainSliderMoved(int band, int value);
    void onBandButtonClicked(int band, bool checked);
    void onCurveLineToggled(int inputIndex, bool checked);
    void RepeatOnLinked(int band, BandField field);

    void myMoveEvent(QMouseEvent* event);
    void myPressEvent(QMouseEvent* event);
    void myReleaseEvent(QMouseEvent* event);
    void moveSelectedQHandle(int mouseX);

    input* record(int inputIndex) const;
    QList<int> linkedInputs(int inputIndex) const;
    RecordEdit::Result editPiece(int inputIndex, int piece,
                                 const std::function<void(input&)>& change,
                                 int mode = RecordEdit::IfChanged);
    void showCurve(int inputIndex);
    double pointTextWidth(int band) const;
    // The point under pixel (x, y) that hover and press can take: the selected band's Q handles
    // and the way to them come before the points they lie on.
    int reachablePoint(double x, double y) const;

    Ui::InputEq_Dialog* ui;
    MessageModel* m_model;
    QStringList m_inputNames;
    QVector<double> m_tickFrequencies;
    QVector<QString> m_tickLabels;
    QStringList m_curveColours;
    QFont* m_iconFont;
    QFont m_boxFont;
    QFont m_panelFont;
};
