#pragma once
// UI services: every message box and every file or folder dialog of the programs goes through
// this small interface. TQtUiServices (QtUiServices.h) shows real dialogs; TScriptedUiServices
// (below) answers from a queue filled in advance and records everything shown, for tests.
// TMessageBoxes turns message ids into boxes ("MSGI%.4d", "MSGE%.4d", caption "CAPT0001").

#include "locale/MsgIds.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace varnelta {

// Looks up the text of a message id ("MSGI0102", "DLGF0002", ...) in the message table.
using MsgLookup = std::function<QString(const QString& id)>;

enum class MsgIcon { Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// A file dialog as the program configures it (OpenDlgBoxInit / SaveDlgBoxInit, FileDialogs.h).
struct FileDialogSpec {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    int kind = 0;             // dialog kind number of the caller
    bool configured = false;  // false: an unknown kind left the dialog unconfigured
    QString title;
    QString filter;           // "description|pattern" pairs separated by '|', patterns by ';'
    int filterIndex = 1;      // 1-based
    QString defaultExt;       // save dialogs: added when the user types no extension
    QString initialDir = QStringLiteral("./");
    QString fileName;         // proposed file name
    bool mustExist = false;          // open: the file must exist
    bool confirmOverwrite = false;   // save: ask before overwriting
};

// Qt name filters for a "description|pattern|..." filter: {"data file (*.dat)", ...}.
QStringList qtNameFilters(const QString& filter);

class TUiServices {
public:
    virtual ~TUiServices() = default;

    // A modal message box; returns the button pressed (defaultAnswer when closed otherwise).
    virtual MsgAnswer message(MsgIcon icon, const QString& caption, const QString& text,
                              MsgButtons buttons = MsgButtons::Ok, MsgAnswer defaultAnswer = MsgAnswer::Ok) = 0;

    // A modal open or save dialog (spec.mode); the chosen path, nullopt when cancelled.
    virtual std::optional<QString> fileDialog(const FileDialogSpec& spec) = 0;

    // A modal folder dialog; the chosen folder, nullopt when cancelled.
    virtual std::optional<QString> folderDialog(const QString& title, const QString& startDir) = 0;
};

// Message boxes by id, as the main program's SendInfoMsg & co. and the analyzers' SendMsgBox.
class TMessageBoxes {
public:
    TMessageBoxes(TUiServices& ui, MsgLookup lookup, QString captionId = QStringLiteral("CAPT0001"))
        : m_ui(ui), m_lookup(std::move(lookup)), m_captionId(std::move(captionId))
    {
    }

    static QString infoId(int n) { return QStringLiteral("MSGI%1").arg(n, 4, 10, QLatin1Char('0')); }
    static QString errId(int n) { return QStringLiteral("MSGE%1").arg(n, 4, 10, QLatin1Char('0')); }

    // detail, when given, is added on a line of its own below the message text.
    void SendInfoMsg(int n, const QString& detail = {}) { show(MsgIcon::Information, infoId(n), detail); }
    void SendErrMsg(int n, const QString& detail = {}) { show(MsgIcon::Error, errId(n), detail); }
    void SendAlertMsg(int n, const QString& detail = {}) { show(MsgIcon::Warning, errId(n), detail); }
    void SendInfoAlertMsg(int n, const QString& detail = {}) { show(MsgIcon::Warning, infoId(n), detail); }
    // The same by name; the name's code is the id shown.
    void SendInfoMsg(TMsgId id, const QString& detail = {}) { show(MsgIcon::Information, id, detail); }
    void SendErrMsg(TMsgId id, const QString& detail = {}) { show(MsgIcon::Error, id, detail); }
    void SendAlertMsg(TMsgId id, const QString& detail = {}) { show(MsgIcon::Warning, id, detail); }
    void SendInfoAlertMsg(TMsgId id, const QString& detail = {}) { show(MsgIcon::Warning, id, detail); }

    // An id held as text ("MSGI0705", "MSGE0600"), as the core's results carry them, with the icon given.
    void SendMsg(MsgIcon icon, const QString& id, const QString& detail = {}) { show(icon, id, detail); }
    // The id is an information's ("MSGI..."), not an error's or warning's ("MSGE...").
    static bool isInfoId(const QString& id) { return id.startsWith(QLatin1String("MSGI")); }

    // Analyzer programs: kind 1 error icon, 2 warning icon, anything else information.
    void SendMsgBox(const QString& id, int kind)
    {
        show(kind == 1 ? MsgIcon::Error : kind == 2 ? MsgIcon::Warning : MsgIcon::Information, id, {});
    }

    // A question by id.
    MsgAnswer ask(const QString& id, MsgButtons buttons, MsgAnswer defaultAnswer,
                  MsgIcon icon = MsgIcon::Question)
    {
        return m_ui.message(icon, caption(), text(id), buttons, defaultAnswer);
    }

    QString caption() const { return text(m_captionId); }
    QString text(const QString& id) const { return m_lookup ? m_lookup(id) : QString(); }
    TUiServices& ui() const { return m_ui; }

private:
    void show(MsgIcon icon, const QString& id, const QString& detail)
    {
        QString t = text(id);
        if (!detail.isEmpty())
            t += QLatin1Char('\n') + detail;
        m_ui.message(icon, caption(), t, MsgButtons::Ok, MsgAnswer::Ok);
    }

    TUiServices& m_ui;
    MsgLookup m_lookup;
    QString m_captionId;
};

// UI services for tests: answers queued in advance, every message and dialog recorded. With an
// empty queue a message box answers its default button and a dialog is cancelled.
class TScriptedUiServices : public TUiServices {
public:
    struct ShownMessage {
        MsgIcon icon;
        QString caption;
        QString text;
        MsgButtons buttons;
        MsgAnswer answer;
    };

    void queueAnswer(MsgAnswer a) { m_answers.push_back(a); }
    // A chosen path, or nullopt for a cancelled dialog.
    void queueFile(const std::optional<QString>& path) { m_files.push_back({path.has_value(), path.value_or(QString())}); }
    void queueFolder(const std::optional<QString>& path) { m_folders.push_back({path.has_value(), path.value_or(QString())}); }

    // Called after a message has been recorded (for example to check state at that moment).
    std::function<void(const ShownMessage&)> onMessage;

    MsgAnswer message(MsgIcon icon, const QString& caption, const QString& text, MsgButtons buttons,
                      MsgAnswer defaultAnswer) override
    {
        MsgAnswer a = defaultAnswer;
        if (!m_answers.empty()) {
            a = m_answers.front();
            m_answers.pop_front();
        }
        messages.append({icon, caption, text, buttons, a});
        if (onMessage)
            onMessage(messages.back());
        return a;
    }

    std::optional<QString> fileDialog(const FileDialogSpec& spec) override
    {
        fileDialogs.append(spec);
        return take(m_files);
    }

    std::optional<QString> folderDialog(const QString& title, const QString& startDir) override
    {
        folderDialogs.append(title + QLatin1Char('|') + startDir);
        return take(m_folders);
    }

    // Texts of the messages shown so far.
    QStringList messageTexts() const
    {
        QStringList t;
        for (const ShownMessage& m : messages)
            t << m.text;
        return t;
    }
    bool queueEmpty() const { return m_answers.empty() && m_files.empty() && m_folders.empty(); }

    QList<ShownMessage> messages;
    QList<FileDialogSpec> fileDialogs;
    QStringList folderDialogs;  // "title|startDir"

private:
    struct Queued {
        bool chosen;
        QString path;
    };
    static std::optional<QString> take(std::deque<Queued>& q)
    {
        if (q.empty())
            return std::nullopt;
        const Queued v = q.front();
        q.pop_front();
        if (!v.chosen)
            return std::nullopt;
        return v.path;
    }

    std::deque<MsgAnswer> m_answers;
    std::deque<Queued> m_files;
    std::deque<Queued> m_folders;
};

} // namespace varnelta
