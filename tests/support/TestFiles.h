#pragma once
// Whole files read and written by the tests, on every system.

#include <QByteArray>
#include <QString>

namespace tarvik::testing {

// The whole file; whenMissing when it cannot be read.
QByteArray readFile(const QString &path, const QByteArray &whenMissing = QByteArray());
// Fails the current test when the file cannot be written.
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace tarvik::testing
