#pragma once

#include "levelcheck.h"

#include <QDockWidget>
#include <functional>

class QListWidget;

// The problems "Check level" found, one line each. Activating a line
// (double-click or Enter) hands its text to onChosen, which finds the object
// anew: the map may have changed since the check.
class LevelCheckDock : public QDockWidget
{
    Q_OBJECT

public:
    explicit LevelCheckDock(QWidget* parent);

    void setProblems(const QVector<LevelProblem>& problems);
    QListWidget* list() const { return lines; }

    std::function<void(const QString& line)> onChosen;

private:
    QListWidget* lines = nullptr; // child
};
