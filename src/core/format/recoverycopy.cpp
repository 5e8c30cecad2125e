#include "recoverycopy.h"

#include "mapfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString pathIn(const QString& folder, const QString& id, const char* suffix)
{
    return QDir(folder).filePath(id + QLatin1String(suffix));
}

// A free name for a file kept aside, never over an earlier one.
QString refusedName(const QString& file)
{
    QString name = file + QStringLiteral(".refused");
    for (int i = 2; QFileInfo::exists(name); ++i)
        name = file + QStringLiteral(".refused.") + QString::number(i);
    return name;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file itself, not what a link there leads to.
bool statOwn(const QString& path, struct stat& info)
{
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// A plain file of this user's, not a link: the only kind that is offered.
bool isOwnPlainFile(const QString& path)
{
    struct stat info;
    return statOwn(path, info) && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

// Creates path anew with mode 0600 and writes bytes into it. O_EXCL refuses
// whatever stands there already, a link above all.
bool createFile(const QString& path, const QByteArray& bytes, QString* why)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        *why = systemError(errno);
        return false;
    }
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            *why = written < 0 ? systemError(errno) : QStringLiteral("the disk may be full");
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
            return false;
        }
        data += written;
        left -= written;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        *why = systemError(errno);
        ::unlink(QFile::encodeName(path).constData());
        return false;
    }
    return true;
}

// Puts bytes in place at path: written whole under a new name nobody could
// have guessed, then renamed over path, which replaces a link standing
// there rather than writing where it leads.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* why)
{
    const QString fresh = QStringLiteral("%1.%2.new").arg(path).arg(QRandomGenerator::system()->generate64(), 0, 36);
    if (!createFile(fresh, bytes, why))
        return false;
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        *why = systemError(errno);
        ::unlink(QFile::encodeName(fresh).constData());
        return false;
    }
    return true;
}

// Makes folder, and the folders above it that are missing, closed to
// everyone else.
bool makeFolder(const QString& folder)
{
    QString made;
    for (const QString& part : QDir::cleanPath(folder).split(QLatin1Char('/'))) {
        made += part.isEmpty() && made.isEmpty() ? QStringLiteral("/") : part + QLatin1Char('/');
        if (part.isEmpty())
            continue;
        if (::mkdir(QFile::encodeName(made).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

QString RecoveryCopy::unsoundReason(const QString& folder)
{
    struct stat info;
    if (!statOwn(folder, info))
        return QStringLiteral("%1 could not be made (%2)").arg(folder, systemError(errno));
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("%1 is a link").arg(folder);
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(folder);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(folder);
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("others may write in %1").arg(folder);
    // The copies are the designer's work: nobody else reads them either.
    if ((info.st_mode & 077) && ::chmod(QFile::encodeName(folder).constData(), S_IRWXU) != 0)
        return QStringLiteral("%1 could not be closed to others (%2)").arg(folder, systemError(errno));
    return QString();
}

QString RecoveryCopy::stateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // The standard wants an absolute path and ignores anything else.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/stagecrafter/recovery");
}

RecoveryCopy::Folder RecoveryCopy::choose(const QString& wanted, bool create)
{
    Folder folder;
    struct stat info;
    if (create)
        ::mkdir(QFile::encodeName(wanted).constData(), S_IRWXU);
    const QString state = stateFolder();
    if (!create && !statOwn(wanted, info)) {
        if (statOwn(state, info) && unsoundReason(state).isEmpty())
            folder.path = state;
        return folder;
    }
    const QString refused = unsoundReason(wanted);
    if (refused.isEmpty()) {
        folder.path = wanted;
        return folder;
    }
    if (create)
        makeFolder(state);
    const QString alsoRefused = unsoundReason(state);
    if (!alsoRefused.isEmpty()) {
        folder.problem = QStringLiteral("No recovery copies are kept: %1, and %2").arg(refused, alsoRefused);
        return folder;
    }
    folder.path = state;
    folder.note = QStringLiteral("Recovery copies are kept in %1: %2").arg(QDir::toNativeSeparators(state), refused);
    return folder;
}

RecoveryCopy::RecoveryCopy(const QString& folder)
    : folder(folder)
{
    // Several windows of one process each have a copy of their own.
    static int made = 0;
    id_ = QStringLiteral("%1-%2-%3")
              .arg(QCoreApplication::applicationPid())
              .arg(QDateTime::currentMSecsSinceEpoch())
              .arg(++made);
    base = QDir(folder).filePath(id_);
}

RecoveryCopy::~RecoveryCopy() = default;

bool RecoveryCopy::lockOwn(QString* why)
{
    if (lock)
        return true;
    if (folder.isEmpty()) {
        *why = QStringLiteral("there is no sound folder for them");
        return false;
    }
    auto own = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    if (!own->tryLock(0)) {
        *why = QStringLiteral("its lock %1 could not be taken").arg(QDir::toNativeSeparators(base + QStringLiteral(".lock")));
        return false;
    }
    lock = std::move(own);
    return true;
}

bool RecoveryCopy::write(const MapDocument& map, const QString& mapFile, QString* why)
{
    QString reason;
    if (!why)
        why = &reason;
    if (!lockOwn(why))
        return false;
    QByteArray text;
    if (!MapFile::mapText(map, text, why))
        return false;
    QJsonObject record;
    record.insert(QStringLiteral("map"), mapFile);
    record.insert(QStringLiteral("taken"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return replaceFile(recordPath(), QJsonDocument(record).toJson(), why) && replaceFile(copyPath(), text, why);
}

void RecoveryCopy::remove()
{
    QFile::remove(recordPath());
    QFile::remove(copyPath());
}

bool RecoveryCopy::exists() const
{
    return QFileInfo::exists(copyPath());
}

QVector<RecoveryCopy::Left> RecoveryCopy::leftIn(const QString& folder)
{
    QVector<Left> found;
    if (folder.isEmpty())
        return found;
    const QStringList records = QDir(folder).entryList({QStringLiteral("*.record")}, QDir::Files | QDir::System);
    for (const QString& name : records) {
        Left left;
        left.id = name.chopped(int(qstrlen(".record")));
        const QString recordFile = pathIn(folder, left.id, ".record");
        left.copyPath = pathIn(folder, left.id, ".xml");
        // Another user's files, or links, were planted: never offered, never touched.
        if (!isOwnPlainFile(recordFile))
            continue;
        auto held = std::make_shared<QLockFile>(pathIn(folder, left.id, ".lock"));
        // Held by a running editor (this one too): its copy is its own.
        if (!held->tryLock(0))
            continue;
        if (!isOwnPlainFile(left.copyPath)) {
            // The editor died between its record and its copy: nothing to offer.
            if (!QFileInfo(left.copyPath).isSymLink() && !QFileInfo::exists(left.copyPath))
                QFile::remove(recordFile);
            continue;
        }
        left.lock = held;
        QFile in(recordFile);
        // A record is a few lines: one far larger is no record of ours.
        const QJsonObject record = in.open(QIODevice::ReadOnly) && in.size() < 64 * 1024
                                       ? QJsonDocument::fromJson(in.readAll()).object()
                                       : QJsonObject();
        left.mapFile = record.value(QStringLiteral("map")).toString();
        left.taken = QDateTime::fromString(record.value(QStringLiteral("taken")).toString(), Qt::ISODateWithMs);
        found.append(left);
    }
    std::sort(found.begin(), found.end(), [](const Left& a, const Left& b) { return a.taken < b.taken; });
    return found;
}

void RecoveryCopy::discard(const QString& folder, Left& left)
{
    QFile::remove(pathIn(folder, left.id, ".record"));
    QFile::remove(left.copyPath);
    release(left);
}

void RecoveryCopy::release(Left& left)
{
    if (left.lock)
        left.lock->unlock();
    left.lock.reset();
}

QString RecoveryCopy::refuse(const QString& folder, Left& left)
{
    const QString aside = refusedName(left.copyPath);
    QFile::rename(left.copyPath, aside);
    const QString record = pathIn(folder, left.id, ".record");
    QFile::rename(record, refusedName(record));
    release(left);
    return aside;
}
