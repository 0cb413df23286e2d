#pragma once

#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QVariantList>

// Another program working on the same schedule file through its own
// connection, as `sqlite3 Clock.mdb` would: no busy timeout, so it fails at
// once if the program under test holds a lock.
class OtherProgram
{
public:
    explicit OtherProgram(const QString &path)
        : m_name(QStringLiteral("other-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("other program cannot open %s", qPrintable(path));
    }
    ~OtherProgram()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // False, with the driver's message in `error`, when the statement fails.
    bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        const bool ok = q.exec();
        error = q.lastError().text();
        return ok;
    }
    // Every row the statement gives, each as its values.
    QList<QVariantList> rows(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("other program: %s", qPrintable(q.lastError().text()));
        QList<QVariantList> out;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row.push_back(q.value(i));
            out.push_back(row);
        }
        return out;
    }
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        const auto r = rows(sql, values);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }
    // Adds a command row; an invalid date or time is stored as NULL.
    qint64 addCommand(const QString &name, const QString &text, QDate date, QTime time,
                      bool pending = true, const QString &comments = {})
    {
        exec(QStringLiteral("INSERT INTO Table1 (RunYN, cmdName, cmdText, cmdDate, cmdTime, "
                            "Comments) VALUES (?, ?, ?, ?, ?, ?)"),
             {pending ? 1 : 0, name, text.isNull() ? QVariant() : QVariant(text),
              date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(),
              time.isValid() ? QVariant(time.toString(QStringLiteral("HH:mm:ss"))) : QVariant(),
              comments.isNull() ? QVariant() : QVariant(comments)});
        return scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    QString error;

private:
    QString m_name;
};

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
