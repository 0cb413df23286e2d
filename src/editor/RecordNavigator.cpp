#include "editor/RecordNavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {
QToolButton *navigatorButton(const QString &name, const QString &caption, const QString &tip,
                             QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(tip);
    // Its caption is a picture of an arrow: a screen reader says the tip.
    button->setAccessibleName(tip);
    button->setAutoRaise(false);
    // Reached by Tab, as the window's other buttons; a click leaves the
    // focus in the field being edited.
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // In a narrow navigator the four share its width rather than the last
    // passing its right edge; the arrows need little room.
    button->setMinimumWidth(1);
    return button;
}
} // namespace

RecordNavigator::RecordNavigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Named apart from the window's own Previous and Next buttons.
    auto *first = navigatorButton(QStringLiteral("Data2First"), QStringLiteral("|<"),
                                  QStringLiteral("first record"), this);
    auto *previous = navigatorButton(QStringLiteral("Data2Previous"), QStringLiteral("<"),
                                     QStringLiteral("previous record"), this);
    auto *next = navigatorButton(QStringLiteral("Data2Next"), QStringLiteral(">"),
                                 QStringLiteral("next record"), this);
    auto *last = navigatorButton(QStringLiteral("Data2Last"), QStringLiteral(">|"),
                                 QStringLiteral("last record"), this);
    layout->addWidget(first);
    layout->addWidget(previous);
    layout->addStretch(1);
    layout->addWidget(next);
    layout->addWidget(last);
    setAutoFillBackground(true);
    setAccessibleName(QStringLiteral("records"));

    connect(first, &QToolButton::clicked, this, &RecordNavigator::firstClicked);
    connect(previous, &QToolButton::clicked, this, &RecordNavigator::previousClicked);
    connect(next, &QToolButton::clicked, this, &RecordNavigator::nextClicked);
    connect(last, &QToolButton::clicked, this, &RecordNavigator::lastClicked);
}
