#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <memory>

class MapDocument;
class QLockFile;

// Recovery copies in a folder of their own, one per running editor. A copy
// is three files named by the editor's id: the map in the usual format
// (id.xml), a record of which map it belongs to and when it was taken
// (id.record) and a lock (id.lock) that the editor holds while it runs. A
// copy whose lock nobody holds any more was left by an editor that died.
class RecoveryCopy
{
public:
    // This editor's copy in folder; nothing is written or locked yet.
    explicit RecoveryCopy(const QString& folder);
    ~RecoveryCopy();
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    // Writes the map and its record, each atomically; mapFile is the file the
    // map belongs to, empty for a new map. The map file itself is never touched.
    bool write(const MapDocument& map, const QString& mapFile);
    // Deletes the copy; the lock stays held while the editor runs.
    void remove();
    bool exists() const;
    QString copyPath() const { return base + QStringLiteral(".xml"); }
    QString id() const { return id_; }

    // A copy left by an editor that is gone, locked by this process until it
    // is released (kept for later), discarded or taken over.
    struct Left {
        QString id;
        QString mapFile; // empty for a map that was never saved
        QDateTime taken;
        QString copyPath;
        std::shared_ptr<QLockFile> lock;
    };
    // The left copies in folder, oldest first. A copy whose editor still runs
    // (this one's too) is not among them.
    static QVector<Left> leftIn(const QString& folder);
    static void discard(const QString& folder, Left& left);
    // Keeps it for a later start: the lock goes, the files stay.
    static void release(Left& left);
    // Moves the copy and its record aside as *.refused, never to be offered again.
    static QString refuse(const QString& folder, Left& left);

private:
    bool lockOwn();

    QString folder;
    QString id_;
    QString base; // folder/id
    std::unique_ptr<QLockFile> lock;
};
