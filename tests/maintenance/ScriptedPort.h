// A unit port that answers from a script and records what was sent, for the procedure tests.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

#include "AdjustProcedure.h"
#include "UnitPort.h"

namespace varnelta::maintenance::testing {

class ScriptedPort : public IUnitPort {
public:
    // Answer of a command; the default acknowledges "Y0" for OJ and "Y" otherwise.
    std::function<QString(const QString& cmd)> answer = [](const QString& c) {
        return c.startsWith(QLatin1String("OJ")) ? QStringLiteral("Y0") : QStringLiteral("Y");
    };
    // The link fails at this command (0-based count of commands sent); -1 never.
    int failAt = -1;
    // Throws at this command; -1 never.
    int throwAt = -1;

    QStringList sent;
    std::vector<int> waits;

    QString sendCommand(const QString& S) override
    {
        const int n = static_cast<int>(sent.size());
        sent << S;
        if (n == throwAt)
            throw std::runtime_error("port broke");
        if (failAt >= 0 && n >= failAt) {
            m_failed = true;
            return m_last;
        }
        m_last = answer(S);
        return m_last;
    }
    bool linkFailed() const override { return m_failed; }
    void wait(int ms) override { waits.push_back(ms); }

private:
    bool m_failed = false;
    QString m_last;
};

// Records every view call in order: "range 3", "gauge 1", "interrupt", "msg MSGI0503",
// "msg MSGE0900 error (CH1:500mV, Y7)" (a message's %1, %2 ... in brackets).
class RecordingView : public IAdjustView {
public:
    QStringList calls;
    void rdy_Adjustment(int rng) override { calls << QStringLiteral("range %1").arg(rng); }
    void UpdateGauge(int count) override { calls << QStringLiteral("gauge %1").arg(count); }
    void Interrupt() override { calls << QStringLiteral("interrupt"); }
    void ShowMessage(const TMainteMessage& m) override
    {
        calls << QStringLiteral("msg ") + m.id + (m.error ? QStringLiteral(" error") : QString()) +
                     (m.args.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m.args.join(QStringLiteral(", "))));
    }
};

}  // namespace varnelta::maintenance::testing
