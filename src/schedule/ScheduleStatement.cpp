/*
 * Turns the schedule's own statement text into SQLite SQL with positional parameters. tokenize
 * splits the text into words, bracketed names, quoted texts, #dates#, numbers and symbols, and
 * StatementParser walks those tokens by recursive descent. The parser quotes every table and
 * column name and replaces every literal with a ?, appending its value to a list in reading order.
 * sql() then joins the kind, the quoted table and the WHERE text, so the values line up with the
 * ?s as they appear.
 */
#include "schedule/ScheduleStatement.h"

#include "schedule/ScheduleError.h"
#include "shared/TimeText.h"

#include <QList>

namespace {
struct Token
{
    enum Type { Word, Bracketed, Text, Date, Number, Symbol, End };
    Type type = End;
    // For Bracketed, Text and Date tokens this is what lies between the delimiters; for the
    // others, the characters themselves.
    QString text;
};

// Every reading failure is a BadStatement error naming the whole statement and the reason.
ScheduleError notUnderstood(const QString &statement, const QString &why)
{
    return {ScheduleError::BadStatement,
            QStringLiteral("The statement \"%1\" is not understood: %2.").arg(statement, why)};
}

QList<Token> tokenize(const QString &s)
{
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = s.size();
    // Reads up to `close`; a doubled `close` stands for one when `doubled` is set.
    const auto until = [&](QChar close, bool doubled, const char *what) {
        QString out;
        // i stands on the opening delimiter, which is skipped; on return it stands just past the
        // closing one.
        ++i;
        while (true) {
            if (i >= n)
                throw notUnderstood(s, QString::fromLatin1(what));
            if (s.at(i) == close) {
                // Only texts escape their quote: 'it''s' reads as it's, while the first ] inside a
                // bracketed name ends it.
                if (doubled && i + 1 < n && s.at(i + 1) == close) {
                    out += close;
                    i += 2;
                    continue;
                }
                ++i;
                return out;
            }
            out += s.at(i++);
        }
    };
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'[') {
            tokens.push_back({Token::Bracketed, until(u']', false, "a name has no closing ]")});
        } else if (c == u'\'') {
            tokens.push_back({Token::Text, until(u'\'', true, "a text has no closing quote")});
        } else if (c == u'#') {
            tokens.push_back({Token::Date, until(u'#', false, "a date has no closing #")});
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = i;
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == u'_'))
                ++i;
            tokens.push_back({Token::Word, s.mid(start, i - start)});
        } else if (c.isDigit() || (c == u'-' && i + 1 < n && s.at(i + 1).isDigit())) {
            const qsizetype start = i++;
            while (i < n && (s.at(i).isDigit() || s.at(i) == u'.'))
                ++i;
            tokens.push_back({Token::Number, s.mid(start, i - start)});
        } else if ((c == u'<' || c == u'>') && i + 1 < n &&
                   (s.at(i + 1) == u'=' || (c == u'<' && s.at(i + 1) == u'>'))) {
            tokens.push_back({Token::Symbol, s.mid(i, 2)});
            i += 2;
        } else if (QStringLiteral("*()!=<>;").contains(c)) {
            tokens.push_back({Token::Symbol, QString(c)});
            ++i;
        } else {
            throw notUnderstood(s, QStringLiteral("unexpected '%1'").arg(c));
        }
    }
    // The End token lets the parser peek past the last real token without a bounds check.
    tokens.push_back({Token::End, {}});
    return tokens;
}
} // namespace

// Recursive descent over the few shapes the schedule's statements take:
// SELECT * | COUNT(column) FROM table [WHERE condition] and
// DELETE [*] FROM table [WHERE condition], an optional ';' at the end.
class StatementParser
{
public:
    explicit StatementParser(const QString &text) : m_text(text), m_tokens(tokenize(text)) {}

    ScheduleStatement parse()
    {
        ScheduleStatement st;
        // Keywords match in any case, so select, SELECT and Select read alike.
        if (takeWord("select")) {
            if (takeSymbol("*")) {
                st.m_kind = ScheduleStatement::Kind::SelectRows;
            } else if (takeWord("count")) {
                expectSymbol("(");
                st.m_countOf = takeSymbol("*") ? QStringLiteral("*") : columnRef();
                expectSymbol(")");
                st.m_kind = ScheduleStatement::Kind::SelectCount;
            } else {
                throw fail(QStringLiteral("only * or Count(...) can be selected"));
            }
        } else if (takeWord("delete")) {
            (void)takeSymbol("*");
            st.m_kind = ScheduleStatement::Kind::Delete;
        } else {
            throw fail(QStringLiteral("it is neither a Select nor a Delete"));
        }
        if (!takeWord("from"))
            throw fail(QStringLiteral("From is missing"));
        st.m_table = name();
        if (takeWord("where"))
            st.m_where = condition();
        (void)takeSymbol(";");
        // After the optional ; nothing may follow: the End token must be all that is left.
        if (peek().type != Token::End)
            throw fail(QStringLiteral("there is more after its end"));
        // The values go with the statement in the order their ?s were written.
        st.m_values = m_values;
        return st;
    }

private:
    [[nodiscard]] const Token &peek() const { return m_tokens.at(m_pos); }

    bool takeWord(const char *word)
    {
        if (peek().type == Token::Word &&
            peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool takeSymbol(const char *symbol)
    {
        if (peek().type == Token::Symbol && peek().text == QLatin1String(symbol)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void expectSymbol(const char *symbol)
    {
        if (!takeSymbol(symbol))
            throw fail(QStringLiteral("'%1' is missing").arg(QLatin1String(symbol)));
    }
    [[nodiscard]] ScheduleError fail(const QString &why) const
    {
        return notUnderstood(m_text, why);
    }

    [[nodiscard]] static bool isKeyword(const QString &word)
    {
        // Keywords cannot be bare names, so a table called From must be written [From]; true and
        // false are listed so that operand() reads them as values, not columns.
        static const QStringList keywords = {
            QStringLiteral("select"), QStringLiteral("from"), QStringLiteral("where"),
            QStringLiteral("and"),    QStringLiteral("or"),   QStringLiteral("not"),
            QStringLiteral("delete"), QStringLiteral("true"), QStringLiteral("false")};
        return keywords.contains(word, Qt::CaseInsensitive);
    }

    QString name()
    {
        const Token &t = peek();
        if (t.type == Token::Bracketed || (t.type == Token::Word && !isKeyword(t.text))) {
            ++m_pos;
            return t.text;
        }
        throw fail(QStringLiteral("a name is missing"));
    }

    // [table]![column], table!column, [column] or column.
    QString columnRef()
    {
        // Table1!Name, for example, becomes "Table1"."Name".
        QString ref = ScheduleStatement::quoted(name());
        if (takeSymbol("!"))
            ref += QLatin1Char('.') + ScheduleStatement::quoted(name());
        return ref;
    }

    // Or binds loosest, then And, then Not, the same order SQL uses, so the joined text needs no
    // parentheses of its own.
    QString condition()
    {
        QString out = conjunction();
        while (takeWord("or"))
            out += QStringLiteral(" OR ") + conjunction();
        return out;
    }
    QString conjunction()
    {
        QString out = negation();
        while (takeWord("and"))
            out += QStringLiteral(" AND ") + negation();
        return out;
    }
    QString negation()
    {
        if (takeWord("not"))
            return QStringLiteral("NOT ") + primary();
        return primary();
    }
    QString primary()
    {
        if (takeSymbol("(")) {
            // Each level costs a frame of the reader's stack and of SQLite's
            // own reader: a hostile text must not exhaust either.
            if (m_depth == ScheduleStatement::MaxNesting)
                throw fail(QStringLiteral("its parentheses nest deeper than %1 levels")
                               .arg(ScheduleStatement::MaxNesting));
            ++m_depth;
            const QString inner = condition();
            expectSymbol(")");
            --m_depth;
            return QLatin1Char('(') + inner + QLatin1Char(')');
        }
        // Reset for each comparison, so a text in one does not make a later one compare without
        // regard to case.
        m_textOperand = false;
        const QString left = operand();
        for (const char *op : {"=", "<>", "<=", ">=", "<", ">"}) {
            if (takeSymbol(op)) {
                const QString comparison =
                    left + QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ') + operand();
                // Text compares without regard to case in the schedule's statements.
                return m_textOperand ? comparison + QStringLiteral(" COLLATE NOCASE") : comparison;
            }
        }
        throw fail(QStringLiteral("a comparison is missing"));
    }
    QString operand()
    {
        const Token t = peek();
        switch (t.type) {
        case Token::Text:
            ++m_pos;
            m_textOperand = true;
            return bind(t.text);
        case Token::Date: {
            ++m_pos;
            // A date is bound as ISO text, yyyy-MM-dd.
            const auto date = TimeText::readDate(t.text);
            if (!date)
                throw fail(QStringLiteral("#%1# is not a date").arg(t.text));
            return bind(date->toString(Qt::ISODate));
        }
        case Token::Number: {
            ++m_pos;
            bool ok = false;
            // Whole numbers bind as integers; one too large for qlonglong, or one with a dot,
            // falls back to a double, and 1.2.3 fails both.
            const qlonglong whole = t.text.toLongLong(&ok);
            if (ok)
                return bind(whole);
            const double real = t.text.toDouble(&ok);
            if (!ok)
                throw fail(QStringLiteral("%1 is not a number").arg(t.text));
            return bind(real);
        }
        case Token::Word:
            // true and false bind as 1 and 0; any other word is read as a column.
            if (takeWord("true"))
                return bind(1);
            if (takeWord("false"))
                return bind(0);
            return columnRef();
        case Token::Bracketed:
            return columnRef();
        // Symbols and End land here, as in a comparison with nothing after its operator.
        default:
            throw fail(QStringLiteral("a value or a column is missing"));
        }
    }

    // Each literal becomes a ? and its value is appended, so the values stay in reading order.
    QString bind(const QVariant &value)
    {
        m_values.push_back(value);
        return QStringLiteral("?");
    }

    // Refers to the text given to the constructor, which must outlive the parser.
    const QString &m_text;
    QList<Token> m_tokens;
    // Index of the next unread token; it never passes End, since the take functions advance only
    // on a match.
    qsizetype m_pos = 0;
    // Open parentheses around the condition being read, checked against MaxNesting.
    int m_depth = 0;
    QVariantList m_values;
    // The comparison being read has a text on one side.
    bool m_textOperand = false;
};

ScheduleStatement ScheduleStatement::parse(const QString &text)
{
    return StatementParser(text).parse();
}

QString ScheduleStatement::quoted(const QString &identifier)
{
    // Doubles any double quote inside, so a"b becomes "a""b" and cannot end the identifier early.
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString ScheduleStatement::sql() const
{
    const QString where = whereSql();
    switch (m_kind) {
    case Kind::SelectRows:
        return QStringLiteral("SELECT * FROM ") + quoted(m_table) + where;
    case Kind::SelectCount:
        // m_countOf is * or an already quoted column, put in unchanged.
        return QStringLiteral("SELECT count(%1) FROM ").arg(m_countOf) + quoted(m_table) + where;
    case Kind::Delete:
        return QStringLiteral("DELETE FROM ") + quoted(m_table) + where;
    }
    // Reached only for a kind outside the three named ones.
    return {};
}

QString ScheduleStatement::whereSql() const
{
    // An absent condition leaves out WHERE altogether rather than writing an empty one.
    return m_where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_where;
}
