// stagecrafter-map resave is killed at spread-out moments while it reads a
// large map and writes it over an existing file. Whenever it dies, the file
// is either the complete old one or the complete new one, and nothing else is
// left beside it. The test is bounded by its number of kills; the moments
// are spread over the length of one uninterrupted run.
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

namespace {

using TestSupport::readFile;
using TestSupport::writeFile;

constexpr int Kills = 8;

QByteArray largeMap()
{
    QByteArray text = "<Map name=\"large\" version=\"41\" map_format=\"1\"><Entities>\n";
    for (int i = 0; i < 5000; ++i)
        text += "<Box x=\"" + QByteArray::number(i % 500 * 64) + "\" y=\"" + QByteArray::number(-64 * (i / 500))
                + "\" width=\"64\" height=\"64\" seed=\"" + QByteArray::number(i) + "\" z=\"60\"/>\n";
    return text + "</Entities></Map>\n";
}

} // namespace

class TestKillResave : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;

    void startResave(QProcess& process, const QString& target)
    {
        process.setWorkingDirectory(scratch->path());
        process.start(QStringLiteral(STAGECRAFTER_BINDIR "/tools/stagecrafter-map"),
                      {QStringLiteral("resave"), scratch->filePath(QStringLiteral("large.xml")), target});
        QVERIFY(process.waitForStarted(-1));
    }

private slots:
    void init() { scratch = TestSupport::enterScratchWorkdir(); }
    void cleanup() { scratch.reset(); }

    void aKilledSaveLeavesTheOldOrTheNewFile()
    {
        writeFile(scratch->filePath(QStringLiteral("large.xml")), largeMap());
        QVERIFY(QDir(scratch->path()).mkpath(QStringLiteral("out")));
        const QString target = scratch->filePath(QStringLiteral("out/level.xml"));
        const QByteArray old = "<Map name=\"old\" version=\"7\"><Entities><Box x=\"0\" y=\"-64\"/></Entities></Map>\n";

        // One whole run gives the new text (the same in every run) and the
        // span of time the kills are spread over.
        writeFile(target, old);
        QElapsedTimer clock;
        clock.start();
        {
            QProcess process;
            startResave(process, target);
            QVERIFY(process.waitForFinished(-1));
            QCOMPARE(process.exitCode(), 0);
        }
        const qint64 span = qMax<qint64>(clock.elapsed(), 1);
        const QByteArray fresh = readFile(target);
        QVERIFY(fresh.startsWith("<Map") && fresh.contains("name=\"large\"") && fresh.size() > 400000);

        QRandomGenerator random(12);
        int oldSeen = 0;
        int newSeen = 0;
        for (int kill = 0; kill < Kills; ++kill) {
            writeFile(target, old);
            QProcess process;
            startResave(process, target);
            // Spread over the run, later ones a little past its usual end.
            const qint64 moment = span * kill / Kills + qint64(random.bounded(int(span / Kills) + 1));
            QThread::msleep(quint64(moment));
            process.kill();
            QVERIFY(process.waitForFinished(-1));

            const QByteArray found = readFile(target);
            QVERIFY2(found == old || found == fresh,
                     qPrintable(QStringLiteral("killed after %1 ms: the file holds %2 bytes, neither the old "
                                               "nor the new map")
                                    .arg(moment)
                                    .arg(found.size())));
            (found == old ? oldSeen : newSeen) += 1;
            const QStringList beside = QDir(scratch->filePath(QStringLiteral("out")))
                                           .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            QCOMPARE(beside, QStringList{QStringLiteral("level.xml")});
        }
        qInfo("%d kills left the old file, %d the new one", oldSeen, newSeen);
    }
};

QTEST_MAIN(TestKillResave)
#include "tst_killresave.moc"
