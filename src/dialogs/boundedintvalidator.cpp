/*
 * Tightens QIntValidator: input the base class calls Intermediate is refused when its number
 * already lies outside the range.
 */
#include "boundedintvalidator.h"

BoundedIntValidator::BoundedIntValidator(int bottom, int top, QObject* parent)
    : QIntValidator(bottom, top, parent)
{
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    setLocale(plain);
}

QValidator::State BoundedIntValidator::validate(QString& input, int& pos) const
{
    const State state = QIntValidator::validate(input, pos);
    if (state != Intermediate || input.isEmpty())
        return state;
    bool isNumber = false;
    const qlonglong value = input.toLongLong(&isNumber);
    // For 0 to 10000, 99999 has no more digits than the limit, so the base class says
    // Intermediate; here it becomes Invalid.
    if (isNumber && (value > top() || (bottom() >= 0 && value < bottom())))
        return Invalid;
    return state;
}
