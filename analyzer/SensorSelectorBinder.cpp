/*
 * Holds the chosen sensor index, clamped to the valid list, and copies the combo box's current
 * text to the settings bar label after each change.
 */
#include "SensorSelectorBinder.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>

#include "AnalyzerTexts.h"
#include "AnalyzerWindowLayout.h"

namespace varnelta::analyzer {

SensorSelectorControls SensorSelectorControls::of(const Form1Controls& c)
{
    return {c.cmbAttachedSensor, c.lblAttachedSensor};
}

void TSensorSelectorBinder::showChoice()
{
    m_c.lblAttachedSensor->setText(m_c.cmbAttachedSensor->currentText());
}

void TSensorSelectorBinder::selected(int index)
{
    // Clamping turns the -1 that a combo box reports for no selection into sensor 0.
    m_sensor = std::clamp(index, 0, kAnalyzerSensorCount - 1);
    showChoice();
}

void TSensorSelectorBinder::restore(int index)
{
    m_sensor = std::clamp(index, 0, kAnalyzerSensorCount - 1);
    {
        // Keeps the combo box from reporting this change as a user's choice; signals resume when
        // the block ends.
        const QSignalBlocker block(m_c.cmbAttachedSensor);
        m_c.cmbAttachedSensor->setCurrentIndex(m_sensor);
    }
    showChoice();
}

void TSensorSelectorBinder::recordingOpened(bool probeLocked, int sensor)
{
    if (probeLocked) {
        // Set before the combo box moves, since its change signal is not blocked here.
        m_sensor = 0;
        m_c.cmbAttachedSensor->setCurrentIndex(0);
        m_c.cmbAttachedSensor->setEnabled(false);
    } else {
        m_c.cmbAttachedSensor->setEnabled(true);
        m_sensor = std::clamp(sensor, 0, kAnalyzerSensorCount - 1);
    }
    showChoice();
}

}  // namespace varnelta::analyzer
