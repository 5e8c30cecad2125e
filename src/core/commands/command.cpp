/*
 * Names a step after its single object's type, or else by the count.
 */
#include "command.h"

#include "dummyentity.h"

QString stepText(const QString& verb, int count, Entity* only)
{
    if (count == 1 && only)
        return verb + QLatin1Char(' ') + standsFor(only)->typeName();
    return QStringLiteral("%1 %2 objects").arg(verb).arg(count);
}
