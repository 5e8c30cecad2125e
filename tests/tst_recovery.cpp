// Recovery copies: written while the map has unsaved changes, offered after
// the editor that wrote them died. Run with STAGECRAFTER_EDIT_AND_WAIT set,
// this program is that editor: it edits a map, waits for its copy and stays
// until it is killed.
#include "canvas.h"
#include "canvasdriver.h"
#include "mainwindow.h"
#include "mapinvariants.h"
#include "testsupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cstdio>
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
        window->askRecovery = [this](const QString& text) {
            asked << text;
            return answers.isEmpty() ? MainWindow::RecoveryChoice::Later : answers.takeFirst();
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
