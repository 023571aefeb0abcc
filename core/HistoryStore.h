#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QSqlQuery;

// One verdict as the history keeps it.
struct HistoryEntry
{
    QString name;
    QString tld;
    QString verdict; // available, registered, blocked, timeout, error
    QString server;
    QString reason;
    QDateTime checkedAt; // UTC
    QString source;      // the search type, "check", "browse", "setup test", ...
};

// Which rows a look-up wants; empty fields do not filter.
struct HistoryFilter
{
    QString verdict;
    QString tld;
    QDateTime since;
    QString nameLike; // SQL LIKE pattern: "%" any run, "_" one character
};

// Where the history lives: a SQLite file (the default, for one machine) or a
// PostgreSQL server that several machines share. The driver and its
// connection options are kept here only.
struct HistoryDatabase
{
    QString driver = QStringLiteral("QSQLITE");
    QString databaseName; // the file, or the server's database
    QString host;         // empty: PGHOST, else the local socket
    int port = -1;
    QString userName;
    QString password; // from the URL; else libpq reads PGPASSWORD or PGPASSFILE
    QString connectOptions;

    bool isServer() const { return driver == QLatin1String("QPSQL"); }
    // The file, or the URL without its password: what messages show.
    QString displayName() const;

    // history.sqlite in the program folder.
    static HistoryDatabase inProgramFolder(const QString &programFolder);
    // What a user names: "postgresql://user:password@host:port/db" (query
    // items are passed to the server's client library, e.g. "?sslmode=require"),
    // a file path, or empty for the program folder's file. Null, with *error,
    // when a URL cannot be used.
    static std::optional<HistoryDatabase> fromText(const QString &text, const QString &programFolder,
                                                   QString *error);
};

// Every verdict ever reached, in a database: recorded in batches (a
// transaction at least every batchRows rows or every flushMs), looked up by
// name to reuse a recent verdict, and listed for the history command and
// window. A database that cannot be opened leaves the store closed: records
// are dropped and look-ups find nothing, so runs go on without history.
class HistoryStore : public QObject
{
    Q_OBJECT

public:
    struct Timings
    {
        int batchRows = 500;
        int flushMs = 1000;
        // After a failed write the store reconnects and tries again, waiting
        // twice as long each time, up to retryMaxMs.
        int retryMaxMs = 30000;
    };

    // The schema this program writes; a database with a newer one is refused.
    static constexpr int schemaVersion = 1;

    // Decides, in the transaction that writes a row, whether it is written:
    // true to write it, false to drop it, no value when the check failed
    // (the whole batch is then tried again later).
    using RowGuard = std::function<std::optional<bool>(QSqlQuery &, const HistoryEntry &)>;

    explicit HistoryStore(HistoryDatabase database, Timings timings, QObject *parent = nullptr);
    explicit HistoryStore(HistoryDatabase database, QObject *parent = nullptr)
        : HistoryStore(std::move(database), Timings(), parent)
    {
    }
    ~HistoryStore() override;

    // Opens or creates the database. A file that is not a readable database
    // is moved aside as "<name>.broken-<stamp>" and a new one started; the
    // notice says so. False, with *error, when no database can be used.
    bool open(QString *error);
    bool isOpen() const { return m_open; }
    const HistoryDatabase &database() const { return m_database; }
    // Closes the connection and opens it again, e.g. after the server restarted.
    bool reconnect(QString *error);
    // A message for the user about what open() had to do, or empty.
    QString notice() const { return m_notice; }
    // The Qt SQL connection name, for models that show the rows.
    QString connectionName() const { return m_connectionName; }

    void record(const HistoryEntry &entry);
    // Writes every pending row now. False, with *error, when the write failed;
    // the rows stay pending and the next flush tries again.
    bool flush(QString *error = nullptr);
    int pendingRows() const { return int(m_pending.size()); }
    void setRowGuard(RowGuard guard) { m_guard = std::move(guard); }

    // The newest verdict on each of names, by name, where it was reached at
    // oldest or later and is available or registered; pending rows count too
    // (the newest pending row of a name decides it). One statement asks for
    // up to namesPerStatement names.
    QHash<QString, HistoryEntry> recentVerdicts(const QStringList &names, const QDateTime &oldest);
    static constexpr int namesPerStatement = 400;
    // The same for one name, no older than maxAgeDays days before now.
    std::optional<HistoryEntry> recentVerdict(const QString &name, int maxAgeDays,
                                              const QDateTime &now = QDateTime::currentDateTimeUtc());
    // The same for one name, reached at oldest or later.
    std::optional<HistoryEntry> recentVerdict(const QString &name, const QDateTime &oldest);

    // Rows matching filter, newest first, handed one at a time to visit until
    // it returns false. False, with *error, when the query failed.
    bool select(const HistoryFilter &filter, const std::function<bool(const HistoryEntry &)> &visit,
                QString *error = nullptr);
    // The same, in the order of the column at sortColumn (as columnNames() lists them).
    bool select(const HistoryFilter &filter, int sortColumn, Qt::SortOrder order,
                const std::function<bool(const HistoryEntry &)> &visit, QString *error = nullptr);
    // The SQL and its bound values for filter, for a model that pages through
    // them, ordered by the column at sortColumn (as columnNames() lists them).
    static QString selectStatement(const HistoryFilter &filter, QVariantList *values, int sortColumn = 5,
                                   Qt::SortOrder order = Qt::DescendingOrder);
    // The SQL that counts the rows of filter, and its bound values.
    static QString countStatement(const HistoryFilter &filter, QVariantList *values);
    // name, tld, verdict, server, reason, checked_at, source.
    static QStringList columnNames();

signals:
    // Every row recorded so far is in the database: views of the history
    // may show them now.
    void committed();
    // A batch could not be written; the message is for the user.
    void writeFailed(const QString &message);

private:
    static QString whereClause(const HistoryFilter &filter, QVariantList *values);
    bool openConnection(QString *error);
    bool createSchema(QString *error);
    bool checkSchemaVersion(QSqlQuery &query, QString *error);
    QStringList decideFromPending(const QStringList &names, const QDateTime &oldest,
                                  QHash<QString, HistoryEntry> *found) const;
    void findNewest(const QStringList &names, const QDateTime &oldest, QHash<QString, HistoryEntry> *found);
    QSqlQuery *newestOfNames(int places);
    void retryLater();
    void moveAside();
    void closeConnection();

    HistoryDatabase m_database;
    Timings m_timings;
    QString m_connectionName;
    QString m_notice;
    bool m_open = false;
    QVector<HistoryEntry> m_pending;
    QTimer m_flushTimer;
    // Prepared once for each number of places it has.
    std::map<int, std::unique_ptr<QSqlQuery>> m_newestOfNames;
    RowGuard m_guard;
    int m_retryMs = 0;
    bool m_writeFailed = false;
    bool m_schemaTooNew = false;
};
