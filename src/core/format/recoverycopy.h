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
//
// Whoever can write in the folder could plant links or records there, so
// the folder must be the user's own and closed to everyone else, the files
// are only ever created new (never through a link) with mode 0600, and only
// the user's own plain files are offered.
class RecoveryCopy
{
public:
    // Where copies go: the folder asked for when it is sound, else the
    // user's own state folder. note says why the other one was taken (once,
    // for the status bar); problem why there is no sound folder at all.
    // Without create nothing is made: a missing wanted folder gives way to
    // the state folder where that exists, for copies left there before.
    struct Folder {
        QString path; // empty when none is sound
        QString note;
        QString problem;
    };
    static Folder choose(const QString& wanted, bool create);
    // $XDG_STATE_HOME/stagecrafter/recovery, by default under ~/.local/state.
    static QString stateFolder();
    // Empty when folder exists as a real folder that the user owns and no one
    // else may write in (it is then closed to everyone else); else why not.
    static QString unsoundReason(const QString& folder);

    // This editor's copy in folder; nothing is written or locked yet.
    explicit RecoveryCopy(const QString& folder);
    ~RecoveryCopy();
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    // Writes the record, then the map, each created anew and renamed into
    // place: a kill leaves a record without its copy at worst, which is
    // never offered. mapFile is the file the map belongs to, empty for a new
    // map; the map file itself is never touched. False with why set when it
    // could not.
    bool write(const MapDocument& map, const QString& mapFile, QString* why = nullptr);
    // Deletes the copy; the lock stays held while the editor runs.
    void remove();
    bool exists() const;
    QString copyPath() const { return base + QStringLiteral(".xml"); }
    QString recordPath() const { return base + QStringLiteral(".record"); }
    QString id() const { return id_; }
    QString folderPath() const { return folder; }

    // A copy left by an editor that is gone, locked by this process until it
    // is released (kept for later), discarded or taken over.
    struct Left {
        QString id;
        QString mapFile; // empty for a map that was never saved
        QDateTime taken;
        QString copyPath;
        std::shared_ptr<QLockFile> lock;
    };
    // The left copies in folder, oldest first: the user's own plain files
    // only. A copy whose editor still runs (this one's too) is not among
    // them; a record whose copy never came is removed.
    static QVector<Left> leftIn(const QString& folder);
    static void discard(const QString& folder, Left& left);
    // Keeps it for a later start: the lock goes, the files stay.
    static void release(Left& left);
    // Moves the copy and its record aside as *.refused, never to be offered again.
    static QString refuse(const QString& folder, Left& left);

private:
    bool lockOwn(QString* why);

    QString folder;
    QString id_;
    QString base; // folder/id
    std::unique_ptr<QLockFile> lock;
};
