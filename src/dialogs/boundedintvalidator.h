#pragma once

#include <QIntValidator>

// An integer validator for fields that hold a count from 0 up to a limit. Plain
// QIntValidator lets the user type any number with as many digits as the limit
// (99999 for a limit of 10000) and group separators that the dialogs' decimal
// reading does not understand; here only plain digits forming a number within
// the range can be typed. Every prefix of such a number is itself in range, so
// nothing the user is on the way to typing is refused.
class BoundedIntValidator : public QIntValidator
{
public:
    BoundedIntValidator(int bottom, int top, QObject* parent);

    State validate(QString& input, int& pos) const override;
};
