// The attached-sensor selector of the analyzer window and its copy in the settings bar: the
// sensor chosen (probe, microphones, accelerometers; core/playback's sensor index), the one kept
// in "ex_param.vqz", and the probe lock of a recording taken with a 10:1 or 100:1 probe, which
// fixes the sensor at "probe" and locks the selector.
#pragma once

class QComboBox;
class QLabel;

namespace varnelta::analyzer {

struct Form1Controls;

struct SensorSelectorControls {
    QComboBox* cmbAttachedSensor = nullptr;
    QLabel* lblAttachedSensor = nullptr;   // the settings bar's copy

    static SensorSelectorControls of(const Form1Controls& c);
};

class TSensorSelectorBinder {
public:
    explicit TSensorSelectorBinder(const SensorSelectorControls& controls) : m_c(controls) {}

    int sensor() const { return m_sensor; }
    // The selector's choice (index into its list).
    void selected(int index);
    // The sensor kept in the settings file, shown without a selection signal.
    void restore(int index);
    // A recording opened: a probe-locked one fixes the sensor at "probe" and locks the selector,
    // else the selector is free and sensor (clamped) is the choice.
    void recordingOpened(bool probeLocked, int sensor);

private:
    void showChoice();

    SensorSelectorControls m_c;
    int m_sensor = 0;
};

}  // namespace varnelta::analyzer
