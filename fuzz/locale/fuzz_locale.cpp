// Fuzz target over the language-file reader, the message-table replacement and the relabelling
// of every window. The first input byte picks the program; the rest is the language file.
#include "FuzzInput.h"
#include "locale/LangFile.h"
#include "locale/Relabel.h"
#include "locale/TLocale.h"

#include <QByteArray>
#include <QHash>

#include <array>
#include <vector>

#include <cstddef>
#include <cstdint>

namespace {

// Every control exists: captions and hints are taken, each selector starts with six items.
class TAnyControls : public IControlByName {
public:
    bool SetCaption(const QString& name, TCtrlKind, const QString& text) override
    {
        m_Captions.insert(name, text);
        return true;
    }
    bool SetHint(const QString&, const QString&) override { return true; }
    int ItemCount(const QString& name) const override { return int(Items(name).size()); }
    QString ItemText(const QString& name, int index) const override
    {
        const QStringList items = Items(name);
        return index >= 0 && index < items.size() ? items[index] : QString();
    }
    bool SetItemText(const QString& name, int index, const QString& text) override
    {
        QStringList items = Items(name);
        if (index < 0 || index >= items.size())
            __builtin_trap();  // the engine must stay inside the selector
        items[index] = text;
        m_Lists.insert(name, items);
        return true;
    }
    bool ReplaceItems(const QString& name, const QStringList& items,
                      const std::vector<int>&) override
    {
        m_Lists.insert(name, items);
        if (m_Index.value(name, 0) >= items.size())
            m_Index.insert(name, -1);
        return true;
    }
    int ItemIndex(const QString& name) const override { return m_Index.value(name, 0); }
    bool SetItemIndex(const QString& name, int index) override
    {
        if (index < -1 || index >= ItemCount(name))
            return false;
        m_Index.insert(name, index);
        return true;
    }

private:
    QStringList Items(const QString& name) const
    {
        return m_Lists.value(name, {"a", "b", "c", "d", "e", "f"});
    }
    QHash<QString, QString> m_Captions;
    QHash<QString, QStringList> m_Lists;
    QHash<QString, int> m_Index;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const TProgramKind program = static_cast<TProgramKind>(data[0] % 4);
    const TLangFile file = TLangFile::FromBytes(fuzzinput::bytesOf(data, size, 1));

    // the built-in table is built once per program; each input starts from a copy of it
    static const auto builtin = [] {
        std::array<std::vector<TFastMsg>, 4> tables;
        for (int p = 0; p < 4; ++p) {
            TLocale t(static_cast<TProgramKind>(p));
            t.SetLangTable();
            tables[size_t(p)] = t.gTblFastMsg;
        }
        return tables;
    }();
    TLocale locale(program);
    locale.gTblFastMsg = builtin[size_t(program)];
    locale.m_iDefNum = int32_t(locale.gTblFastMsg.size());
    locale.ReplaceTexts(file);
    const QString& caption = locale.LookupMsg("CAPT0001");
    if (caption != QLatin1String("VARNELTA") && caption.size() > qsizetype(size))
        __builtin_trap();  // a text can only come from the input or the built-in table

    TAnyControls window;
    relabel::RelabelMainWindow(window, file, program, locale, data[0] % 9 - 1);
    relabel::SetLangFFTViewer(window, file, program);
    relabel::SetLangSpectrogram(window, file);
    relabel::SetLangPrtPreview(window, file);
    relabel::SetLangSnapMenu(window, file);
    relabel::SetLangMainte(window, file);
    for (const TLangSection& s : file.Sections()) {
        for (const TLangEntry& e : s.Entries()) {
            (void)LangItems(e.value);
            (void)LangText(e.value);
        }
    }
    return 0;
}
