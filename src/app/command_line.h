#pragma once

#include "device/link.h"

#include <QStringList>

namespace thermex::app {

// thermex-live's command line: "--port NAME" searches that port only, for an apparatus (or its
// simulator) on another name; "--continue-after SECONDS" sets, from now on, how long a run waits
// for a lost apparatus; "--lang CODE" was taken before the application started. Everything else is
// left to the forwarded temperature command, a value that is no whole number of seconds too.
device::LinkSettings linkSettingsFromCommandLine(QStringList parameters);

} // namespace thermex::app
