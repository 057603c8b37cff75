// The run journal in the window: started by a run's first sample, removed once the run is saved or
// discarded, offered back at start-up when a crash left it behind.
#include "app/disk_names.h"
#include "app/program_state.h"
#include "app/windows.h"
#include "data/data_log.h"
#include "device/protocol.h"

#include <QFileInfo>
#include <QLocale>
#include <QLockFile>

namespace thermex::app {

QString TMAIN::JOURNALFILENAME() const
{
    return mState.SAVEDIRECTORY + QString::fromUtf8(files::kJournalName.data(), files::kJournalName.size());
}

bool TMAIN::HOLDJOURNAL()
{
    if (mJournalLock && mJournalLock->isLocked())
        return true;
    mJournalLock = std::make_unique<QLockFile>(JOURNALFILENAME() + QStringLiteral(".lock"));
    // Never stale while its program runs, however long the run; a crashed program's lock is taken over.
    mJournalLock->setStaleLockTime(0);
    // A folder where no lock can be made holds no journal either: writing it then says why.
    return mJournalLock->tryLock() || mJournalLock->error() != QLockFile::LockFailedError;
}

void TMAIN::RELEASEJOURNAL()
{
    mJournalLock.reset();
}

QString TMAIN::JOURNALHOLDER() const
{
    qint64 pid = 0;
    QString host, program;
    if (!mJournalLock || !mJournalLock->getLockInfo(&pid, &host, &program))
        return tr("another window");
    return tr("%1 (process %2)").arg(program).arg(pid);
}

void TMAIN::JOURNALRUNSTARTED()
{
    // A journal still on disk here holds a run the user neither saved nor discarded (the save
    // dialog was cancelled): the first sample sets it aside.
    mJournal.forget();
    mJournalPending = true;
    mLogOverflowed = false;
}

void TMAIN::JOURNALSAMPLE(const data::DATA_T &sample, bool overwroteNewest)
{
    if (mJournalPending) {
        mJournalPending = false;
        STARTJOURNAL(sample);
    } else if (mJournal.writing() && !mJournal.append(sample)) {
        TELLJOURNALFAILED();
    }
    if (overwroteNewest && !mLogOverflowed) {
        mLogOverflowed = true;
        const int kept = data::DATASIZE - 2;
        if (mJournal.writing())
            mDialogs.showNotice(this, tr("The log is full. The window keeps the first %1 samples and the newest one; the "
                                         "run journal %2 keeps every sample, and Save writes them all.")
                                          .arg(kept)
                                          .arg(shownName(mJournal.file())));
        else
            mDialogs.showNotice(this, tr("The log is full. The window keeps the first %1 samples and the newest one; the "
                                         "samples in between are not kept, as the run journal cannot be written.")
                                          .arg(kept));
    }
}

void TMAIN::STARTJOURNAL(const data::DATA_T &firstSample)
{
    const std::filesystem::path file = onDisk(JOURNALFILENAME());
    if (!HOLDJOURNAL()) {
        mDialogs.showNotice(this, tr("A run is being recorded in this measurement folder by %1, which holds the run journal "
                                     "%2, so this run has no journal. Its samples stay in the window; save them when it "
                                     "ends.")
                                      .arg(JOURNALHOLDER(), shownName(file)));
        RELEASEJOURNAL();
        return;
    }
    std::error_code status;
    if (std::filesystem::exists(file, status)) {
        std::string error;
        if (!files::setJournalAside(file, error)) {
            mDialogs.showNotice(this, tr("The run journal %1 holds an earlier unsaved run and cannot be renamed (%2), so "
                                         "this run has no journal. Its samples stay in the window; save them when it ends.")
                                          .arg(shownName(file), QString::fromStdString(error)));
            return;
        }
    }
    if (!mJournal.start(file, mState.log.PELTIERM, firstSample))
        TELLJOURNALFAILED();
}

void TMAIN::TELLJOURNALFAILED()
{
    mDialogs.showNotice(this, tr("The run journal %1 cannot be written: %2. The run goes on and its samples stay in the "
                                 "window; save them when it ends.")
                                  .arg(shownName(mJournal.file()), QString::fromStdString(mJournal.error())));
}

void TMAIN::JOURNALSAVED(const std::filesystem::path &savedFile)
{
    std::error_code status;
    // Saved under the journal's own name: the file is the user's now.
    if (!mJournal.file().empty() && std::filesystem::equivalent(savedFile, mJournal.file(), status))
        mJournal.forget();
    else
        mJournal.remove();
    RELEASEJOURNAL();
}

void TMAIN::JOURNALDISCARDED()
{
    mJournal.remove();
    RELEASEJOURNAL();
}

std::optional<std::string> TMAIN::JOURNALWHOLERUN() const
{
    if (!mLogOverflowed || mJournal.file().empty() || mJournal.failed())
        return std::nullopt;
    return files::readCompleteJournal(mJournal.file());
}

void TMAIN::RECOVERJOURNAL()
{
    if (mState.acquisition.RUNNING)
        return;
    const QString fileName = JOURNALFILENAME();
    const std::filesystem::path file = onDisk(fileName);
    std::string error;
    const std::optional<files::JournalSummary> summary = files::summariseJournal(file, error);
    if (!summary) {
        if (!error.empty())
            mDialogs.showMessage(this, tr("An unsaved run was found in %1, but it %2.")
                                           .arg(shownName(file), QString::fromStdString(error)));
        return;
    }
    // A run in progress in another window: its journal is not ours to offer, rename or delete.
    if (!HOLDJOURNAL()) {
        mDialogs.showNotice(this, tr("A run is being recorded in this measurement folder by %1. Its run journal %2 is "
                                     "left to it.")
                                      .arg(JOURNALHOLDER(), shownName(file)));
        RELEASEJOURNAL();
        return;
    }
    // Nothing to load (the process ended while creating it); kept all the same.
    if (summary->records == 0) {
        files::setJournalAside(file, error);
        RELEASEJOURNAL();
        return;
    }
    const QLocale locale;
    const QString question =
        (summary->peltier ? tr("A Peltier run was not saved: %n samples, the last one at %1 s, written %2.\n\n"
                               "Load it? No keeps it in the measurement folder under a name with its date and time.",
                               nullptr, int(summary->records))
                          : tr("A Seebeck run was not saved: %n samples, the last one at %1 s, written %2.\n\n"
                               "Load it? No keeps it in the measurement folder under a name with its date and time.",
                               nullptr, int(summary->records)))
            .arg(device::fixedText(summary->lastTime, 2, locale),
                 locale.toString(QFileInfo(fileName).lastModified(), QLocale::ShortFormat));
    if (!mDialogs.askYesNo(this, tr("Unsaved run"), question)) {
        if (!files::setJournalAside(file, error))
            mDialogs.showMessage(this, tr("The unsaved run %1 cannot be renamed: %2.")
                                           .arg(shownName(file), QString::fromStdString(error)));
        RELEASEJOURNAL();
        return;
    }
    if (!files::dropIncompleteRecord(file, error)) {
        mDialogs.showMessage(this, tr("The unsaved run %1 cannot be loaded: %2.")
                                       .arg(shownName(file), QString::fromStdString(error)));
        RELEASEJOURNAL();
        return;
    }
    LOADDRAW(fileName);
    // Loaded as a file is, but unsaved: Save writes it where the user wants, and no file is named.
    if (mState.log.DATANUM > 0) {
        showLogFile({});
        mState.SAVEREQUEST = true;
        mJournal.adopt(file, summary->records);
        mLogOverflowed = summary->records > mState.log.DATANUM;
    } else {
        RELEASEJOURNAL();
    }
}

} // namespace thermex::app
