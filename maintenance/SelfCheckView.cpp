/*
 * Asks for confirmation before an adjustment run. The static ask builds the dialog on the stack,
 * runs it modally and turns its result into Yes or No. The caption and message come through the
 * lookup passed in, while the button texts and the marks in the drawn picture are fixed.
 */
#include "SelfCheckView.h"
#include "locale/MsgIds.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnelta::maintenance {

namespace {

// A probe whose tip (A) is shorted to its ground clip, switch (B) at x1.
QPixmap probePicture()
{
    QPixmap pm(220, 90);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(60, 60, 60));
    p.drawRoundedRect(40, 30, 110, 22, 6, 6);
    p.drawLine(150, 41, 200, 41);
    p.drawLine(30, 41, 40, 41);
    // The green line leaves the tip's end at (30, 41), drops to y 75 and rises again to the body's
    // lower edge at y 52 (30 + 22), which closes the loop from tip to ground.
    p.setPen(QPen(Qt::darkGreen, 2));
    p.drawLine(30, 41, 30, 75);
    p.drawLine(30, 75, 120, 75);
    p.drawLine(120, 75, 120, 52);
    p.setPen(Qt::black);
    p.drawText(14, 30, QStringLiteral("(A)"));
    p.setBrush(Qt::white);
    p.drawRect(80, 22, 20, 8);
    p.drawText(78, 16, QStringLiteral("(B) x1"));
    return pm;
}

}  // namespace

TAboutBox::TAboutBox(const MsgLookup& lookup, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(lookup(MsgIds::AdjustStartQuestion) + QStringLiteral(" ?"));
    auto* top = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(probePicture());
    auto* message = new QLabel(lookup(MsgIds::AdjustProbeCheck), this);
    message->setObjectName(QStringLiteral("lblMessage"));
    message->setWordWrap(true);
    top->addWidget(picture, 0, Qt::AlignHCenter);
    top->addWidget(message);
    btnYes = new QPushButton(QStringLiteral("Yes"), this);
    btnNo = new QPushButton(QStringLiteral("No"), this);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnYes);
    row->addWidget(btnNo);
    top->addLayout(row);
    connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);
    // No is both default and focused, so a stray Enter or Space does not start a run.
    btnNo->setDefault(true);
    btnNo->setFocus();
}

MsgAnswer TAboutBox::ask(const MsgLookup& lookup, QWidget* parent)
{
    TAboutBox box(lookup, parent);
    // Closing the dialog by its frame also counts as rejected, so only the Yes button gives Yes.
    return box.exec() == QDialog::Accepted ? MsgAnswer::Yes : MsgAnswer::No;
}

}  // namespace varnelta::maintenance
