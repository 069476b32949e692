#pragma once

// How every field of the editor state and its parts is written: the value is
// stored without comparing it with the old one, then the field's own change
// signal goes out. An equal value is announced all the same, and the signals
// of an operation follow the order of its assignments.

#include <QObject>

#include <utility>

template <class Owner, class Field, class Value>
void assignField(Owner& owner, Field& field, Value&& value, void (Owner::*changed)())
{
    field = std::forward<Value>(value);
    Q_EMIT(owner.*changed)();
}
