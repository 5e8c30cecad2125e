/*
 * An entity with one value of its own, the trophy's name, changed through applyAttribute or the
 * setter.
 */
#pragma once

#include "entity.h"

class TrophyEntity : public Entity
{
public:
    TrophyEntity(const QString& typeName, QPoint position, const QString& trophyName);

    QString trophyName() const { return trophyName_; }
    void setTrophyName(const QString& name) { trophyName_ = name; }
    bool writeXml(XmlElement& element) override;
    bool appliesAttribute(const QString& name) override;
    /* Leaves the trophy as it is for names other than "name". */
    void applyAttribute(const QString& name, const QString& value) override;
    QHash<QString, QString> appliedAttributes() override;

    QString trophyName_;
};
