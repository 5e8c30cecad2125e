// Whatever stands at the place a map or the settings are saved to: a pipe, a
// socket, a link to either, a link in a loop is refused with a reason and left
// exactly as it was; a link to a regular file has the file behind it written.
// Every target is made inside the test's own scratch folder.
#include "canvas.h"
#include "entity.h"
#include "mainwindow.h"
#include "mappropertiesdialog.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using TestSupport::readFile;
using TestSupport::writeFile;

// The _data() functions pass these values as plain ints, loop from the first enumerator to the
// last and use them as an index into the name tables. A new entry has to go into the enum and its
// table at the same position.
enum Route { RouteSaveAs, RouteSave, RouteTestRun, RouteResave, RouteSettings };
enum Target { TargetFifo, TargetSocket, TargetLinkToFifo, TargetLinkToSocket, TargetLinkLoop };

const char* const routeNames[] = {"Save as", "Save", "test run", "stagecrafter-map resave", "settings"};
const char* const targetNames[] = {"pipe", "socket", "link to a pipe", "link to a socket", "link in a loop"};

// Fails if anything already stands at path or its folder is missing, because mkfifo() neither
// replaces a node nor creates parents.
bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool makeSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The strict limit leaves room for the closing zero, which the memset() has already put there.
    // On Linux sun_path has 108 bytes, so a path of 107 bytes passes and one of 108 is refused.
    if (name.size() >= int(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // It is bind() that creates the socket's node in the folder. Closing the descriptor does not
    // remove that node, so the target stays behind with nobody listening.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// What the path itself is, links not followed: the file type bits, and for a
// link where it points.
QString nodeAt(const QString& path)
{
    struct stat info;
    // lstat() looks at the link itself. stat() would follow it, report a link to a pipe as a pipe,
    // and fail altogether on a link in a loop.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("pipe");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("socket");
    if (S_ISREG(info.st_mode))
        return QStringLiteral("regular file");
    return QStringLiteral("other");
}

// Lays out the target of the given kind at path; the pipes and sockets that
// links lead to lie beside it.
bool makeTarget(Target target, const QString& path)
{
    const QString dir = QFileInfo(path).absolutePath();
    switch (target) {
    case TargetFifo:
        return makeFifo(path);
    case TargetSocket:
        return makeSocket(path);
    case TargetLinkToFifo:
        // The pipe is made first and the link second, with both names absolute, so the link
        // resolves from whatever folder the process works in.
        return makeFifo(dir + QStringLiteral("/pipe")) && QFile::link(dir + QStringLiteral("/pipe"), path);
    case TargetLinkToSocket:
        return makeSocket(dir + QStringLiteral("/sock")) && QFile::link(dir + QStringLiteral("/sock"), path);
    case TargetLinkLoop:
        // path points to loop-b and loop-b points back to path. The first link dangles until the
        // second one exists, which a symbolic link is allowed to do.
        return QFile::link(dir + QStringLiteral("/loop-b"), path) && QFile::link(path, dir + QStringLiteral("/loop-b"));
    }
    return false;
}

QStringList folderListing(const QString& dir)
{
    QStringList entries;
    // Without QDir::System the listing would leave out pipes, sockets and links that lead nowhere.
    // Sorting by name makes two listings comparable with a plain ==.
    for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                                          QDir::Name))
        entries << info.fileName() + QStringLiteral(": ") + nodeAt(info.filePath());
    return entries;
}

// One box and version 7. The tests rely on both: the box count shows that the map was loaded, and
// the version has to be 7 still after a refused save.
const QByteArray smallMap = "<Map name=\"small\" version=\"7\" map_format=\"1\"><Entities>"
                            "<Box x=\"0\" y=\"-64\" width=\"64\" height=\"64\" seed=\"1\"/></Entities></Map>\n";

} // namespace

class TestSaveTargets : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::ScratchWorkdir> scratch;

    struct Outcome
    {
        // Starts as false, so a route that gives up early counts as not saved.
        bool saved = false;
        QString message;
    };

    // Saves by the given route to target; the map open in the editor is smallMap.
    Outcome saveBy(Route route, const QString& target, MainWindow& window)
    {
        Outcome outcome;
        QStringList messages;
        window.showFileError = [&](const QString&, const QString& text) { messages << text; };
        switch (route) {
        case RouteSaveAs:
            // Answers the file name question in place of a dialog, which would wait for a user.
            window.askSaveFileName = [&](const QString&, const QString&, const QString&) { return target; };
            window.saveMapAs();
            outcome.saved = messages.isEmpty();
            break;
        case RouteSave:
            // Making target the current file first gives saveMap() a name to write to without
            // asking for one.
            window.setCurrentFile(target);
            window.saveMap();
            outcome.saved = messages.isEmpty();
            break;
        case RouteTestRun:
            // The map has no creature; where it is written is what counts here.
            window.askRunAnyway = [](const QString&) { return true; };
            window.onTest();
            outcome.saved = messages.isEmpty();
            break;
        // This route leaves the window alone: a separate process reads small.xml from disk and
        // writes target, and its error output stands in for the window's messages.
        case RouteResave: {
            QProcess process;
            process.setWorkingDirectory(scratch->path());
            process.start(QStringLiteral(STAGECRAFTER_BINDIR "/tools/stagecrafter-map"),
                          {QStringLiteral("resave"), scratch->filePath(QStringLiteral("small.xml")), target});
            // There is no time limit. False here means for instance that the tool did not start;
            // the outcome then has no message, so the check for a reason fails as well.
            if (!process.waitForFinished(-1))
                return outcome;
            // An exit code means something only after a normal exit, so a crash is ruled out
            // first.
            outcome.saved = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
            messages << QString::fromUtf8(process.readAllStandardError());
            break;
        }
        case RouteSettings:
            outcome.saved = window.saveSettings(target);
            break;
        }
        outcome.message = messages.join(QLatin1Char('\n'));
        return outcome;
    }

    // The place each route writes to.
    QString targetPath(Route route)
    {
        // init() creates only the folder named target. The folder testapp/xml/maps has to be there
        // already, since neither mkfifo() nor a link creates its parents.
        if (route == RouteTestRun)
            return scratch->filePath(QStringLiteral("testapp/xml/maps/demo.xml"));
        if (route == RouteSettings)
            return scratch->filePath(QStringLiteral("vsc.conf"));
        return scratch->filePath(QStringLiteral("target/level.xml"));
    }

private slots:
    // Runs before each data row, so the nodes laid out for one row cannot stand in the way of the
    // next.
    void init()
    {
        scratch = TestSupport::enterScratchWorkdir();
        QVERIFY(QDir(scratch->path()).mkpath(QStringLiteral("target")));
        writeFile(scratch->filePath(QStringLiteral("small.xml")), smallMap);
    }
    void cleanup() { scratch.reset(); }

    void nothingButARegularFileIsReplaced_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<int>("target");
        // Five routes times five targets give 25 rows, each named after its pair, such as "Save
        // onto a pipe".
        for (int route = RouteSaveAs; route <= RouteSettings; ++route) {
            for (int target = TargetFifo; target <= TargetLinkLoop; ++target)
                QTest::addRow("%s onto a %s", routeNames[route], targetNames[target]) << route << target;
        }
    }

    void nothingButARegularFileIsReplaced()
    {
        QFETCH(int, route);
        QFETCH(int, target);
        const QString path = targetPath(Route(route));
        const QString dir = QFileInfo(path).absolutePath();
        QVERIFY2(makeTarget(Target(target), path), qPrintable(path));
        // Taken before the window exists, so the comparison further down covers starting the
        // window and opening the map as well as the save itself.
        const QStringList before = folderListing(dir);

        auto window = TestSupport::showMainWindow();
        window->showFileError = [](const QString&, const QString&) {};
        window->openMap(scratch->filePath(QStringLiteral("small.xml")));
        // Makes sure the map really was loaded; otherwise the version check at the end would say
        // nothing about the save.
        QCOMPARE(window->canvas->entities.size(), 1);
        const Outcome outcome = saveBy(Route(route), path, *window);

        QVERIFY2(!outcome.saved, "the save reported success");
        // Compares names, kinds and link targets for the whole folder, so a temporary copy left
        // beside the target fails the test just as a replaced target does.
        QCOMPARE(folderListing(dir), before);
        // saveSettings() is judged by its return value alone; the reason text and the version
        // belong to maps.
        if (route == RouteSettings)
            return;
        const QString reason = target == TargetLinkLoop ? QStringLiteral("symbolic link that leads round in a loop")
                                                        : QStringLiteral("not a regular file");
        QVERIFY2(outcome.message.contains(reason), qPrintable(outcome.message));
        // A save that did not happen raises no version either.
        QCOMPARE(window->document.properties().version, 7);
    }

    void aLinkToARegularFileWritesTheFileBehindIt_data()
    {
        QTest::addColumn<int>("route");
        for (int route : {RouteSaveAs, RouteSave, RouteTestRun, RouteResave, RouteSettings})
            QTest::addRow("%s", routeNames[route]) << route;
    }

    void aLinkToARegularFileWritesTheFileBehindIt()
    {
        QFETCH(int, route);
        const QString path = targetPath(Route(route));
        const QString behind = scratch->filePath(QStringLiteral("behind.xml"));
        // The old content begins with neither expected root, so the check at the end can pass only
        // if the file was rewritten.
        writeFile(behind, "old");
        QVERIFY(QFile::link(behind, path));

        auto window = TestSupport::showMainWindow();
        window->openMap(scratch->filePath(QStringLiteral("small.xml")));
        const Outcome outcome = saveBy(Route(route), path, *window);

        QVERIFY2(outcome.saved, qPrintable(outcome.message));
        // Writing a new file and renaming it over path would turn the link into a regular file;
        // this catches that.
        QCOMPARE(nodeAt(path), QStringLiteral("link to ") + behind);
        const QByteArray written = readFile(behind);
        const QByteArray root = route == RouteSettings ? "<VontrelStageCrafter" : "<Map";
        QVERIFY2(written.startsWith(root), written.constData());
    }

    void aLinkInALoopIsNamedWhenOpened()
    {
        const QString path = scratch->filePath(QStringLiteral("loop.xml"));
        QVERIFY(makeTarget(TargetLinkLoop, path));
        auto window = TestSupport::showMainWindow();
        QStringList messages;
        window->showFileError = [&](const QString&, const QString& text) { messages << text; };
        window->openMap(path);
        // Exactly one message: the failure must neither pass in silence nor be reported twice.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("symbolic link that leads round in a loop")),
                 qPrintable(messages.first()));
    }
};

// Supplies main() with an application object, which widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSaveTargets)
#include "tst_savetargets.moc"
