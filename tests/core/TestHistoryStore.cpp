#include "core/HistoryStore.h"
#include "tests/support/PostgresTestServer.h"
#include "tests/support/SqliteStatementCounter.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QDateTime now = QDateTime(QDate(2026, 12, 7), QTime(12, 0), Qt::UTC);

HistoryEntry entry(const QString &name, const QString &verdict, const QDateTime &at = now)
{
    return {name,
            name.section(QLatin1Char('.'), 1),
            verdict,
            QStringLiteral("whois.example"),
            QStringLiteral("phrase:No match"),
            at,
            QStringLiteral("check")};
}

// Runs statement through a connection of the test's own; the first column
// of its first row, or -1.
int probe(const HistoryDatabase &database, const QString &statement)
{
    int value = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(database.driver, QStringLiteral("probe"));
        db.setDatabaseName(database.databaseName);
        db.setConnectOptions(database.connectOptions);
        db.setUserName(database.userName);
        if (db.open()) {
            QSqlQuery query(statement, db);
            value = query.next() ? query.value(0).toInt() : query.isActive() ? 0 : -1;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return value;
}

int rowsOnDisk(const HistoryDatabase &database)
{
    return probe(database, QStringLiteral("SELECT count(*) FROM verdicts"));
}

QString described(const HistoryEntry &entry)
{
    return entry.name + QLatin1String(": ") + entry.verdict + QLatin1Char('@') + entry.checkedAt.toString(Qt::ISODate);
}

} // namespace

class TestHistoryStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Each test of both backends runs on a new SQLite file and a new server database.
    void writesInBatches_data() { backends(); }
    void writesInBatches();
    void reusesOnlyRecentSettledVerdicts_data() { backends(); }
    void reusesOnlyRecentSettledVerdicts();
    void selectsByFilterNewestFirst_data() { backends(); }
    void selectsByFilterNewestFirst();
    void refusesANewerSchema_data() { backends(); }
    void refusesANewerSchema();
    void findsRecentVerdictsInBatches_data() { backends(); }
    void findsRecentVerdictsInBatches();
    void keepsRowsWhileTheServerIsAway();
    void readsDatabaseUrls();
    void movesACorruptFileAside();
    void unusableFolderLeavesTheStoreClosed();

private:
    void backends();
    // The database of the current row: a file in dir, or a new server database.
    HistoryDatabase database(const QTemporaryDir &dir);

    std::unique_ptr<PostgresTestServer> m_server;
    int m_databases = 0;
};

void TestHistoryStore::initTestCase()
{
    m_server = std::make_unique<PostgresTestServer>();
    if (!m_server->isRunning())
        qWarning("PostgreSQL rows will be skipped: %s", qPrintable(m_server->skipReason()));
}

void TestHistoryStore::backends()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

HistoryDatabase TestHistoryStore::database(const QTemporaryDir &dir)
{
    QFETCH(bool, server);
    if (!server)
        return HistoryDatabase::inProgramFolder(dir.path());
    const QString url = m_server->createDatabase(QStringLiteral("history%1").arg(++m_databases));
    return *HistoryDatabase::fromText(url, dir.path(), nullptr);
}

#define SKIP_WITHOUT_SERVER()                                                                                         \
    do {                                                                                                              \
        QFETCH(bool, server);                                                                                         \
        if (server && !m_server->isRunning())                                                                         \
            QSKIP(qPrintable(m_server->skipReason()));                                                                \
    } while (false)

void TestHistoryStore::writesInBatches()
{
    SKIP_WITHOUT_SERVER();
    QTemporaryDir dir;
    const HistoryDatabase database = this->database(dir);
    HistoryStore store(database, {3, 50});
    QString error;
    QVERIFY2(store.open(&error), qPrintable(error));

    store.record(entry(QStringLiteral("a.com"), QStringLiteral("available")));
    store.record(entry(QStringLiteral("b.com"), QStringLiteral("registered")));
    QCOMPARE(rowsOnDisk(database), 0);
    store.record(entry(QStringLiteral("c.com"), QStringLiteral("available")));
    QCOMPARE(rowsOnDisk(database), 3); // a full batch goes at once

    store.record(entry(QStringLiteral("d.com"), QStringLiteral("available")));
    QCOMPARE(store.pendingRows(), 1);
    QTRY_COMPARE(rowsOnDisk(database), 4); // the rest after flushMs
    QCOMPARE(store.pendingRows(), 0);
}

void TestHistoryStore::reusesOnlyRecentSettledVerdicts()
{
    SKIP_WITHOUT_SERVER();
    QTemporaryDir dir;
    HistoryStore store(database(dir));
    QVERIFY(store.open(nullptr));
    store.record(entry(QStringLiteral("old.com"), QStringLiteral("available"), now.addDays(-31)));
    store.record(entry(QStringLiteral("fresh.com"), QStringLiteral("available"), now.addDays(-29)));
    store.record(entry(QStringLiteral("taken.com"), QStringLiteral("registered"), now.addDays(-1)));
    store.record(entry(QStringLiteral("refused.com"), QStringLiteral("blocked"), now));
    store.record(entry(QStringLiteral("changed.com"), QStringLiteral("available"), now.addDays(-2)));
    store.record(entry(QStringLiteral("changed.com"), QStringLiteral("timeout"), now.addDays(-1)));

    for (const bool flushed : {false, true}) {
        if (flushed)
            QVERIFY(store.flush());
        QCOMPARE(store.recentVerdict(QStringLiteral("fresh.com"), 30, now)->verdict, QStringLiteral("available"));
        QCOMPARE(store.recentVerdict(QStringLiteral("taken.com"), 30, now)->server, QStringLiteral("whois.example"));
        QVERIFY(!store.recentVerdict(QStringLiteral("old.com"), 30, now));
        QVERIFY(!store.recentVerdict(QStringLiteral("refused.com"), 30, now));
        QVERIFY(!store.recentVerdict(QStringLiteral("changed.com"), 30, now)); // the newest verdict counts
        QVERIFY(!store.recentVerdict(QStringLiteral("fresh.com"), 0, now));    // 0: always ask again
        QVERIFY(!store.recentVerdict(QStringLiteral("unknown.com"), 30, now));
    }
}

void TestHistoryStore::selectsByFilterNewestFirst()
{
    SKIP_WITHOUT_SERVER();
    QTemporaryDir dir;
    HistoryStore store(database(dir));
    QVERIFY(store.open(nullptr));
    store.record(entry(QStringLiteral("abcde.com"), QStringLiteral("available"), now.addDays(-10)));
    store.record(entry(QStringLiteral("fghij.com"), QStringLiteral("available"), now.addDays(-1)));
    store.record(entry(QStringLiteral("klmno.net"), QStringLiteral("available"), now));
    store.record(entry(QStringLiteral("pq.com"), QStringLiteral("registered"), now.addSecs(-1)));

    const auto names = [&](const HistoryFilter &filter) {
        QStringList found;
        QString error;
        const bool ok = store.select(
            filter,
            [&](const HistoryEntry &row) {
                found << row.name;
                return true;
            },
            &error);
        return ok ? found : QStringList{error};
    };
    QCOMPARE(names({}), (QStringList{QStringLiteral("klmno.net"), QStringLiteral("pq.com"), QStringLiteral("fghij.com"),
                                     QStringLiteral("abcde.com")}));
    QCOMPARE(names({QStringLiteral("available"), QStringLiteral(".com"), {}, QStringLiteral("_____.com")}),
             (QStringList{QStringLiteral("fghij.com"), QStringLiteral("abcde.com")}));
    QCOMPARE(names({{}, {}, now.addDays(-2), {}}).size(), 3);
    QCOMPARE(names({QStringLiteral("blocked"), {}, {}, {}}), QStringList());
}

void TestHistoryStore::refusesANewerSchema()
{
    SKIP_WITHOUT_SERVER();
    QTemporaryDir dir;
    const HistoryDatabase database = this->database(dir);
    {
        HistoryStore store(database);
        QVERIFY(store.open(nullptr));
        store.record(entry(QStringLiteral("a.com"), QStringLiteral("available")));
    }
    QCOMPARE(probe(database, QStringLiteral("SELECT version FROM schema_version")), HistoryStore::schemaVersion);
    probe(database, QStringLiteral("UPDATE schema_version SET version = 99"));

    HistoryStore store(database);
    QString error;
    QVERIFY(!store.open(&error));
    QVERIFY2(error.contains(QLatin1String("newer version of Vantrel (schema 99")), qPrintable(error));
    QCOMPARE(rowsOnDisk(database), 1); // neither moved aside nor touched
}

void TestHistoryStore::findsRecentVerdictsInBatches()
{
    SKIP_WITHOUT_SERVER();
    QTemporaryDir dir;
    HistoryStore store(database(dir), {100000, 60000});
    QVERIFY(store.open(nullptr));
    const QDateTime oldest = now.addDays(-30);
    const int day = 86400;
    struct Row
    {
        const char *verdict;
        int secondsAfterOldest;
        bool pending;
    };
    // A name of each kind in every batch; the last row of a kind decides it.
    const QList<std::pair<QList<Row>, bool>> kinds = {
        {{}, false},
        {{{"available", day, false}}, true},
        {{{"registered", 0, false}}, true},
        {{{"registered", -1, false}}, false},
        {{{"available", day, false}, {"timeout", 2 * day, false}}, false},
        {{{"timeout", day, false}, {"registered", 2 * day, true}}, true},
        {{{"available", day, false}, {"timeout", 2 * day, true}}, false},
        {{{"available", 0, true}}, true},
        {{{"available", -1, true}}, false},
    };
    QStringList names{QStringLiteral("unknown.com")};
    QStringList expected;
    int asked = 1; // names without a pending row
    for (const bool pending : {false, true}) {
        if (pending)
            QVERIFY(store.flush());
        for (int i = 0; i < 1000; ++i) {
            const QString name = QStringLiteral("n%1.com").arg(i);
            const auto &[rows, found] = kinds[i % kinds.size()];
            for (const Row &row : rows) {
                if (row.pending == pending)
                    store.record(entry(name, QLatin1String(row.verdict), oldest.addSecs(row.secondsAfterOldest)));
            }
            if (pending)
                continue;
            names << name;
            asked += rows.isEmpty() || !rows.last().pending;
            if (found)
                expected << described(
                    entry(name, QLatin1String(rows.last().verdict), oldest.addSecs(rows.last().secondsAfterOldest)));
        }
    }
    names << names.mid(1, 10); // asked twice
    expected.sort();

    const SqliteStatementCounter counter(store.connectionName());
    QVERIFY(store.recentVerdicts({}, oldest).isEmpty());
    QVERIFY(store.recentVerdicts(names, QDateTime()).isEmpty());
    QStringList found;
    for (const HistoryEntry &row : store.recentVerdicts(names, oldest))
        found << described(row);
    found.sort();
    QCOMPARE(found, expected);
    // One statement per batch of the names without a pending row.
    if (counter.isCounting())
        QCOMPARE(counter.statements(), (asked + HistoryStore::namesPerStatement - 1) / HistoryStore::namesPerStatement);
    else if (store.database().driver == QLatin1String("QSQLITE"))
        QSKIP("the SQLite library of Qt's driver cannot be traced here");
}

void TestHistoryStore::keepsRowsWhileTheServerIsAway()
{
    if (!m_server->isRunning())
        QSKIP(qPrintable(m_server->skipReason()));
    QTemporaryDir dir;
    const HistoryDatabase database =
        *HistoryDatabase::fromText(m_server->createDatabase(QStringLiteral("away")), dir.path(), nullptr);
    HistoryStore store(database, {100, 60000, 60000});
    QVERIFY(store.open(nullptr));
    store.record(entry(QStringLiteral("a.com"), QStringLiteral("available")));
    QVERIFY(store.flush());

    QVERIFY(m_server->stop());
    store.record(entry(QStringLiteral("b.com"), QStringLiteral("available")));
    QSignalSpy failures(&store, &HistoryStore::writeFailed);
    QVERIFY(!store.flush());
    QCOMPARE(failures.size(), 1);
    QCOMPARE(store.pendingRows(), 1);
    QVERIFY(!store.flush()); // reconnecting fails too while the server is away

    QVERIFY(m_server->start());
    QString error;
    QVERIFY2(store.flush(&error), qPrintable(error)); // a new connection
    QCOMPARE(rowsOnDisk(database), 2);
    QVERIFY(store.recentVerdict(QStringLiteral("b.com"), 30, QDateTime::currentDateTimeUtc()));
}

void TestHistoryStore::readsDatabaseUrls()
{
    QString error;
    const auto server = HistoryDatabase::fromText(
        QStringLiteral("postgresql://ann:secret@db.example:6543/names?sslmode=require"), QStringLiteral("/p"),
        &error);
    QVERIFY2(server, qPrintable(error));
    QCOMPARE(server->driver, QStringLiteral("QPSQL"));
    QCOMPARE(server->host + server->userName + server->password + server->databaseName,
             QStringLiteral("db.exampleannsecretnames"));
    QCOMPARE(server->port, 6543);
    QCOMPARE(server->connectOptions, QStringLiteral("sslmode=require;connect_timeout=10"));
    QCOMPARE(server->displayName(), QStringLiteral("postgresql://ann@db.example:6543/names"));

    QCOMPARE(HistoryDatabase::fromText(QString(), QStringLiteral("/p"), &error)->databaseName,
             QStringLiteral("/p/history.sqlite"));
    QCOMPARE(HistoryDatabase::fromText(QStringLiteral("/q/h.sqlite"), QStringLiteral("/p"), &error)->driver,
             QStringLiteral("QSQLITE"));
    // Options reach the client library's connection string as they are.
    QVERIFY(!HistoryDatabase::fromText(QStringLiteral("postgresql://h/db?sslmode=x%20host%3Devil"),
                                       QStringLiteral("/p"), &error));
    QVERIFY(!HistoryDatabase::fromText(QStringLiteral("mysql://h/db"), QStringLiteral("/p"), &error));
    QVERIFY2(error.contains(QLatin1String("postgresql://")), qPrintable(error));
}

void TestHistoryStore::movesACorruptFileAside()
{
    QTemporaryDir dir;
    const HistoryDatabase database = HistoryDatabase::inProgramFolder(dir.path());
    writeFile(database.databaseName, QByteArray("this is not a database, just text\n").repeated(200));

    HistoryStore store(database);
    QString error;
    QVERIFY2(store.open(&error), qPrintable(error));
    QVERIFY2(store.notice().contains(QLatin1String("history.sqlite.broken-")), qPrintable(store.notice()));
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("history.sqlite.broken-*")}).size(), 1);
    store.record(entry(QStringLiteral("a.com"), QStringLiteral("available")));
    QVERIFY(store.flush());
    QCOMPARE(rowsOnDisk(database), 1);
}

void TestHistoryStore::unusableFolderLeavesTheStoreClosed()
{
    QTemporaryDir dir;
    // A folder below a plain file cannot be created, even by root.
    writeFile(dir.filePath(QStringLiteral("plain")), "x");
    HistoryStore store(HistoryDatabase::inProgramFolder(dir.filePath(QStringLiteral("plain/folder"))));
    QString error;
    QVERIFY(!store.open(&error));
    QVERIFY2(error.contains(QLatin1String("history.sqlite")), qPrintable(error));
    QVERIFY(!store.isOpen());
    store.record(entry(QStringLiteral("a.com"), QStringLiteral("available")));
    QCOMPARE(store.pendingRows(), 0);
    QVERIFY(!store.recentVerdict(QStringLiteral("a.com"), 30, now));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("plain"))).isFile());
}

QTEST_GUILESS_MAIN(TestHistoryStore)
#include "TestHistoryStore.moc"
