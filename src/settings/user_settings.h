#pragma once
// The settings file every thermex program shares: thermex.ini in the user's configuration folder.

#include <QSettings>

namespace thermex::settings {

// An INI file on every system, so tests can move it with QSettings::setPath.
QSettings userSettings();

} // namespace thermex::settings
