#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class QSqlQuery;
class QTemporaryDir;

// Another program reading and changing a schedule file behind the program's
// back, through a connection of its own. The connection keeps the driver's
// default busy timeout, so a short lock held by the program is waited out.
class OtherProgram
{
public:
    // On a schedule of its own, in a folder of its own, made as the program
    // makes a new one.
    OtherProgram();
    // In a folder of its own where no schedule is yet: the program's opening
    // or this one's first statement makes it.
    struct EmptyFolder
    {
    };
    explicit OtherProgram(EmptyFolder);
    // On the file at `path` as it is; a missing file is made, empty.
    explicit OtherProgram(const QString &path);
    ~OtherProgram();
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    [[nodiscard]] QString path() const { return m_path; }
    // The schedule's folder, and another file in it.
    [[nodiscard]] QString folder() const;
    [[nodiscard]] QString filePath(const QString &name) const;

    // False, with the driver's message in `error`, when the statement fails.
    bool exec(const QString &sql, const QVariantList &values = {});
    // Every row the statement gives, each as its values.
    QList<QVariantList> rows(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // Every row of Table1 in ID order, each by column name.
    QList<QVariantMap> table();

    // Adds a row of column values as stored (ISO dates and times, 0/1); gives
    // its ID.
    qint64 addCommand(const QVariantMap &columns);
    // Adds a command row; an invalid date or time is stored as NULL.
    qint64 addCommand(const QString &name, const QString &text, QDate date, QTime time,
                      bool pending = true, const QString &comments = {});

    QString error;

private:
    void openConnection();
    QSqlQuery run(const QString &sql, const QVariantList &values);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QString m_name;
};

// A file's bytes, empty when it cannot be read.
QByteArray fileBytes(const QString &path);

// A file format write version above 2 makes every connection read-only:
// one with the rights to write (the tests may run as root) and one already
// open too.
void makeReadOnly(const QString &path);
