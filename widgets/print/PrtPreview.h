#pragma once
// The print preview TfrmPrtPreview: the captured pages one at a time, a comment per page typed
// into TProMemo, PRINT on the default printer, "Save as PDF" through a save dialog, BACK / NEXT
// and CLOSE. Any program hands it its captured pages (QImage and client size); the pages, the
// buttons' rules and the comment limit are core/print's, the painting PrtReport's.

#include "PrtPreviewState.h"
#include "PrtReport.h"
#include "UiServices.h"

#include <QDialog>
#include <QTextEdit>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class TLangFile;

namespace varnelta {

// The comment memo: a plain-text edit that refuses every change beyond MaxLines lines (34; 0: no
// limit) by restoring the text and caret from before it.
class TProMemo : public QTextEdit {
    Q_OBJECT
public:
    explicit TProMemo(QWidget* parent = nullptr);

    int MaxLines() const { return m_limit.MaxLines(); }
    void setMaxLines(int n) { m_limit.setMaxLines(n); }
    // Replaces the text (a page's comment) and remembers it as the state to return to.
    void setComment(const QString& text);
    QString comment() const { return toPlainText(); }

    int m_MetaLMargin = kPrtLineIndent;

protected:
    void focusInEvent(QFocusEvent* e) override;  // DoEnter

private:
    void Change();

    TProMemoLimit m_limit;
    bool mLimitLineProc = false;
};

class TfrmPrtPreview : public QDialog {
    Q_OBJECT
public:
    // The default printer's name, empty when the system has none.
    using PrinterProbe = std::function<QString()>;
    static QString defaultPrinterName();

    // ui: message boxes and the save dialog; lookup: the message table (MSGE0400, CAPT0001).
    TfrmPrtPreview(TUiServices& ui, MsgLookup lookup, QWidget* parent = nullptr);

    // Relabels from the language file's section "PRTPREVIEW_FORM" (no file: built-in texts).
    void FormCreate(const TLangFile* file);
    // The captured pages (1 .. 3; more are ignored), for the next showing.
    void setPages(const QList<TPrtPage>& pages);
    // Tests and other programs choose how the default printer is found.
    void setPrinterProbe(PrinterProbe probe) { m_probe = std::move(probe); }

    const TPrtPreviewPages& pages() const { return m_pages; }
    TProMemo* memo() const { return m_memo; }
    const QString& printerName() const { return m_Device; }
    // The report as it would print now (the memo's text as the current page's comment).
    TPrtReport report() const;

public slots:
    void btnPrintClick();
    void btnPdfClick();
    void btnBackClick();
    void btnNextClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* e) override;  // FormShow and FormActivate

private:
    // The message table's text of id (empty without a lookup).
    QString text(const QString& id) const { return m_lookup ? m_lookup(id) : QString(); }
    void FormShow();
    void FormActivate();
    void propPrtStat(bool idle);
    void applyButtons();
    void drawPage();

    TUiServices& m_ui;
    MsgLookup m_lookup;
    PrinterProbe m_probe;
    QList<TPrtPage> m_captured;
    TPrtPreviewPages m_pages;
    QString m_Device;
    QImage m_header;

    QLabel* imgHeadPanel;
    QGroupBox* GroupBox1;
    QLabel* lblPrinterInfo;
    QPushButton* btnPrint;
    QPushButton* btnPdf;
    QPushButton* btnCancel;
    QPushButton* btnBack;
    QPushButton* btnNext;
    QScrollArea* scbox;
    QLabel* imgPreview;
    QLabel* lblComment;
    TProMemo* m_memo;
};

} // namespace varnelta
