// Table definitions: the part of the database layer the schema conversion
// uses (create tables, add, drop and reorder columns, index names).

#include "Database.h"

#include "DbInternal.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace dao {

using namespace detail;

namespace {

// Hidden tables the layer keeps for itself.
bool isHiddenTable(const QString& name)
{
    // Names beginning with sqlite_ or MSys, in any letter case, are treated as hidden, so
    // tableNames() leaves them out.
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive);
}

// Holds one CREATE TABLE text in three pieces that put it back together in order, so rebuildTable
// can edit the middle and keep the head's name and the tail's options.
struct CreateParts {
    QString head;        // "CREATE TABLE name ("
    QStringList items;   // column definitions and table constraints
    QString tail;        // ")" and table options
};

// Splits a CREATE TABLE text at its top-level commas.
CreateParts splitCreate(const QString& sql)
{
    // Example: "CREATE TABLE t (a INT, b DECIMAL(10, 2), PRIMARY KEY (a)) WITHOUT ROWID" gives
    // head "CREATE TABLE t (", items "a INT", "b DECIMAL(10, 2)" and "PRIMARY KEY (a)", and tail
    // ") WITHOUT ROWID".
    CreateParts parts;
    const int open = sql.indexOf(QLatin1Char('('));
    if (open < 0)
        throw DbError(3000 + SQLITE_ERROR, QStringLiteral("Cannot read the table definition."));
    parts.head = sql.left(open + 1);
    int depth = 0;
    QString cur;
    int i = open + 1;
    for (; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // A quoted name or literal is copied whole, so commas and parentheses inside it neither
        // split items nor change the depth.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            cur += c;
            for (++i; i < sql.size(); ++i) {
                cur += sql[i];
                if (sql[i] == close) {
                    // A doubled quote stands for the quote itself and does not close the token; a
                    // bracketed name has no such escape and ends at its first ']'.
                    if (close != QLatin1Char(']') && i + 1 < sql.size() && sql[i + 1] == close) {
                        cur += sql[++i];
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        if (c == QLatin1Char(')')) {
            // The ')' at depth 0 closes the column list; the loop stops on it, so the tail begins
            // with that ')'.
            if (depth == 0)
                break;
            --depth;
        }
        // Only commas outside any parentheses separate items, which keeps a type such as
        // DECIMAL(10, 2) in one piece.
        if (c == QLatin1Char(',') && depth == 0) {
            parts.items << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last item has no comma after it and is added here; trimming also keeps a blank item out
    // of the list.
    if (!cur.trimmed().isEmpty())
        parts.items << cur.trimmed();
    parts.tail = sql.mid(i);
    return parts;
}

// The first name of an item, without its quotes.
QString firstName(const QString& item, bool* quoted = nullptr)
{
    // Example: for "[Due Date] DATETIME" it returns "Due Date" and sets quoted; for "Amount
    // CURRENCY" it returns "Amount"; for "b VARCHAR(5)" the unquoted name stops at the space.
    int i = 0;
    while (i < item.size() && item[i].isSpace())
        ++i;
    if (quoted)
        *quoted = false;
    if (i >= item.size())
        return QString();
    const QChar c = item[i];
    // Single quotes are not name quotes here; a name in them is returned with its quotes, up to
    // the first space or '('.
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
        const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
        QString name;
        for (++i; i < item.size(); ++i) {
            if (item[i] == close) {
                if (close != QLatin1Char(']') && i + 1 < item.size() && item[i + 1] == close) {
                    name += close;
                    ++i;
                    continue;
                }
                break;
            }
            name += item[i];
        }
        if (quoted)
            *quoted = true;
        return name;
    }
    int j = i;
    while (j < item.size() && !item[j].isSpace() && item[j] != QLatin1Char('('))
        ++j;
    return item.mid(i, j - i);
}

bool isConstraint(const QString& item)
{
    // A quoted first name is a column, not a keyword, so a column written as "Check" or [Unique]
    // is not taken for a table constraint.
    bool quoted = false;
    const QString w = firstName(item, &quoted).toUpper();
    if (quoted)
        return false;
    return w == QLatin1String("CONSTRAINT") || w == QLatin1String("PRIMARY") || w == QLatin1String("UNIQUE")
        || w == QLatin1String("CHECK") || w == QLatin1String("FOREIGN");
}

bool mentionsColumn(const QString& text, const QString& column)
{
    // The name must stand alone, optionally in quotes or brackets, with no letter, digit,
    // underscore or $ on either side. Example: for column Amount, "CHECK (Amount > 0)" matches and
    // "CHECK (AmountDue > 0)" does not. The comparison ignores case.
    const QRegularExpression re(QStringLiteral("(^|[^A-Za-z0-9_$])[\"`\\[]?%1[\"`\\]]?([^A-Za-z0-9_$]|$)")
                                    .arg(QRegularExpression::escape(column)),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

bool isTextType(int type)
{
    return type == dbText || type == dbMemo;
}

QString fieldTypeSql(const FieldDef& f)
{
    // An automatic number is always the table's key, whatever type or size the FieldDef gives.
    if (f.autoNumber)
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    switch (f.type) {
    case dbBoolean: return QStringLiteral("BOOLEAN");
    case dbByte: return QStringLiteral("BYTE");
    case dbInteger: return QStringLiteral("SMALLINT");
    case dbLong: return QStringLiteral("INTEGER");
    case dbCurrency: return QStringLiteral("CURRENCY");
    case dbSingle: return QStringLiteral("SINGLE");
    case dbDouble: return QStringLiteral("DOUBLE");
    case dbDate: return QStringLiteral("DATETIME");
    case dbBinary: return QStringLiteral("BINARY");
    case dbLongBinary: return QStringLiteral("LONGBINARY");
    case dbMemo: return QStringLiteral("TEXT COLLATE NOCASE");
    case dbGUID: return QStringLiteral("GUID");
    // dbText and any code with no case of its own become a case-blind VARCHAR. Example: size 50
    // gives "VARCHAR(50) COLLATE NOCASE"; a size of 0 or less gives width 255.
    default: return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(f.size > 0 ? f.size : 255);
    }
}

// A column definition. A required column added to a table that has rows
// needs a default: '' for texts, 0 for numbers.
QString fieldSql(const FieldDef& f, bool forAdd)
{
    // Example: a required dbLong named Points gives "Points INTEGER NOT NULL" in a new table and
    // "Points INTEGER NOT NULL DEFAULT 0" when added; a required dbText always also gets DEFAULT
    // ''.
    QString s = ident(f.name) + QLatin1Char(' ') + fieldTypeSql(f);
    if (f.required && !f.autoNumber) {
        s += QStringLiteral(" NOT NULL");
        if (isTextType(f.type))
            s += QStringLiteral(" DEFAULT ''");
        else if (forAdd)
            s += QStringLiteral(" DEFAULT 0");
    }
    return s;
}

// Removes NOT NULL and DEFAULT clauses from a column definition.
QString withoutNullAndDefault(QString def)
{
    // The optional ON CONFLICT clause goes with NOT NULL, so no conflict clause is left dangling
    // after it.
    static const QRegularExpression notNull(QStringLiteral("\\s+NOT\\s+NULL(\\s+ON\\s+CONFLICT\\s+\\w+)?"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A default can be a quoted text with doubled quotes, a parenthesised expression at most one
    // level deep, or a signed word or number such as -1.5 or CURRENT_TIMESTAMP.
    static const QRegularExpression dflt(
        QStringLiteral("\\s+DEFAULT\\s+('(?:[^']|'')*'|\\((?:[^()]|\\([^()]*\\))*\\)|[+-]?[\\w.]+)"),
        QRegularExpression::CaseInsensitiveOption);
    def.replace(notNull, QString());
    def.replace(dflt, QString());
    return def;
}

} // namespace

bool Database::hasTable(const QString& name) const
{
    // Looks for other connections' writes first, so a table that another copy of the program has
    // just made is found.
    followOtherWriters();
    return !canonicalTable(name).isEmpty();
}

QString Database::canonicalTable(const QString& name) const
{
    checkTransaction();
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']')))
        n = n.mid(1, n.size() - 2);
    // Kept until the schema changes; names compare case-blind.
    const QString key = n.toCaseFolded();
    const auto cached = m_caches->tables.constFind(key);
    if (cached != m_caches->tables.constEnd())
        return *cached;
    Stmt s(m_db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    s.bind(1, n);
    QString stored = s.step() ? s.value(0).toString() : QString();
    m_caches->tables.insert(key, stored);
    return stored;
}

QStringList Database::tableNames() const
{
    // Reads sqlite_master on each call, with no cache and no look for other writers; names come
    // sorted case-blind.
    checkTransaction();
    QStringList names;
    Stmt s(m_db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name COLLATE NOCASE"));
    while (s.step()) {
        const QString n = s.value(0).toString();
        if (!isHiddenTable(n))
            names << n;
    }
    return names;
}

std::vector<ColumnInfo> Database::columns(const QString& table) const
{
    std::vector<ColumnInfo> cols;
    // An unknown table gives an empty list rather than an error; callers such as appendField check
    // the name first.
    const QString t = canonicalTable(table);
    if (t.isEmpty())
        return cols;
    Stmt s(m_db, QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"));
    s.bind(1, t);
    while (s.step()) {
        ColumnInfo c;
        c.name = s.value(0).toString();
        c.declType = s.value(1).toString();
        c.type = typeFromDecl(c.declType);
        c.notNull = s.value(2).toLongLong() != 0;
        // Only a key column can be an automatic number; SQLite reports whether it was declared
        // AUTOINCREMENT, and only then does the column get DAO's automatic-number attributes.
        if (s.value(3).toLongLong() != 0) {
            int autoinc = 0, pk = 0;
            if (sqlite3_table_column_metadata(m_db, nullptr, t.toUtf8().constData(), c.name.toUtf8().constData(),
                                              nullptr, nullptr, nullptr, &pk, &autoinc) == SQLITE_OK
                && autoinc)
                c.attributes = dbAutoNumberAttributes;
        }
        cols.push_back(c);
    }
    return cols;
}

QStringList Database::columnNames(const QString& table) const
{
    QStringList names;
    for (const auto& c : columns(table))
        names << c.name;
    return names;
}

void Database::createTable(const TableDef& def)
{
    const SchemaChange changed{*this};
    // Tables and saved queries share one set of names, so a query of the same name also gives
    // error 3010.
    if (hasTable(def.name) || hasQueryDef(def.name))
        throw DbError(3010, QStringLiteral("Table '%1' already exists.").arg(def.name));
    if (def.fields.empty())
        throw DbError(3000 + SQLITE_ERROR, QStringLiteral("Table '%1' has no fields.").arg(def.name));
    QStringList items;
    for (const FieldDef& f : def.fields)
        items << fieldSql(f, false);
    QStringList indexSql;
    for (const IndexDef& idx : def.indexes) {
        QStringList cols;
        for (const QString& f : idx.fields)
            cols << ident(f);
        if (idx.primary) {
            // An automatic number is the key already.
            bool autoKey = false;
            // Example: an autoNumber ID with a primary index on ID alone adds nothing, because ID
            // is already "INTEGER PRIMARY KEY AUTOINCREMENT"; a key over two fields becomes a
            // named CONSTRAINT, which indexes() reads back by that name.
            if (idx.fields.size() == 1)
                for (const FieldDef& f : def.fields)
                    autoKey = autoKey || (f.autoNumber && f.name.compare(idx.fields[0], Qt::CaseInsensitive) == 0);
            if (!autoKey)
                items << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)").arg(ident(idx.name), cols.join(QStringLiteral(", ")));
        } else {
            // Each other index is stored as table name, '_' and index name; example: "Penalties"
            // on table Players becomes "Players_Penalties", and indexes() strips the prefix again.
            indexSql << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                            .arg(idx.unique ? QStringLiteral("UNIQUE ") : QString(),
                                 ident(def.name + QLatin1Char('_') + idx.name), ident(def.name),
                                 cols.join(QStringLiteral(", ")));
        }
    }
    // The savepoint makes the table and its indexes stand or fall together, and it nests inside
    // any transaction the caller holds.
    exec(m_db, QStringLiteral("SAVEPOINT create_table"));
    try {
        exec(m_db, QStringLiteral("CREATE TABLE %1 (\n    %2\n)").arg(ident(def.name), items.join(QStringLiteral(",\n    "))));
        for (const QString& s : indexSql)
            exec(m_db, s);
        exec(m_db, QStringLiteral("RELEASE create_table"));
    } catch (...) {
        // Errors from the rollback itself are not checked; the original exception is rethrown so
        // the caller sees why the creation failed.
        sqlite3_exec(m_db, "ROLLBACK TO create_table; RELEASE create_table;", nullptr, nullptr, nullptr);
        throw;
    }
}

void Database::appendField(const QString& table, const FieldDef& field)
{
    const SchemaChange changed{*this};
    const QString t = canonicalTable(table);
    if (t.isEmpty())
        throw DbError(3265, QStringLiteral("Item not found in this collection."));
    // Names compare case-blind, so adding "amount" to a table that has "Amount" gives error 3191.
    if (columnNames(t).contains(field.name, Qt::CaseInsensitive))
        throw DbError(3191, QStringLiteral("Cannot define field '%1' more than once.").arg(field.name));
    // SQLite cannot add a key column to an existing table, and an automatic number is always the
    // key.
    if (field.autoNumber)
        throw DbError(3000 + SQLITE_ERROR, QStringLiteral("Cannot add an automatic number to an existing table."));
    // forAdd is true, so a required number gets DEFAULT 0: SQLite does not add a NOT NULL column
    // that lacks a non-null default.
    exec(m_db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(ident(t), fieldSql(field, true)));
}

void Database::deleteField(const QString& table, const QString& field)
{
    const SchemaChange changed{*this};
    const QString t = canonicalTable(table);
    if (t.isEmpty() || !columnNames(t).contains(field, Qt::CaseInsensitive))
        throw DbError(3265, QStringLiteral("Item not found in this collection."));
    // A table must keep at least one column, so deleting the only one is refused before anything
    // is tried.
    if (columnNames(t).size() == 1)
        throw DbError(3000 + SQLITE_ERROR, QStringLiteral("Cannot delete the last field of '%1'.").arg(t));
    // The savepoint lets a refused DROP COLUMN be undone cleanly before the slower rebuild is
    // tried.
    exec(m_db, QStringLiteral("SAVEPOINT drop_column"));
    bool dropped = true;
    try {
        exec(m_db, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(ident(t), ident(field)));
    } catch (const DbError&) {
        dropped = false;
    }
    if (dropped) {
        exec(m_db, QStringLiteral("RELEASE drop_column"));
        return;
    }
    sqlite3_exec(m_db, "ROLLBACK TO drop_column; RELEASE drop_column;", nullptr, nullptr, nullptr);
    // SQLite refuses columns that a key or index names: rebuild without it.
    rebuildTable(t, [&](std::vector<ColumnDefText>& cols, QStringList& constraints) {
        std::erase_if(cols, [&](const ColumnDefText& c) { return c.name.compare(field, Qt::CaseInsensitive) == 0; });
        // Every key, unique or check constraint that names the column goes with it, even one that
        // also names other columns.
        constraints.removeIf([&](const QString& c) { return mentionsColumn(c, field); });
    }, QStringList{field});
}

void Database::setFieldFlags(const QString& table, const QString& field, bool allowZeroLength, bool required)
{
    const SchemaChange changed{*this};
    // Only the required flag changes the table; allowZeroLength is accepted and has no effect.
    Q_UNUSED(allowZeroLength);   // empty texts are always allowed
    const QString t = canonicalTable(table);
    if (t.isEmpty() || !columnNames(t).contains(field, Qt::CaseInsensitive))
        throw DbError(3265, QStringLiteral("Item not found in this collection."));
    bool text = false;
    // Whether the column holds text decides whether a required column's fill value is '' or 0.
    for (const auto& c : columns(t))
        if (c.name.compare(field, Qt::CaseInsensitive) == 0)
            text = isTextType(c.type);
    rebuildTable(t, [&](std::vector<ColumnDefText>& cols, QStringList&) {
        for (auto& c : cols) {
            if (c.name.compare(field, Qt::CaseInsensitive) != 0)
                continue;
            // Old NOT NULL and DEFAULT clauses are removed first, so a column that is no longer
            // required becomes nullable with no default, and a required one never ends up with two
            // of each.
            c.definition = withoutNullAndDefault(c.definition);
            if (required) {
                // Rows that have no value get the empty text (or 0), so the
                // flag can be set on a column that was just added.
                const QString fill = text ? QStringLiteral("''") : QStringLiteral("0");
                c.definition += QStringLiteral(" NOT NULL DEFAULT ") + fill;
                // Example: a required text column Notes becomes "Notes TEXT COLLATE NOCASE NOT
                // NULL DEFAULT ''" and is copied as coalesce("Notes", ''), so rows with a null
                // Notes do not break the copy into the new table.
                c.copyFrom = QStringLiteral("coalesce(%1, %2)").arg(ident(c.name), fill);
            }
        }
    });
}

void Database::reorderColumns(const QString& table, const QStringList& order)
{
    const SchemaChange changed{*this};
    const QString t = canonicalTable(table);
    if (t.isEmpty())
        throw DbError(3265, QStringLiteral("Item not found in this collection."));
    const QStringList existing = columnNames(t);
    // Equal counts together with each existing column named exactly once mean the order lists
    // every column once; example: existing A, B, C with order C, A, A fails on A.
    if (order.size() != existing.size())
        throw DbError(3000 + SQLITE_ERROR, QStringLiteral("The new column order of '%1' must name every column once.").arg(t));
    for (const QString& c : existing) {
        int named = 0;
        for (const QString& o : order)
            named += o.compare(c, Qt::CaseInsensitive) == 0 ? 1 : 0;
        if (named != 1)
            throw DbError(3000 + SQLITE_ERROR, QStringLiteral("The new column order of '%1' must name every column once.").arg(t));
    }
    // Columns are matched to the order by name, case-blind, and each copies from its own old
    // column by name, so the data moves with its column.
    rebuildTable(t, [&](std::vector<ColumnDefText>& cols, QStringList&) {
        std::vector<ColumnDefText> sorted;
        for (const QString& name : order)
            for (const auto& c : cols)
                if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                    sorted.push_back(c);
        if (sorted.size() != cols.size())
            throw DbError(3000 + SQLITE_ERROR, QStringLiteral("The new column order of '%1' must name every column once.").arg(t));
        cols = std::move(sorted);
    });
}

void Database::rebuildTable(const QString& table,
                            const std::function<void(std::vector<ColumnDefText>&, QStringList&)>& change,
                            const QStringList& droppedColumns)
{
    const QString t = canonicalTable(table);
    QString createSql;
    {
        // The table's stored CREATE TABLE text is the source for the new definition.
        Stmt s(m_db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
        s.bind(1, t);
        if (!s.step())
            throw DbError(3265, QStringLiteral("Item not found in this collection."));
        createSql = s.value(0).toString();
    }
    const CreateParts parts = splitCreate(createSql);
    std::vector<ColumnDefText> cols;
    QStringList constraints;
    for (const QString& item : parts.items) {
        // The default copy expression is the column's own quoted name, so each column keeps its
        // values unless change() sets another expression or a new column with none.
        if (isConstraint(item))
            constraints << item;
        else
            cols.push_back({firstName(item), item, ident(firstName(item))});
    }
    // change() may remove, reorder or edit columns and constraints before the new table is
    // written.
    change(cols, constraints);

    // Indexes and triggers on the table go with DROP TABLE; keep their text.
    struct Named {
        QString name, sql;
    };
    std::vector<Named> indexes, triggers;
    {
        // Indexes that SQLite makes for key and unique constraints have no SQL text and are left
        // out: they come back with the constraints in the new CREATE TABLE.
        Stmt s(m_db, QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                    "WHERE tbl_name = ? AND type IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY rowid"));
        s.bind(1, t);
        while (s.step()) {
            const Named n{s.value(1).toString(), s.value(2).toString()};
            if (s.value(0).toString() == QLatin1String("trigger")) {
                triggers.push_back(n);
            } else {
                bool keep = true;
                Stmt cs(m_db, QStringLiteral("SELECT name FROM pragma_index_info(?)"));
                cs.bind(1, n.name);
                while (cs.step())
                    keep = keep && !droppedColumns.contains(cs.value(0).toString(), Qt::CaseInsensitive);
                if (keep)
                    indexes.push_back(n);
            }
        }
    }
    // The old table's automatic-number counter is saved, since it is lost with the old table's
    // DROP TABLE.
    QVariant sequence;
    if (hasTable(QStringLiteral("sqlite_sequence"))) {
        Stmt s(m_db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
        s.bind(1, t);
        if (s.step())
            sequence = s.value(0);
    }
    // A WITHOUT ROWID table has no rowid to copy, so its rows are copied by column only.
    bool withoutRowid = parts.tail.contains(QLatin1String("WITHOUT"), Qt::CaseInsensitive);

    QStringList items, newNames, copyExprs;
    for (const auto& c : cols) {
        items << c.definition;
        if (!c.copyFrom.isEmpty()) {
            newNames << ident(c.name);
            copyExprs << c.copyFrom;
        }
    }
    items << constraints;
    const QString oldName = t + QStringLiteral("__rebuild");

    // The current setting is read so that it can be restored after the rename, whether the rebuild
    // succeeds or fails.
    int legacy = 0;
    {
        Stmt s(m_db, QStringLiteral("PRAGMA legacy_alter_table"));
        if (s.step())
            legacy = int(s.value(0).toLongLong());
    }
    exec(m_db, QStringLiteral("SAVEPOINT rebuild_table"));
    try {
        // Indexes and triggers are dropped before the rename, which frees their names for the
        // recreated ones and keeps them from moving with the renamed table.
        for (const auto& i : indexes)
            exec(m_db, QStringLiteral("DROP INDEX %1").arg(ident(i.name)));
        for (const auto& tr : triggers)
            exec(m_db, QStringLiteral("DROP TRIGGER %1").arg(ident(tr.name)));
        // Legacy renaming leaves other tables' triggers naming this table alone.
        exec(m_db, QStringLiteral("PRAGMA legacy_alter_table = ON"));
        exec(m_db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(ident(t), ident(oldName)));
        exec(m_db, QStringLiteral("PRAGMA legacy_alter_table = %1").arg(legacy));
        // The tail's leading ')' is dropped because the format writes its own, while table options
        // such as WITHOUT ROWID are kept.
        exec(m_db, QStringLiteral("CREATE TABLE %1 (\n    %2\n)%3")
                       .arg(ident(t), items.join(QStringLiteral(",\n    ")), parts.tail.mid(1)));
        if (withoutRowid)
            exec(m_db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                           .arg(ident(t), newNames.join(QStringLiteral(", ")), copyExprs.join(QStringLiteral(", ")), ident(oldName)));
        else
            exec(m_db, QStringLiteral("INSERT INTO %1 (rowid%2) SELECT rowid%3 FROM %4 ORDER BY rowid")
                           .arg(ident(t), newNames.isEmpty() ? QString() : QStringLiteral(", ") + newNames.join(QStringLiteral(", ")),
                                copyExprs.isEmpty() ? QString() : QStringLiteral(", ") + copyExprs.join(QStringLiteral(", ")),
                                ident(oldName)));
        exec(m_db, QStringLiteral("DROP TABLE %1").arg(ident(oldName)));
        // The saved index and trigger texts name the table by its own name, which now belongs to
        // the new table.
        for (const auto& i : indexes)
            exec(m_db, i.sql);
        for (const auto& tr : triggers)
            exec(m_db, tr.sql);
        if (sequence.isValid() && hasTable(QStringLiteral("sqlite_sequence"))) {
            // Example: a counter saved at 120 when the highest remaining row is 100 is put back to
            // max(100, 120) = 120, so numbers of deleted rows are not handed out again; when the
            // table has no counter row, one is inserted.
            Stmt up(m_db, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"));
            up.bind(1, sequence);
            up.bind(2, t);
            up.step();
            if (sqlite3_changes(m_db) == 0) {
                Stmt ins(m_db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
                ins.bind(1, t);
                ins.bind(2, sequence);
                ins.step();
            }
        }
        exec(m_db, QStringLiteral("RELEASE rebuild_table"));
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK TO rebuild_table; RELEASE rebuild_table;", nullptr, nullptr, nullptr);
        // The old legacy_alter_table setting is put back here too, since the rollback to the
        // savepoint does not restore it.
        sqlite3_exec(m_db, QStringLiteral("PRAGMA legacy_alter_table = %1").arg(legacy).toUtf8().constData(), nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<IndexDef> Database::indexes(const QString& table) const
{
    std::vector<IndexDef> out;
    const QString t = canonicalTable(table);
    if (t.isEmpty())
        return out;
    // The primary key shows under the name given when the table was made,
    // or under the table's own name.
    {
        IndexDef pk;
        // Key columns come in their key order; for a table with no key the list is empty and no
        // primary index is reported.
        Stmt s(m_db, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"));
        s.bind(1, t);
        while (s.step())
            pk.fields << s.value(0).toString();
        if (!pk.fields.isEmpty()) {
            Stmt q(m_db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
            q.bind(1, t);
            const QString sql = q.step() ? q.value(0).toString() : QString();
            static const QRegularExpression named(
                QStringLiteral("CONSTRAINT\\s+(\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|`[^`]+`|\\w+)\\s+PRIMARY\\s+KEY"),
                QRegularExpression::CaseInsensitiveOption);
            const auto m = named.match(sql);
            // Example: "CONSTRAINT PrimaryKey PRIMARY KEY (A, B)" reports PrimaryKey, and a key
            // with no constraint name, such as an automatic number, reports the table's name.
            pk.name = m.hasMatch() ? firstName(m.captured(1)) : t;
            pk.primary = true;
            pk.unique = true;
            out.push_back(pk);
        }
    }
    Stmt s(m_db, QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY seq DESC"));
    s.bind(1, t);
    while (s.step()) {
        const QString name = s.value(0).toString();
        const QString origin = s.value(2).toString();
        // The key's own index was already reported above, so it is skipped here to avoid listing
        // it twice.
        if (origin == QLatin1String("pk"))
            continue;
        IndexDef idx;
        idx.unique = s.value(1).toLongLong() != 0;
        Stmt cs(m_db, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"));
        cs.bind(1, name);
        while (cs.step())
            idx.fields << cs.value(0).toString();
        const QString prefix = t + QLatin1Char('_');
        // An index that SQLite made for a UNIQUE constraint has only an internal name, so it is
        // named after its columns; example: a unique pair A, B shows as "A_B".
        if (origin == QLatin1String("u"))
            idx.name = idx.fields.join(QLatin1Char('_'));
        else if (name.startsWith(prefix, Qt::CaseInsensitive) && name.size() > prefix.size())
            idx.name = name.mid(prefix.size());
        else
            idx.name = name;
        out.push_back(idx);
    }
    return out;
}

qint64 Database::nextAutoNumber(const QString& table)
{
    const QString t = canonicalTable(table);
    if (t.isEmpty())
        throw DbError(3265, QStringLiteral("Item not found in this collection."));
    qint64 seq = 0;
    if (hasTable(QStringLiteral("sqlite_sequence"))) {
        Stmt s(m_db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
        s.bind(1, t);
        if (s.step())
            seq = s.value(0).toLongLong();
    }
    Stmt m(m_db, QStringLiteral("SELECT max(rowid) FROM %1").arg(ident(t)));
    qint64 top = 0;
    if (m.step())
        top = m.value(0).toLongLong();
    // Example: a counter of 120 and a highest rowid of 100 give 121; an empty table that never had
    // a row gives 1, since max(rowid) is null and reads as 0.
    return std::max(seq, top) + 1;
}

} // namespace dao
