#pragma once

#include "desktop/Twips.h"
#include "editor/commandFrm2.h"
#include "support/Controls.h"
#include "support/OtherProgram.h"
#include "support/TestProgram.h"

#include <QDate>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QVariantMap>

// What the editor's tests share: a schedule row to store, the editor opened on
// another program's schedule, and the user's clicks and typing.

inline const QString isoTime = QStringLiteral("HH:mm:ss");

inline QVariantMap commandRow(const QString &name, QDate date = {}, QTime time = {},
                              bool run = true)
{
    QVariantMap row{{QStringLiteral("cmdName"), name},
                    {QStringLiteral("cmdText"), QStringLiteral("/usr/bin/") + name},
                    {QStringLiteral("RunYN"), run ? 1 : 0}};
    if (date.isValid())
        row.insert(QStringLiteral("cmdDate"), date.toString(Qt::ISODate));
    if (time.isValid())
        row.insert(QStringLiteral("cmdTime"), time.toString(isoTime));
    return row;
}

inline QStringList storedNames(OtherProgram &other)
{
    QStringList names;
    for (const QVariantMap &row : other.table())
        names.push_back(row.value(QStringLiteral("cmdName")).toString());
    return names;
}

inline commandFrm2 *openEditor(TestProgram &t, const OtherProgram &other)
{
    // The clock's load points dbPath at the program's folder, so it goes first.
    t.program->showClock();
    t.program->setDbPath(other.path());
    t.program->showEditor();
    return t.program->editorWindow();
}

// A point of the window's own surface, right of the fields.
inline QPoint surfacePoint()
{
    return Twips::rect(7880, 3000, 15, 15).topLeft();
}

inline void click(QWidget *window, QLatin1String name)
{
    QTest::mouseClick(control(window, name), Qt::LeftButton);
}

inline void click(QWidget *window, const char *name)
{
    click(window, QLatin1String(name));
}

// The continuous arrows' timer, active while the field steps on.
inline QTimer *stepper(QWidget *editor)
{
    return control<QTimer>(editor, "stepper");
}

inline void retype(QLineEdit *field, const QString &text)
{
    field->clear();
    QTest::keyClicks(field, text);
}
