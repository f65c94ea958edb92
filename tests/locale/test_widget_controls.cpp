// The Qt Widgets "control by name" adapter: every kind of control, wrong kinds, selectors that
// change without emitting signals, and a real window relabelled from a language file.
#include "relabel/TWidgetControls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The object name is the key under which the tests later address the control. A parent owns and
// deletes what is made here; with a null parent the caller must hand the widget to an owner, as
// tabSheets() does through addTab().
template <typename T>
T* Make(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// One flat colour over the whole picture, so a single pixel is enough to tell which icon an item
// carries. QPixmap needs the GUI application to exist, so call this only from inside a test.
QIcon Solid(Qt::GlobalColor colour)
{
    QPixmap p(16, 16);
    p.fill(colour);
    return QIcon(p);
}

// Samples near the middle of the 16 x 16 picture. The icon must hold a picture: a null one gives
// an empty image in which (8, 8) is out of range.
QRgb IconColour(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().pixel(8, 8);
}

}  // namespace

// Qt Test runs each private slot as a separate test. Every test builds its own window on the stack
// with an adapter over it, so no state passes between them and the controls go with their window.
class TestWidgetControls : public QObject {
    Q_OBJECT

private slots:
    void captionsByKind();
    void tabSheets();
    void selectorsChangeWithoutSignals();
    void replacedItemsTakePicturesFromTheImageList();
    void windowRelabelledFromFile();
};

void TestWidgetControls::captionsByKind()
{
    QWidget root;
    root.setObjectName("frmSnapMenu");
    auto* label = Make<QLabel>(&root, "Label1");
    auto* button = Make<QPushButton>(&root, "btnCancel");
    auto* check = Make<QCheckBox>(&root, "CheckBox1");
    auto* group = Make<QGroupBox>(&root, "GroupBox1");
    auto* bar = Make<QMenuBar>(&root, "MainMenu");
    // The menu hangs below the menu bar and its action below the menu, so finding them by name
    // takes a search deeper than the window's direct children.
    auto* menu = Make<QMenu>(bar, "mnuMode");
    auto* action = menu->addAction("Oscilloscope");
    action->setObjectName("mnuOscillo");

    TWidgetControls c(&root);
    // The root window answers to its own name too, not just its children.
    QVERIFY(c.SetCaption("frmSnapMenu", TCtrlKind::Window, "Snap"));
    QCOMPARE(root.windowTitle(), QString("Snap"));
    QVERIFY(c.SetCaption("Label1", TCtrlKind::Label, "L"));
    QCOMPARE(label->text(), QString("L"));
    QVERIFY(c.SetCaption("btnCancel", TCtrlKind::Button, "B"));
    QCOMPARE(button->text(), QString("B"));
    QVERIFY(c.SetCaption("CheckBox1", TCtrlKind::CheckBox, "C"));
    QCOMPARE(check->text(), QString("C"));
    QVERIFY(c.SetCaption("GroupBox1", TCtrlKind::GroupBox, "G"));
    QCOMPARE(group->title(), QString("G"));
    QVERIFY(c.SetCaption("mnuMode", TCtrlKind::MenuItem, "Mode"));
    QCOMPARE(menu->title(), QString("Mode"));
    QVERIFY(c.SetCaption("mnuOscillo", TCtrlKind::MenuItem, "Scope"));
    QCOMPARE(action->text(), QString("Scope"));
    QVERIFY(c.SetHint("btnCancel", "hint"));
    QCOMPARE(button->toolTip(), QString("hint"));

    // wrong kind or no such control: nothing changes
    QVERIFY(!c.SetCaption("Label1", TCtrlKind::Button, "x"));
    QVERIFY(!c.SetCaption("btnCancel", TCtrlKind::Label, "x"));
    QVERIFY(!c.SetCaption("GroupBox1", TCtrlKind::Label, "x"));
    QVERIFY(!c.SetCaption("Label1", TCtrlKind::Window, "x"));
    QVERIFY(!c.SetCaption("Nothing", TCtrlKind::Label, "x"));
    QVERIFY(!c.SetCaption("", TCtrlKind::Label, "x"));
    QCOMPARE(label->text(), QString("L"));
    QCOMPARE(button->text(), QString("B"));
    // -1 marks a control that has no item list, which keeps it apart from a selector with 0 items.
    QCOMPARE(c.ItemCount("Label1"), -1);
}

void TestWidgetControls::tabSheets()
{
    QWidget root;
    auto* tabs = Make<QTabWidget>(&root, "PageControl");
    // The pages start without a parent because addTab() takes them over.
    auto* meas = Make<QWidget>(nullptr, "TabMeasurement");
    auto* logger = Make<QWidget>(nullptr, "TabLogM");
    tabs->addTab(meas, "Measurement");
    tabs->addTab(logger, "Data Logger");
    // removeTab() takes the page out of the tabs but does not delete it, so it can be put under
    // the window below and still be found by name.
    tabs->removeTab(1);  // a page the current mode does not show
    logger->setParent(&root);
    logger->hide();

    TWidgetControls c(&root);
    QVERIFY(c.SetCaption("TabMeasurement", TCtrlKind::TabSheet, "Messung"));
    QCOMPARE(tabs->tabText(0), QString("Messung"));
    QVERIFY(c.SetCaption("TabLogM", TCtrlKind::TabSheet, "Logger"));
    // A page outside the tabs has no tab text to set, so its caption is kept as the window title.
    QCOMPARE(logger->windowTitle(), QString("Logger"));  // for when the page is shown again
    QVERIFY(!c.SetCaption("PageControl", TCtrlKind::Label, "x"));
}

void TestWidgetControls::selectorsChangeWithoutSignals()
{
    QWidget root;
    auto* combo = Make<QComboBox>(&root, "cmbCurDispPat");
    combo->addItems({"INVISIBLE", "X ONLY", "Y ONLY", "BOTH"});
    combo->setCurrentIndex(2);
    // The spies are attached after the list is filled and item 2 selected, so they count only what
    // the adapter causes.
    QSignalSpy index(combo, &QComboBox::currentIndexChanged);
    QSignalSpy text(combo, &QComboBox::currentTextChanged);

    TWidgetControls c(&root);
    QCOMPARE(c.ItemCount("cmbCurDispPat"), 4);
    QVERIFY(c.SetItemText("cmbCurDispPat", 2, "nur Y"));
    QVERIFY(!c.SetItemText("cmbCurDispPat", 4, "x"));
    QCOMPARE(c.ItemText("cmbCurDispPat", 2), QString("nur Y"));
    // With the same number of items the selection stays at index 2, so the current text goes from
    // "nur Y" to "c".
    QVERIFY(c.ReplaceItems("cmbCurDispPat", {"a", "b", "c", "d"}, {}));
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(combo->currentText(), QString("c"));
    // Two items leave the old index 2 out of range; the selection is then cleared, not moved to
    // another item.
    QVERIFY(c.ReplaceItems("cmbCurDispPat", {"a", "b"}, {}));
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(c.SetItemIndex("cmbCurDispPat", 1));
    QCOMPARE(c.ItemIndex("cmbCurDispPat"), 1);
    QVERIFY(!c.SetItemIndex("cmbCurDispPat", 2));
    // The index went from 2 to -1 to 1 and the current text changed with it, yet neither signal
    // may have come out.
    QCOMPARE(index.count(), 0);
    QCOMPARE(text.count(), 0);
}

void TestWidgetControls::replacedItemsTakePicturesFromTheImageList()
{
    QWidget root;
    auto* pat = Make<QComboBox>(&root, "cmbDAQPat");
    auto* set = Make<QComboBox>(&root, "cmbTrigSet");
    const QIcon icons[] = {Solid(Qt::yellow), Solid(Qt::cyan), Solid(Qt::magenta), Solid(Qt::green)};
    for (int i = 0; i < 4; ++i)
        pat->addItem(icons[i], QString::number(i));
    set->addItem(icons[0], "s0");
    set->addItem(icons[1], "s1");

    TWidgetControls c(&root);
    // This selector's own items carry only yellow and cyan, so magenta can come only from the list
    // set here.
    c.SetImageList("cmbTrigSet", {icons[0], icons[1], icons[2], icons[3]});
    // No image list is set for this selector: its picture numbers refer to the icons its items had
    // before, so number 3 is green.
    QVERIFY(c.ReplaceItems("cmbDAQPat", {"w", "x", "y", "z"}, {0, 1, 2, 3}));
    // The numbers index the image list, not the item's position: item 0 takes picture 1 (cyan) and
    // item 1 picture 2 (magenta).
    QVERIFY(c.ReplaceItems("cmbTrigSet", {"start", "stop"}, {1, 2}));
    QCOMPARE(IconColour(pat->itemIcon(3)), QColor(Qt::green).rgb());
    QCOMPARE(set->itemText(0), QString("start"));
    QCOMPARE(IconColour(set->itemIcon(0)), QColor(Qt::cyan).rgb());
    QCOMPARE(IconColour(set->itemIcon(1)), QColor(Qt::magenta).rgb());
}

void TestWidgetControls::windowRelabelledFromFile()
{
    QWidget preview;
    preview.setObjectName("frmPrtPreview");
    auto* group = Make<QGroupBox>(&preview, "GroupBox1");
    auto* print = Make<QPushButton>(&preview, "btnPrint");
    auto* close = Make<QPushButton>(&preview, "btnCancel");
    auto* back = Make<QPushButton>(&preview, "btnBack");
    auto* next = Make<QPushButton>(&preview, "btnNext");
    auto* comment = Make<QLabel>(&preview, "lblComment");
    TWidgetControls c(&preview);
    // The language file is built in memory as UTF-8 bytes. Its keys 1 to 6 land on the group box,
    // print, cancel, back, next and the comment label in that order, so a swapped key shows up as
    // a wrong text below.
    relabel::SetLangPrtPreview(
        c, TLangFile::FromBytes(QString::fromUtf8("[PRTPREVIEW_FORM]\n1=プリンタ\n2=印刷\n3=閉じる\n"
                                                  "4=前へ\n5=次へ\n6=コメント\n")
                                    .toUtf8()));
    QCOMPARE(group->title(), QString::fromUtf8("プリンタ"));
    QCOMPARE(print->text(), QString::fromUtf8("印刷"));
    QCOMPARE(close->text(), QString::fromUtf8("閉じる"));
    QCOMPARE(back->text(), QString::fromUtf8("前へ"));
    QCOMPARE(next->text(), QString::fromUtf8("次へ"));
    QCOMPARE(comment->text(), QString::fromUtf8("コメント"));
}

// Supplies main() with a QApplication, which the widgets and pixmaps need before any test runs.
QTEST_MAIN(TestWidgetControls)
#include "test_widget_controls.moc"
