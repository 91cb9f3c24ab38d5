#include "TestFiles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tarvik::testing {

QByteArray readFile(const QString &path, const QByteArray &whenMissing)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : whenMissing;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

} // namespace tarvik::testing
