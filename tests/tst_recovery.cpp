// Recovery copies: written while the map has unsaved changes, offered after
// the editor that wrote them died. Run with STAGECRAFTER_EDIT_AND_WAIT set,
// this program is that editor: it edits a map, waits for its copy and stays
// until it is killed.
#include "canvas.h"
#include "canvasdriver.h"
#include "mainwindow.h"
#include "mapinvariants.h"
#include "recoverycopy.h"
#include "testsupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QTest>
#include <cstdio>
#include <unistd.h>
#include <memory>

namespace {

const char* const EditAndWait = "STAGECRAFTER_EDIT_AND_WAIT";

QByteArray readFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

const QByteArray Level = "<Map name=\"level\" version=\"3\"><Vontrels><Vontrel type=\"Vontrel\" x=\"40\" y=\"-64\" "
                         "leader=\"1\"/></Vontrels><Entities><Box x=\"0\" y=\"-32\" width=\"256\" height=\"32\" "
                         "seed=\"4\"/></Entities><Images/></Map>\n";

// A copy left by an editor that is gone: its files without a lock.
void leaveCopy(const QString& id, const QByteArray& map, const QString& mapFile)
{
    QDir().mkpath(QStringLiteral("recovery"));
    writeFile(QStringLiteral("recovery/%1.xml").arg(id), map);
    writeFile(QStringLiteral("recovery/%1.record").arg(id),
              QStringLiteral("{\"map\": \"%1\", \"taken\": \"2026-12-01T10:00:00.000Z\"}").arg(mapFile).toUtf8());
}

QStringList recoveryFiles()
{
    return QDir(QStringLiteral("recovery")).entryList(QDir::Files, QDir::Name);
}

// The editor of the kill test: opens the map, places a key, waits for the
// copy, writes down the map it has and says so; then waits to be killed.
int editAndWait(int argc, char** argv)
{
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !window.loadFromFile(qEnvironmentVariable(EditAndWait)))
        return 1;
    CanvasDriver driver(&window);
    driver.place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(300, 200));
    if (!window.isModified())
        return 1;
    while (!QFile::exists(window.recoveryCopyPath()))
        QTest::qWait(20);
    writeFile(QStringLiteral("edited.txt"), MapInvariants::mapText(window.canvas).toUtf8());
    std::printf("copied\n");
    std::fflush(stdout);
    return app.exec();
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;
    QStringList asked;
    QList<MainWindow::RecoveryChoice> answers;
    QStringList messages;

    std::unique_ptr<MainWindow> startEditor()
    {
        auto window = TestSupport::showMainWindow();
        // One question per window, one answer per copy in it.
        window->askRecovery = [this](const QStringList& copies) {
            asked << copies.join(QLatin1Char('\n'));
            QVector<MainWindow::RecoveryChoice> chosen;
            for (int i = 0; i < copies.size(); ++i)
                chosen << (answers.isEmpty() ? MainWindow::RecoveryChoice::Later : answers.takeFirst());
            return chosen;
        };
        window->showFileError = [this](const QString&, const QString& text) { messages << text; };
        return window;
    }

private slots:
    void init()
    {
        scratch = TestSupport::enterScratchWorkdir();
        asked.clear();
        answers.clear();
        messages.clear();
        writeFile(QStringLiteral("vsc.conf"), "<VontrelStageCrafter><Editor autosave_seconds=\"1\"/></VontrelStageCrafter>");
    }
    void cleanup() { scratch.reset(); }

    // An editor killed after its copy was written loses nothing.
    void aKilledEditorsWorkIsRestored()
    {
        const QString map = scratch->filePath(QStringLiteral("level.xml"));
        writeFile(map, Level);
        QProcess editor;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(EditAndWait), map);
        // Its leaks are cut short by the kill, not the editor's.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        editor.setProcessEnvironment(env);
        editor.setWorkingDirectory(scratch->path());
        editor.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(editor.waitForStarted());
        QByteArray said;
        QDeadlineTimer deadline(120 * 1000);
        while (!said.contains("copied") && editor.state() == QProcess::Running && !deadline.hasExpired()) {
            editor.waitForReadyRead(1000);
            said += editor.readAllStandardOutput();
        }
        QVERIFY2(said.contains("copied"), "the editor wrote no recovery copy");
        QCOMPARE(editor.state(), QProcess::Running);
        editor.kill(); // SIGKILL: nothing of the editor runs any more
        QVERIFY(editor.waitForFinished());
        QCOMPARE(readFile(map), Level);

        auto window = startEditor();
        answers << MainWindow::RecoveryChoice::Restore;
        window->offerRecoveryCopies();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(QDir::toNativeSeparators(map)), qPrintable(asked.first()));
        QCOMPARE(MapInvariants::mapText(window->canvas), QString::fromUtf8(readFile(QStringLiteral("edited.txt"))));
        QVERIFY(window->isModified());
        QCOMPARE(window->currentFile, map);
        QCOMPARE(readFile(map), Level);

        window->saveMap();
        QVERIFY(!window->isModified());
        QVERIFY(recoveryFiles().filter(QStringLiteral(".xml")).isEmpty());
        auto reopened = startEditor();
        QVERIFY(reopened->loadFromFile(map));
        QCOMPARE(MapInvariants::mapText(reopened->canvas), MapInvariants::mapText(window->canvas));
    }

    void discardDeletesTheCopy()
    {
        leaveCopy(QStringLiteral("1-1-1"), Level, scratch->filePath(QStringLiteral("level.xml")));
        auto window = startEditor();
        answers << MainWindow::RecoveryChoice::Discard;
        window->offerRecoveryCopies();
        QCOMPARE(asked.size(), 1);
        QVERIFY(!window->isModified());
        QCOMPARE(recoveryFiles(), QStringList());
        window->offerRecoveryCopies();
        QCOMPARE(asked.size(), 1);
    }

    void laterKeepsTheCopyForTheNextStart()
    {
        leaveCopy(QStringLiteral("1-1-1"), Level, scratch->filePath(QStringLiteral("level.xml")));
        auto window = startEditor();
        window->offerRecoveryCopies();
        QCOMPARE(asked.size(), 1);
        QVERIFY(!window->isModified());
        QCOMPARE(recoveryFiles(), (QStringList{"1-1-1.record", "1-1-1.xml"}));
        auto next = startEditor();
        next->offerRecoveryCopies();
        QCOMPARE(asked.size(), 2);
    }

    // A running editor's copy is its own: another never offers or deletes it.
    void twoEditorsKeepTheirCopiesApart()
    {
        auto first = startEditor();
        CanvasDriver(first.get()).place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(300, 200));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(first->recoveryCopyPath()), 10000);
        auto second = startEditor();
        second->offerRecoveryCopies();
        QVERIFY(asked.isEmpty());
        QVERIFY(QFile::exists(first->recoveryCopyPath()));
        // Closed with Discard, the first takes its copy along.
        first->askSaveChanges = [](const QString&) { return QMessageBox::Discard; };
        QVERIFY(first->close());
        QVERIFY(!QFile::exists(first->recoveryCopyPath()));
        // Its lock goes with the editor.
        first.reset();
        QCOMPARE(recoveryFiles(), QStringList());
    }

    void aNewMapNeverSavedComesBackWithoutAName()
    {
        leaveCopy(QStringLiteral("1-1-1"), Level, QString());
        auto window = startEditor();
        answers << MainWindow::RecoveryChoice::Restore;
        window->offerRecoveryCopies();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(QStringLiteral("a new map that was never saved")), qPrintable(asked.first()));
        QVERIFY(window->isModified());
        QCOMPARE(window->currentFile, QString());
        QCOMPARE(window->canvas->entities.size(), 2);
        // Saved under a name, it needs its copy no more.
        QVERIFY(window->saveToFile(scratch->filePath(QStringLiteral("named.xml")), true));
        QVERIFY(!window->isModified());
        QCOMPARE(recoveryFiles(), QStringList());
    }

    void aCopyThatFailsOpensChecksIsKeptAside()
    {
        leaveCopy(QStringLiteral("1-1-1"), "<Map><Entities><Box x=\"1\"></Map>", QString());
        auto window = startEditor();
        window->offerRecoveryCopies();
        QVERIFY(asked.isEmpty());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("1-1-1.xml")), qPrintable(messages.first()));
        QCOMPARE(recoveryFiles(), (QStringList{"1-1-1.record.refused", "1-1-1.xml.refused"}));
        window->offerRecoveryCopies();
        QVERIFY(asked.isEmpty());
        QCOMPARE(messages.size(), 1);
    }

    // Undone back to what the file holds, the map needs no copy.
    void theCopyGoesWhenTheMapIsUnmodifiedAgain()
    {
        auto window = startEditor();
        CanvasDriver driver(window.get());
        driver.place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(300, 200));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(window->recoveryCopyPath()), 10000);
        driver.key(QKeySequence::Undo);
        QVERIFY(!window->isModified());
        QVERIFY(!QFile::exists(window->recoveryCopyPath()));
    }

    // Links planted at a copy's names, or a folder of copies that is a link,
    // are never written through: the files they lead to stay as they were.
    void linksAreNeverWrittenThrough()
    {
        QVERIFY(QDir().mkpath(QStringLiteral("recovery")));
        QVERIFY(QFile::setPermissions(QStringLiteral("recovery"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                      | QFileDevice::ExeOwner));
        writeFile(QStringLiteral("victim.xml"), "victim map");
        writeFile(QStringLiteral("victim.record"), "victim record");
        RecoveryCopy copy(QStringLiteral("recovery"));
        QVERIFY(QFile::link(scratch->filePath(QStringLiteral("victim.xml")), copy.copyPath()));
        QVERIFY(QFile::link(scratch->filePath(QStringLiteral("victim.record")), copy.recordPath()));
        MapDocument map;
        QString why;
        QVERIFY2(copy.write(map, QString(), &why), qPrintable(why));
        QCOMPARE(readFile(QStringLiteral("victim.xml")), QByteArray("victim map"));
        QCOMPARE(readFile(QStringLiteral("victim.record")), QByteArray("victim record"));
        QVERIFY(!QFileInfo(copy.copyPath()).isSymLink() && !QFileInfo(copy.recordPath()).isSymLink());
        QVERIFY(readFile(copy.copyPath()).contains("<Map"));
    }

    void anUnsoundFolderGivesWayToTheStateFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link") << "link";
        QTest::newRow("open to others") << "open";
    }

    void anUnsoundFolderGivesWayToTheStateFolder()
    {
        QFETCH(QString, kind);
        const QString state = scratch->filePath(QStringLiteral("state"));
        qputenv("XDG_STATE_HOME", state.toUtf8());
        const QString elsewhere = scratch->filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere, QStringLiteral("recovery")));
        } else {
            QVERIFY(QDir().mkpath(QStringLiteral("recovery")));
            QVERIFY(QFile::setPermissions(QStringLiteral("recovery"), QFileDevice::Permissions(0x7777)));
        }
        auto window = startEditor();
        CanvasDriver(window.get()).place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(300, 200));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(window->recoveryCopyPath()), 10000);
        const QString folder = state + QStringLiteral("/stagecrafter/recovery");
        QCOMPARE(QFileInfo(window->recoveryCopyPath()).absolutePath(), folder);
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(QStringLiteral("recovery")).entryList(QDir::Files), QStringList());
        QVERIFY2(window->statusLabel->text().contains(QDir::toNativeSeparators(folder)),
                 qPrintable(window->statusLabel->text()));
        qunsetenv("XDG_STATE_HOME");
    }

    // The copies are the designer's alone: files 0600 in a folder 0700, even
    // where an earlier editor made the folder readable to all.
    void copiesAreClosedToOthers()
    {
        QVERIFY(QDir().mkpath(QStringLiteral("recovery")));
        QVERIFY(QFile::setPermissions(QStringLiteral("recovery"), QFileDevice::Permissions(0x7555)));
        auto window = startEditor();
        CanvasDriver(window.get()).place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(300, 200));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(window->recoveryCopyPath()), 10000);
        const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const QFileDevice::Permissions all = QFileDevice::Permissions(0x7777);
        QCOMPARE(QFile::permissions(window->recoveryCopyPath()) & all, own | QFileDevice::ReadUser | QFileDevice::WriteUser);
        QString record = window->recoveryCopyPath();
        record.replace(QStringLiteral(".xml"), QStringLiteral(".record"));
        QCOMPARE(QFile::permissions(record) & all, own | QFileDevice::ReadUser | QFileDevice::WriteUser);
        QCOMPARE(QFile::permissions(QStringLiteral("recovery")) & all,
                 own | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }

    // Another user's record, or a link, names whatever file it likes: it is
    // never offered.
    void plantedRecordsAreNotOffered_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a record that is a link") << "link";
        QTest::newRow("another user's record") << "foreign";
    }

    void plantedRecordsAreNotOffered()
    {
        QFETCH(QString, kind);
        leaveCopy(QStringLiteral("1-1-1"), Level, scratch->filePath(QStringLiteral("level.xml")));
        const QString record = QStringLiteral("recovery/1-1-1.record");
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::rename(record, QStringLiteral("planted.record")));
            QVERIFY(QFile::link(scratch->filePath(QStringLiteral("planted.record")), record));
        } else {
            if (::geteuid() != 0)
                QSKIP("handing a file to another user needs root");
            QCOMPARE(::chown(QFile::encodeName(record).constData(), 4242, 4242), 0);
        }
        auto window = startEditor();
        window->offerRecoveryCopies();
        QVERIFY(asked.isEmpty());
        QVERIFY(QFileInfo::exists(record) || QFileInfo(record).isSymLink());
    }

    // Editing without a pause still gets a copy within three waits.
    void steadyEditingGetsACopy()
    {
        auto window = startEditor();
        CanvasDriver driver(window.get());
        Entity* key = driver.place(QStringLiteral("Entities"), QStringLiteral("Key"), QPoint(300, 200));
        QVERIFY(key);
        QElapsedTimer editing;
        editing.start();
        // A change every 0.3 s against a wait of 1 s: without a ceiling no
        // pause is ever long enough.
        while (!QFile::exists(window->recoveryCopyPath()) && editing.elapsed() < 8000) {
            QTest::keyClick(window->canvas, editing.elapsed() / 300 % 2 ? Qt::Key_Left : Qt::Key_Up);
            QTest::qWait(300);
        }
        QVERIFY2(QFile::exists(window->recoveryCopyPath()), "no copy while the editing went on");
    }

    // Six copies, one window; each gets its own answer.
    void manyCopiesAreOneQuestion()
    {
        for (int i = 1; i <= 6; ++i)
            leaveCopy(QStringLiteral("1-1-%1").arg(i), Level, scratch->filePath(QStringLiteral("level%1.xml").arg(i)));
        using C = MainWindow::RecoveryChoice;
        answers << C::Discard << C::Later << C::Restore << C::Later << C::Discard << C::Restore;
        auto window = startEditor();
        window->offerRecoveryCopies();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().split(QLatin1Char('\n')).size(), 6);
        // One map is open at a time: the second Restore waits for the next start.
        QCOMPARE(window->currentFile, scratch->filePath(QStringLiteral("level3.xml")));
        const QStringList left = recoveryFiles().filter(QStringLiteral(".xml"));
        QCOMPARE(left, (QStringList{"1-1-2.xml", "1-1-3.xml", "1-1-4.xml", "1-1-6.xml"}));
    }

    // A copy comes whole or not at all: its record goes first, and a record
    // whose copy never came (a kill between the two) is not offered.
    void aRecordWithoutItsCopyIsNotOffered()
    {
        leaveCopy(QStringLiteral("1-1-1"), Level, scratch->filePath(QStringLiteral("level.xml")));
        QVERIFY(QFile::remove(QStringLiteral("recovery/1-1-1.xml")));
        // An editor whose copy could not be written leaves the same.
        QVERIFY(QFile::setPermissions(QStringLiteral("recovery"), QFileDevice::Permissions(0x7700)));
        RecoveryCopy copy(QStringLiteral("recovery"));
        QVERIFY(QDir().mkpath(copy.copyPath())); // a folder in the copy's place
        MapDocument map;
        QString why;
        QVERIFY(!copy.write(map, QString(), &why));
        QVERIFY2(!why.isEmpty(), "a failed write says why");
        QVERIFY(QFile::exists(copy.recordPath()));
        QVERIFY(QDir().rmdir(copy.copyPath()));
        copy.remove();

        auto window = startEditor();
        window->offerRecoveryCopies();
        QVERIFY(asked.isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("recovery/1-1-1.record")));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(EditAndWait)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return editAndWait(argc, argv);
    }
    QApplication app(argc, argv);
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
