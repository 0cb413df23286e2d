#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

// A schedule file in a folder of its own, written and read behind the
// program's back, as another program would.
class ScheduleFile
{
public:
    ScheduleFile();

    [[nodiscard]] QString path() const { return m_path; }
    // Stores a row of column values as the schedule keeps them (ISO dates and
    // times, 0/1); gives its ID.
    qint64 insert(const QVariantMap &row) const;
    // Every row as stored, in ID order.
    [[nodiscard]] QList<QVariantMap> rows() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};
