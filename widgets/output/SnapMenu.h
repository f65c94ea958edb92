#pragma once
// The snapshot dialog TfrmSnapMenu: which open auxiliary windows to capture with the main window
// (FFT viewer, X-Y view, spectrogram) and colour or monochrome pictures. Created once with the
// main window; its choices persist between openings, except that every opening re-derives the
// three window choices from the windows that are on.

#include "Snapshot.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TLangFile;

namespace varnelta {

class TfrmSnapMenu : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSnapMenu(QWidget* parent = nullptr);

    // Relabels the dialog from the language file's section "SNAPSHOT_FORM" (no file: the
    // built-in texts stay).
    void FormCreate(const TLangFile* file);

    // Which auxiliary windows are on (gbFFTWnd, gbXYWnd, gbSpectroWnd), for the next opening.
    void setSubWindowsOn(bool fft, bool xy, bool spectro);

    // The choices: capture FFT viewer, X-Y view, spectrogram; monochrome.
    const TtblSubWChk& subWindows() const { return m_tblSubW; }

    // Label colours of a window that can and cannot be chosen.
    static QColor onColor() { return QColor(255, 255, 255); }
    static QColor offColor() { return QColor(128, 128, 128); }

public slots:
    void FormShow();
    void chkFFTClick();
    void chkXYClick();
    void chkSpectroClick();
    void rdbCClick();
    void rdbMClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One window choice: enabled and checked when the window is on, else grey and disabled.
    void offerWindow(QCheckBox* box, QLabel* label, bool on, bool* flag);

    TtblSubWChk m_tblSubW;
    bool m_fftOn = false;
    bool m_xyOn = false;
    bool m_spectroOn = false;

    QCheckBox* chkFFT;
    QCheckBox* chkXY;
    QCheckBox* chkSpectro;
    QLabel* lblFFT;
    QLabel* lblXY;
    QLabel* lblSpectro;
    QRadioButton* rdbC;
    QRadioButton* rdbM;
    QPushButton* btnSelect;
    QPushButton* btnCancel;
};

} // namespace varnelta
