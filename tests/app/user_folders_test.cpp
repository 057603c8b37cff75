// Where an installed program keeps its user's files, and what its first start finds there.
#include "app/command_line.h"
#include "app/program_state.h"
#include "app/user_folders.h"
#include "data/data_log.h"
#include "support/build_paths.h"
#include "support/fresh_settings.h"
#include "support/main_window_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace thermex;
using namespace thermex::app;

namespace {

const QStringList kExamples = {QStringLiteral("peltier.txt"), QStringLiteral("seebeck.txt")};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QString example(const QString &name)
{
    return QString::fromUtf8(test_support::kExamplesDir) + '/' + name;
}

// A temporary folder tree: a program folder laid out as the package installs it, and a home.
class FolderTree {
public:
    FolderTree()
    {
        EXPECT_TRUE(mRoot.isValid());
        EXPECT_TRUE(QDir(mRoot.path()).mkpath(QStringLiteral("home")));
    }
    // A read-only folder would keep the temporary tree from being removed.
    ~FolderTree()
    {
        for (const QString &folder : mReadOnly)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString &relative) const { return mRoot.filePath(relative); }
    QString home() const { return path(QStringLiteral("home")); }

    // usr/bin/thermex, read-only for its users, with the examples in usr/share/thermex/examples.
    QString installProgram()
    {
        EXPECT_TRUE(QDir(mRoot.path()).mkpath(QStringLiteral("usr/share/thermex/examples")));
        for (const QString &name : kExamples)
            EXPECT_TRUE(QFile::copy(example(name), path("usr/share/thermex/examples/" + name)));
        return makeProgram(QStringLiteral("usr/bin"), /*writable=*/false);
    }

    // folder/thermex, with no examples beside it.
    QString makeProgram(const QString &folder, bool writable)
    {
        EXPECT_TRUE(QDir(mRoot.path()).mkpath(folder));
        const QString program = path(folder + "/thermex");
        QFile file(program);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        if (!writable) {
            mReadOnly << path(folder);
            EXPECT_TRUE(QFile::setPermissions(path(folder), QFile::ReadOwner | QFile::ExeOwner));
        }
        return program;
    }

private:
    QTemporaryDir mRoot;
    QStringList mReadOnly;
};

TEST(DefaultFilesFolderTest, BesideAWritableProgramElseInTheHomeFolder)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        const char *name;
        QString programFolder;
        bool inHome;
    };
    FolderTree tree;
    const Case cases[] = {
        {"build folder", QFileInfo(tree.makeProgram("build", true)).path() + BBS, false},
        {"installed, even for root", QFileInfo(tree.installProgram()).path() + BBS, true},
        {"folder its user may not write", QFileInfo(tree.makeProgram("opt", false)).path() + BBS, !root},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(defaultFilesFolder(c.programFolder, tree.home()),
                  c.inHome ? tree.home() + "/thermex/" : c.programFolder);
    }
}

TEST(MakeMeasureFolderTest, ANewFolderGetsTheExamplesAnOldOneIsLeftAlone)
{
    FolderTree tree;
    tree.installProgram();
    const QString examples = tree.path("usr/share/thermex/examples");
    const QString measures = tree.home() + "/thermex/measures";
    ASSERT_TRUE(makeMeasureFolder(measures, examples));
    // In a folder of their own: the class's runs alone are the folder's *.txt.
    EXPECT_TRUE(QDir(measures).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QDir(measures + "/examples").entryList(QDir::Files, QDir::Name), kExamples);
    for (const QString &name : kExamples)
        EXPECT_EQ(contents(measures + "/examples/" + name), contents(example(name))) << name.toStdString();

    // The user's own changes survive the next start.
    ASSERT_TRUE(QFile::remove(measures + "/examples/seebeck.txt"));
    QFile changed(measures + "/examples/peltier.txt");
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("mine");
    changed.close();
    ASSERT_TRUE(makeMeasureFolder(measures, examples));
    EXPECT_EQ(QDir(measures + "/examples").entryList(QDir::Files), QStringList{"peltier.txt"});
    EXPECT_EQ(contents(measures + "/examples/peltier.txt"), "mine");

    // No examples to copy, or no folder to be had.
    EXPECT_TRUE(makeMeasureFolder(tree.path("elsewhere/measures"), tree.path("no-examples")));
    EXPECT_TRUE(QDir(tree.path("elsewhere/measures")).isEmpty());
    EXPECT_FALSE(makeMeasureFolder(tree.path("usr/share/thermex/examples/peltier.txt/measures"), examples));
}

class InstalledProgramTest : public test_support::MainWindowTest {
protected:
    void SetUp() override
    {
        mHome = qgetenv("HOME");
        qputenv("HOME", tree.home().toLocal8Bit());
        programFile = tree.installProgram();
    }
    void TearDown() override { qputenv("HOME", mHome); }

    FolderTree tree;

private:
    QByteArray mHome;
};

// The first start of an installed program offers ~/thermex/measures, with the examples in its
// examples/ to load at once; images go to ~/thermex/prints, made with the first one.
TEST_F(InstalledProgramTest, FirstStartOffersTheHomeFolderWithTheExamples)
{
    TMAIN &w = window();
    w.show();
    w.Timer1Timer(); // the start-up tick; the folder question is cancelled
    const QString measures = tree.home() + "/thermex/measures/";
    ASSERT_EQ(dialogs.asked, QStringList{"folder: Select Measure Directory | " + measures});
    EXPECT_EQ(QDir(measures + "examples").entryList(QDir::Files, QDir::Name), kExamples);
    EXPECT_EQ(state().SAVEDIRECTORY, measures);
    EXPECT_EQ(state().IMAGEDIRECTORY, tree.home() + "/thermex/prints/");
    EXPECT_FALSE(QDir(state().IMAGEDIRECTORY).exists()) << "made when the first image needs it";

    dialogs.openNames.push_back(measures + "examples/seebeck.txt");
    QTest::mouseClick(w.RedrawButton, Qt::LeftButton);
    EXPECT_EQ(dialogs.asked.last(), "open: " + measures);
    EXPECT_FALSE(state().log.PELTIERM);
    EXPECT_GT(state().log.DATANUM, 0);

    QTest::mouseClick(w.Image, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    const QStringList images = QDir(state().IMAGEDIRECTORY).entryList(QDir::Files);
    ASSERT_EQ(images.size(), 1);
    EXPECT_TRUE(images[0].endsWith("_image.jpg")) << images[0].toStdString();
}

// thermex-live's options: a wait given as a whole number of seconds is remembered and taken off
// the parameters; anything else stays for the forwarded temperature command.
TEST(CommandLineTest, ContinueAfterIsRememberedAndThePortTakenTheRestForwarded)
{
    const struct {
        QStringList arguments;
        long long remembered; // the wait a run has afterwards
        QStringList ports;
        QStringList forwarded;
    } cases[] = {
        {{"--continue-after", "30", "SETTEMP", "5"}, 30, {}, {"SETTEMP", "5"}},
        {{"--port", "/tmp/sim", "--continue-after", "0"}, 0, {"/tmp/sim"}, {}},
        {{"SETTEMP", "5", "--continue-after", "120", "--port", "/tmp/sim"}, 120, {"/tmp/sim"}, {"SETTEMP", "5"}},
        {{"--continue-after", "-5"}, 60, {}, {"--continue-after", "-5"}},
        {{"--continue-after", "2.5"}, 60, {}, {"--continue-after", "2.5"}},
        {{"--continue-after"}, 60, {}, {"--continue-after"}},
        {{"--lang", "de", "SETTEMP", "5"}, 60, {}, {"SETTEMP", "5"}}, // chosen before, no command's
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        test_support::useFreshSettings();
        const device::LinkSettings settings = linkSettingsFromCommandLine(c.arguments);
        EXPECT_EQ(continueRunWithin().count(), c.remembered);
        EXPECT_EQ(settings.portNames, c.ports.isEmpty() ? device::LinkSettings{}.portNames : c.ports);
        EXPECT_EQ(settings.parameters, c.forwarded);
    }
}

} // namespace
