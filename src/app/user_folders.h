#pragma once
// The folders that hold the user's measurement files and chart images until a folder is chosen.

#include "data/live_view.h"
#include "files/csv_export.h"

#include <QString>

#include <chrono>
#include <optional>

namespace thermex::app {

// The folder, with its trailing separator, that holds the default measures/ and prints/: the
// program's own folder when it runs from a folder its user may write (its build folder), else
// thermex/ in homeFolder. An installed program (its examples in ../share/thermex, or beside it on
// Windows) always uses homeFolder: root may write /usr/bin, and an administrator Program Files,
// but nothing of a user belongs there.
QString defaultFilesFolder(const QString &programFolder, const QString &homeFolder);

// The example measurement files an installed program ships, beside its own folder.
QString installedExamplesFolder(const QString &programFolder);

// Where a user keeps files of their own: the home folder, or Documents on Windows.
QString usersOwnFolder();

// Creates the measurement folder when it is missing and copies the examples into examples/ in the
// new folder, so a new user can press ReLoad at once. False when the folder is not there afterwards.
bool makeMeasureFolder(const QString &folder, const QString &examplesFolder);

// The folder the folder question offers: the one chosen last time, kept in the user's settings,
// while it is still there; else defaultFolder.
QString measureFolderToOffer(const QString &defaultFolder);
void rememberMeasureFolder(const QString &folder);

// How long a run whose apparatus was lost waits for it to be found again before it stops, kept in
// the user's settings; 60 s until set. Zero: a loss stops the run at once.
std::chrono::seconds continueRunWithin();
void rememberContinueRunWithin(std::chrono::seconds within);

// How the chart follows a run, kept in the user's settings; Grow and 60 s until set.
data::LiveView rememberedLiveView();
void rememberLiveView(const data::LiveView &view);

// The folder the image save dialog wrote to last, kept in the user's settings, while it is still
// there; else imageFolder.
QString rememberedImageFolder(const QString &imageFolder);
void rememberImageFolder(const QString &folder);

// Large text for a projector, kept in the user's settings; off until chosen.
bool rememberedLargeText();
void rememberLargeText(bool large);

// The CSV format chosen last for data, kept in the user's settings; nothing when the spreadsheet
// file (.xlsx) was chosen last, or nothing yet.
std::optional<files::TableFormat> rememberedTableFormat();
void rememberTableFormat(std::optional<files::TableFormat> format);

} // namespace thermex::app
