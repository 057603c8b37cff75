/*
 * Hands each caller its own QSettings object on one shared per-user file.
 */
#include "settings/user_settings.h"

namespace thermex::settings {

QSettings userSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("thermex"), QStringLiteral("thermex"));
}

} // namespace thermex::settings
