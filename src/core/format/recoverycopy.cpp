#include "recoverycopy.h"

#include "mapfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <algorithm>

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

} // namespace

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

bool RecoveryCopy::lockOwn()
{
    if (lock)
        return true;
    if (!QDir().mkpath(folder))
        return false;
    auto own = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    if (!own->tryLock(0))
        return false;
    lock = std::move(own);
    return true;
}

bool RecoveryCopy::write(const MapDocument& map, const QString& mapFile)
{
    if (!lockOwn())
        return false;
    MapFile file;
    if (!file.save(copyPath(), map))
        return false;
    QJsonObject record;
    record.insert(QStringLiteral("map"), mapFile);
    record.insert(QStringLiteral("taken"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    QSaveFile out(base + QStringLiteral(".record"));
    return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(record).toJson()) >= 0 && out.commit();
}

void RecoveryCopy::remove()
{
    QFile::remove(base + QStringLiteral(".record"));
    QFile::remove(copyPath());
}

bool RecoveryCopy::exists() const
{
    return QFileInfo::exists(copyPath());
}

QVector<RecoveryCopy::Left> RecoveryCopy::leftIn(const QString& folder)
{
    QVector<Left> found;
    const QStringList records = QDir(folder).entryList({QStringLiteral("*.record")}, QDir::Files);
    for (const QString& name : records) {
        Left left;
        left.id = name.chopped(int(qstrlen(".record")));
        auto held = std::make_shared<QLockFile>(pathIn(folder, left.id, ".lock"));
        // Held by a running editor (this one too): its copy is its own.
        if (!held->tryLock(0))
            continue;
        left.lock = held;
        left.copyPath = pathIn(folder, left.id, ".xml");
        QFile in(pathIn(folder, left.id, ".record"));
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
