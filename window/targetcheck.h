#pragma once

#include "io/filecheck.h"

#include <QString>

class QWidget;

namespace TargetCheck {

// The file to write for the name a user chose: the name, or the file a link points to. A file of
// another kind is replaced only when the user says so; what must never be written is refused.
// Empty when nothing is to be written.
QString confirmed(QWidget *parent, const QString &name, FileCheck::Kind kind);

} // namespace TargetCheck
