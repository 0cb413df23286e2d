/*
 * Test helper that plays a second program working on the same schedule file through its own SQLite
 * connection. The constructors settle the file path, and either open the connection at once or
 * leave it until the first statement. run() is the single path every statement takes: it opens the
 * connection if none exists yet, binds values in order, and records the driver's message in error.
 * exec, rows, scalar, table and both addCommand overloads are built on run(). Two free functions
 * read a file's bytes and rewrite a schedule's header so it becomes read-only.
 */
#include "support/OtherProgram.h"

#include "schedule/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

// Delegates to the EmptyFolder constructor for the temporary folder and path, then lets the
// program's own opening create the file before this connection attaches to it.
OtherProgram::OtherProgram() : OtherProgram(EmptyFolder{})
{
    // The program's own opening makes the file and its table.
    (void)Database::open(m_path);
    openConnection();
}

OtherProgram::OtherProgram(EmptyFolder) : m_dir(std::make_unique<QTemporaryDir>())
{
    if (!m_dir->isValid())
        qFatal("other program: no folder for a schedule");
    m_path = m_dir->filePath(QStringLiteral("Clock.mdb"));
}

OtherProgram::OtherProgram(const QString &path) : m_path(path)
{
    openConnection();
}

OtherProgram::~OtherProgram()
{
    // An EmptyFolder object that never ran a statement has no connection to drop.
    if (m_name.isEmpty())
        return;
    // The handle is a temporary that is gone before removeDatabase, so no copy of the connection
    // is left in use; passing false avoids opening it just to close it.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QString OtherProgram::folder() const
{
    return QFileInfo(m_path).absolutePath();
}

QString OtherProgram::filePath(const QString &name) const
{
    return QDir(folder()).filePath(name);
}

void OtherProgram::openConnection()
{
    // Using the object's address gives each live instance its own connection name, so two
    // instances in one test never share a connection.
    m_name = QStringLiteral("other-%1").arg(quintptr(this));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(m_path);
    if (!db.open())
        qFatal("other program cannot open %s", qPrintable(m_path));
}

QSqlQuery OtherProgram::run(const QString &sql, const QVariantList &values)
{
    if (m_name.isEmpty())
        openConnection();
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    q.exec();
    // This is overwritten by every statement, so it only describes the latest one.
    error = q.lastError().text();
    return q;
}

bool OtherProgram::exec(const QString &sql, const QVariantList &values)
{
    return run(sql, values).isActive();
}

QList<QVariantList> OtherProgram::rows(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = run(sql, values);
    // Unlike exec, a failed query here stops the test outright instead of returning false.
    if (!q.isActive())
        qFatal("other program: %s", qPrintable(error));
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row.push_back(q.value(i));
        out.push_back(row);
    }
    return out;
}

QVariant OtherProgram::scalar(const QString &sql, const QVariantList &values)
{
    const auto r = rows(sql, values);
    // A query that returns no rows gives a null QVariant.
    return r.isEmpty() ? QVariant() : r.first().value(0);
}

QList<QVariantMap> OtherProgram::table()
{
    QSqlQuery q = run(QStringLiteral("SELECT * FROM Table1 ORDER BY ID"), {});
    if (!q.isActive())
        qFatal("other program: %s", qPrintable(error));
    QList<QVariantMap> out;
    while (q.next()) {
        const QSqlRecord record = q.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), record.value(i));
        out.push_back(row);
    }
    return out;
}

qint64 OtherProgram::addCommand(const QVariantMap &columns)
{
    QStringList marks;
    // QMap keeps its keys sorted, and keys() and values() follow that same order, so each mark
    // lines up with its value. For example, {cmdName: "a", RunYN: 1} becomes "(RunYN, cmdName)
    // VALUES (?, ?)" bound to [1, "a"].
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.push_back(QStringLiteral("?"));
    const QSqlQuery q =
        run(QStringLiteral("INSERT INTO Table1 (%1) VALUES (%2)")
                .arg(columns.keys().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            columns.values());
    return q.isActive() ? q.lastInsertId().toLongLong() : -1;
}

qint64 OtherProgram::addCommand(const QString &name, const QString &text, QDate date, QTime time,
                                bool pending, const QString &comments)
{
    exec(QStringLiteral("INSERT INTO Table1 (RunYN, cmdName, cmdText, cmdDate, cmdTime, "
                        "Comments) VALUES (?, ?, ?, ?, ?, ?)"),
         {pending ? 1 : 0, name, text.isNull() ? QVariant() : QVariant(text),
          date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(),
          time.isValid() ? QVariant(time.toString(QStringLiteral("HH:mm:ss"))) : QVariant(),
          comments.isNull() ? QVariant() : QVariant(comments)});
    // last_insert_rowid is read on the same connection, so it gives the ID of the row just
    // inserted.
    return scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void makeReadOnly(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        qFatal("cannot change %s", qPrintable(path));
    // This sets the file format write version byte in the SQLite header to 3.
    f.seek(18);
    f.write("\x03", 1);
    // As a write by another program: the change counter moves on (and the
    // number it keeps the page count valid for with it), so a connection
    // already open reads the header afresh.
    f.seek(24);
    QByteArray counter = f.read(4);
    // This is a big-endian increment with carry: 00 00 00 FF becomes 00 00 01 00, and the loop
    // stops at the first byte that does not wrap to zero.
    for (qsizetype i = counter.size() - 1; i >= 0; --i) {
        counter[i] = char(quint8(counter.at(i)) + 1);
        if (counter.at(i) != 0)
            break;
    }
    // The same new value goes to both the change counter and the version-valid-for number, so the
    // two stay equal.
    for (const qint64 at : {24, 92}) {
        f.seek(at);
        f.write(counter);
    }
}
