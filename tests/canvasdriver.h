#pragma once

// Drives a shown main window the way a designer does: palette clicks, mouse
// gestures on the canvas in map units, standard keys. Every event is real and
// goes through the window system layer, so grabs and focus behave as they do
// for a user.

#include "canvas.h"
#include "entity.h"
#include "mainwindow.h"
#include "mapview.h"
#include "toolbox.h"
#include "toolitem.h"

#include <QKeySequence>
#include <QTabBar>
#include <QTest>
#include <QWindow>

class CanvasDriver
{
public:
    explicit CanvasDriver(MainWindow* window)
        : window(window)
        , canvas(window->canvas)
    {
    }

    // Window coordinates of a map point at the current zoom.
    QPoint windowPoint(QPoint mapPoint) const
    {
        const QPointF pixel = canvas->pixelOf(QPointF(mapPoint));
        return canvas->mapTo(window, QPoint(qRound(pixel.x()), qRound(pixel.y())));
    }

    void press(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(window->windowHandle(), button, modifiers, windowPoint(p));
    }

    void move(QPoint p)
    {
        QTest::mouseMove(window->windowHandle(), windowPoint(p));
    }

    void release(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseRelease(window->windowHandle(), button, modifiers, windowPoint(p));
    }

    void click(QPoint p, Qt::KeyboardModifiers modifiers = {})
    {
        press(p, Qt::LeftButton, modifiers);
        release(p, Qt::LeftButton, modifiers);
    }

    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        press(from, button);
        move(to);
        release(to, button);
    }

    QTabBar* dockTabs() const
    {
        const QList<QTabBar*> bars = window->findChildren<QTabBar*>();
        return bars.isEmpty() ? nullptr : bars.first();
    }

    ToolBox* palette(const QString& tab) const
    {
        if (tab == QLatin1String("Vontrels"))
            return window->vontrelsToolBox;
        if (tab == QLatin1String("Entities"))
            return window->entitiesToolBox;
        return window->imagesToolBox;
    }

    static ToolItem* item(ToolBox* box, const QString& typeName)
    {
        for (ToolItem* candidate : box->findChildren<ToolItem*>()) {
            if (candidate->typeName() == typeName)
                return candidate;
        }
        return nullptr;
    }

    // Brings the palette's tab to the front and clicks the entry's icon.
    ToolItem* choose(const QString& tab, const QString& typeName)
    {
        QTabBar* tabs = dockTabs();
        for (int i = 0; tabs && i < tabs->count(); ++i) {
            if (tabs->tabText(i) == tab)
                tabs->setCurrentIndex(i);
        }
        ToolItem* entry = item(palette(tab), typeName);
        if (entry)
            QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(entry->width() / 2, entry->height() / 2));
        return entry;
    }

    // Chooses the entry and clicks on the canvas; the new entity is the front-most
    // listed one (a switch's is the one behind its connector).
    Entity* place(const QString& tab, const QString& typeName, QPoint p, Qt::KeyboardModifiers modifiers = {})
    {
        choose(tab, typeName);
        const int before = canvas->entities.size();
        click(p, modifiers);
        if (canvas->entities.size() == before)
            return nullptr;
        return canvas->selection.isEmpty() ? nullptr : canvas->selection.first();
    }

    void key(QKeySequence::StandardKey standardKey, QWidget* receiver = nullptr)
    {
        const QList<QKeySequence> bindings = QKeySequence::keyBindings(standardKey);
        if (bindings.isEmpty())
            return;
        const int combination = bindings.first()[0];
        const auto key = Qt::Key(combination & ~Qt::KeyboardModifierMask);
        const auto modifiers = Qt::KeyboardModifiers(combination & Qt::KeyboardModifierMask);
        QTest::keyClick(receiver ? receiver : canvas, key, modifiers);
    }

    MainWindow* window;
    Canvas* canvas;
};
