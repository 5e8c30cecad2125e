/*
 * Lists the results of a level check and passes an activated line's text to a callback; whether a
 * line is selectable tells a problem from the placeholder.
 */
#include "levelcheckdock.h"

#include <QListWidget>

LevelCheckDock::LevelCheckDock(QWidget* parent)
    : QDockWidget(QStringLiteral("Level check"), parent)
    , lines(new QListWidget(this))
{
    // QMainWindow saves and restores docks by object name, so this one has to stay stable.
    setObjectName(QStringLiteral("levelCheck"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setWidget(lines);
    connect(lines, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The "no problems" line names nothing.
        if (onChosen && item && (item->flags() & Qt::ItemIsSelectable))
            onChosen(item->text());
    });
}

void LevelCheckDock::setProblems(const QVector<LevelProblem>& problems)
{
    lines->clear();
    for (const LevelProblem& problem : problems)
        lines->addItem(problem.text);
    if (problems.isEmpty()) {
        auto* none = new QListWidgetItem(QStringLiteral("No problems found"), lines);
        // Leaving out ItemIsSelectable is what makes the activation handler skip this line.
        none->setFlags(Qt::ItemIsEnabled);
    }
}
