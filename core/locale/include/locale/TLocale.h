// Message table of the programs: built-in English texts by message id, replaced id by id from
// the language file that the program's settings file names.
#pragma once

#include "locale/MsgIds.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <span>
#include <vector>

// The four programs that carry a message table; each has its own built-in texts and rules.
enum class TProgramKind { Main, Analyzer, PointDetector, Maintenance };

// One slot of the fixed table.
struct TLangMsg {
    QString ID;
    QString Msg;
    int32_t iDefined = -1;  // 0: the program has a built-in text for this id, -1: it has none
};

// One entry of the lookup table.
struct TFastMsg {
    QString ID;
    QString Msg;
};

// Which language file is in use.
struct TParamFiles {
    QString path;        // full path of the language file; empty when none
    bool bExist = false; // a language file was found and its messages were read
    QString LocaleKind;  // the language name
};

// A built-in English text and the programs that carry it.
struct TBuiltinMsg {
    enum : unsigned { kM = 1, kA = 2, kP = 4, kU = 8 };
    const char* id;
    unsigned programs;  // kM | kA | kP | kU
    const char* text;
};

class TLocale {
public:
    explicit TLocale(TProgramKind program);
    ~TLocale();
    TLocale(const TLocale&) = delete;
    TLocale& operator=(const TLocale&) = delete;

    TProgramKind Program() const { return m_Program; }

    // Builds the fixed table, enters the program's built-in texts and builds the lookup table.
    void SetLangTable();

    // Reads the language name from the program's settings file in appPath (the program folder)
    // and replaces texts from the language file's "MSG" section (analyzer programs: also
    // "MSG_HEADERINFO"). *pbPrmFRight (may be null) is set to false when the settings file, or in
    // the analyzer programs the language file, is held by another program.
    TParamFiles GetLangFile(const QString& appPath, bool* pbPrmFRight);

    // Replaces texts from a language file already read: section "MSG" (analyzer programs: then
    // "MSG_HEADERINFO"). Only ids with a built-in text change; keys are compared as written.
    void ReplaceTexts(const class TLangFile& file);

    // The text of id (exact, case-sensitive); an empty text for an id without a built-in text.
    // The reference stays valid until the table is rebuilt or emptied.
    const QString& LookupMsg(QStringView id) const;
    const QString& LookupMsg(const char* id) const;
    const QString& LookupMsg(TMsgId id) const;

    // Empties the lookup table (done before the table object is freed).
    void ClearTable();

    // Number of slots of the fixed table: 2060, 2070 in the Point Detector.
    int SlotCount() const;

    int32_t m_iDefNum = 0;
    std::vector<TLangMsg> gTBLMESSAGE;
    std::vector<TFastMsg> gTblFastMsg;

    // Every built-in text, in list order; an id appears once per text variant.
    static std::span<const TBuiltinMsg> BuiltinTexts();
    static unsigned ProgramMarker(TProgramKind program);

    // "PRM.vqz", "param.vqz", "paramPD.vqz" or "PRMMainte.vqz".
    static QString SettingsFileName(TProgramKind program);
    // The folder of the language files, ending in '/': appPath + "Lang/"; when the program
    // folder has none, the "Lang/" folder next to the running program (the build tree), else the
    // "Lang/" folder of its installation's data folder (share/varnelta).
    static QString LangFolder(const QString& appPath);
    // The same for a program whose executable lies in exeDir.
    static QString LangFolder(const QString& appPath, const QString& exeDir);
    // LangFolder + name + ".lang"; empty when the name cannot be a file name in that folder.
    static QString LangFilePath(const QString& appPath, const QString& name);
    // Names (file names without ".lang") of the language files in LangFolder, sorted.
    static QStringList LangNames(const QString& appPath);

private:
    void ReplaceFromSection(const class TLangSection& section);

    TProgramKind m_Program;
};

// A message id: group prefix and number formatted "%.4d", e.g. MsgId("MSGE", 6) is "MSGE0006".
QString MsgId(const char* prefix, int number);
