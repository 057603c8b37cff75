#pragma once
// Points Qt's settings at a new empty folder, so that tests never read or write the user's own
// and no test sees what another one left.

#include <QSettings>
#include <QTemporaryDir>

namespace thermex::test_support {

inline void useFreshSettings()
{
    static QTemporaryDir folders;
    static int used = 0;
    const QString folder = folders.filePath(QString::number(++used));
    for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::IniFormat, scope, folder);
}

} // namespace thermex::test_support
