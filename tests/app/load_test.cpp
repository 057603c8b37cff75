#include "app/program_state.h"
#include "chart/scaling.h"
#include "data/data_log.h"
#include "files/measurement_file.h"
#include "fit/fit_state.h"
#include "support/main_window_fixture.h"

#include <QTemporaryDir>

#include <fstream>
#include <vector>

using namespace thermex;
using namespace thermex::app;

namespace {

data::DATA_T sample(double time, double dt, double thermof, double current = 0, double t2 = 20)
{
    data::DATA_T s;
    s.TIME = time;
    s.DT = dt;
    s.T1 = t2 + dt;
    s.T2 = t2;
    s.THERMOF = thermof;
    s.CURRENT = current;
    return s;
}

class LoadTest : public test_support::MainWindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString write(const char *name, bool peltier, const std::vector<data::DATA_T> &samples)
    {
        const QString path = folder.filePath(QLatin1String(name));
        EXPECT_TRUE(files::writeMeasurementFile(path.toStdString(), peltier, samples).ok);
        return path;
    }
    QString writeText(const char *name, const std::string &text)
    {
        const QString path = folder.filePath(QLatin1String(name));
        std::ofstream(path.toStdString(), std::ios::binary) << text;
        return path;
    }
    void reload(const QString &path)
    {
        dialogs.openNames.push_back(path);
        window().RedrawButtonClick();
    }

    QTemporaryDir folder;
};

TEST_F(LoadTest, SeebeckFileSetsRangesFromFirstAndLastSampleAndShowsTheXView)
{
    TMAIN &w = window();
    reload(write("seebeck.txt", false, {sample(1, 2, 0.5), sample(2, 6, -1), sample(100, 20, -2.0)}));

    EXPECT_FALSE(data::PELTIERM);
    EXPECT_EQ(data::DATANUM, 3);
    EXPECT_DOUBLE_EQ(chart::TIMEMIN, 0);
    EXPECT_DOUBLE_EQ(chart::TIMEMAX, 105);
    EXPECT_DOUBLE_EQ(chart::TEMPMIN, 2);
    EXPECT_DOUBLE_EQ(chart::TEMPMAX, 21);
    EXPECT_DOUBLE_EQ(w.dLeditmin->value(), -2.0);
    EXPECT_DOUBLE_EQ(w.dLeditmax->value(), 0.5);
    EXPECT_DOUBLE_EQ(chart::THERMOMIN, -2.0);
    EXPECT_DOUBLE_EQ(chart::THERMOMAX, 0.5);
    EXPECT_TRUE(w.Chart->isZeroLineShown());

    EXPECT_TRUE(chart::XMODE);
    EXPECT_TRUE(w.Chart->isAxisShown(chart::ThermoAxis));
    EXPECT_TRUE(w.Chart->isAxisShown(chart::TempBottomAxis));
    EXPECT_FALSE(w.Chart->isAxisShown(chart::TempAxis));
    EXPECT_FALSE(w.Chart->isAxisShown(chart::TimeAxis));
    EXPECT_FALSE(w.Chart->isTemperatureAxisOnLeft());
    EXPECT_TRUE(w.Chart->thermo_TempLineSeries->visible());
    EXPECT_EQ(w.Chart->thermo_TempLineSeries->points().size(), 3u);
    EXPECT_EQ(w.CurrentText->text(), "");
    EXPECT_EQ(w.T2Text->text(), "T0=");
    EXPECT_FALSE(SAVEREQUEST);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LoadTest, PeltierFileShowsThePeltierViewAndTheLastSampleInTheStatusTexts)
{
    TMAIN &w = window();
    reload(write("peltier.txt", true, {sample(1, 10, 0, 2.0, 22), sample(12.5, 3.25, 0, 1.2, 21.85)}));

    EXPECT_TRUE(data::PELTIERM);
    EXPECT_DOUBLE_EQ(chart::TIMEMAX, 1.05 * 12.5);
    EXPECT_DOUBLE_EQ(chart::TEMPMIN, 3.25 * 1.05);
    EXPECT_DOUBLE_EQ(chart::TEMPMAX, 10);
    EXPECT_DOUBLE_EQ(chart::THERMOMIN, -200) << "the thermovoltage range is kept";
    EXPECT_FALSE(chart::XMODE);
    EXPECT_FALSE(w.Chart->isAxisShown(chart::ThermoAxis));
    EXPECT_TRUE(w.Chart->isAxisShown(chart::TempAxis));
    EXPECT_TRUE(w.Chart->isTemperatureAxisOnLeft());
    EXPECT_TRUE(w.Chart->Temp_TimeLineSeries->visible());
    EXPECT_FALSE(w.Chart->thermo_TimeLineSeries->visible());

    const QLocale locale = QLocale::system();
    EXPECT_EQ(w.CurrentText->text(), "Current=" + locale.toString(1.2, 'f', 3) + " A");
    EXPECT_EQ(w.T2Text->text(), "T0=" + locale.toString(21.85, 'f', 3) + " °C");
    EXPECT_DOUBLE_EQ(data::CURDATA.CURRENT, 1.2);

    // The X button does nothing with Peltier data loaded.
    w.xmodeButtonClick();
    EXPECT_FALSE(chart::XMODE);
}

TEST_F(LoadTest, FallingTemperatureDifferenceExchangesTheLimits)
{
    window();
    reload(write("cooling.txt", false, {sample(1, 0, 1), sample(2, -10, 2)}));
    EXPECT_DOUBLE_EQ(chart::TEMPMIN, -10.5);
    EXPECT_DOUBLE_EQ(chart::TEMPMAX, 0);
}

TEST_F(LoadTest, RangesReachTheAxesThroughTheLimitsTheEditsHaveAtThatMoment)
{
    TMAIN &w = window();
    w.Timeeditmin->setValue(100);
    w.display().SETTIMEMIN(); // the maximum may not go below 100.000001 now
    reload(write("short.txt", false, {sample(1, 1, 1), sample(50, 2, 2)}));
    EXPECT_DOUBLE_EQ(chart::TIMEMIN, 0);
    EXPECT_DOUBLE_EQ(chart::TIMEMAX, 100.000001);
    EXPECT_DOUBLE_EQ(w.Timeeditmax->value(), 100.000001);
}

TEST_F(LoadTest, ReloadAsksToSaveClearsTheFitAndIsRefusedDuringARun)
{
    TMAIN &w = window();
    RUNNING = true;
    w.RedrawButtonClick();
    EXPECT_TRUE(dialogs.asked.isEmpty());
    RUNNING = false;

    SAVEREQUEST = true;
    fit::LINFITB = true;
    w.Chart->ChartConstantLine2->setVisible(true);
    dialogs.yesNoAnswers = {false};
    w.RedrawButtonClick(); // open dialog cancelled
    EXPECT_FALSE(SAVEREQUEST);
    EXPECT_FALSE(fit::LINFITB);
    EXPECT_FALSE(w.Chart->ChartConstantLine2->visible());
    EXPECT_EQ(dialogs.asked.last(), "open: " + SAVEDIRECTORY);
    EXPECT_EQ(data::DATANUM, 0);
}

TEST_F(LoadTest, UnreadableFileLeavesLogRangesAndViewAsTheyWere)
{
    TMAIN &w = window();
    reload(write("seebeck.txt", false, {sample(1, 2, 0.5), sample(2, 6, 3)}));
    const double timeMax = chart::TIMEMAX;
    dialogs.messages.clear();

    for (const QString &bad : {folder.path(), folder.filePath("missing.txt")}) {
        reload(bad);
        ASSERT_EQ(dialogs.messages.size(), 1) << bad.toStdString();
        EXPECT_TRUE(dialogs.messages.takeFirst().contains(bad));
        EXPECT_EQ(data::DATANUM, 2);
        EXPECT_FALSE(data::PELTIERM);
        EXPECT_DOUBLE_EQ(chart::TIMEMAX, timeMax);
        EXPECT_TRUE(chart::XMODE);
        EXPECT_EQ(w.Chart->thermo_TempLineSeries->points().size(), 2u);
    }
}

TEST_F(LoadTest, OverlongFileLoadsTheFirstTenThousandRecordsAndSaysSo)
{
    window();
    std::vector<data::DATA_T> samples;
    for (int i = 1; i <= 20000; ++i)
        samples.push_back(sample(i, i * 0.001, i * 0.01));
    const QString path = write("long.txt", false, samples);
    reload(path);
    EXPECT_EQ(data::DATANUM, 10000);
    EXPECT_DOUBLE_EQ(chart::TIMEMAX, 1.05 * 10000);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(path));
    EXPECT_TRUE(dialogs.messages[0].contains("10000"));
}

TEST_F(LoadTest, DecimalCommaFileGivesOneRecordOfZeros)
{
    TMAIN &w = window();
    reload(writeText("comma.txt", std::string(files::measurementHeader(false)) +
                                      "\r\n      1,000000      2,000000\r\n"));
    EXPECT_EQ(data::DATANUM, 1);
    EXPECT_EQ(data::DATA_LIST[1].TIME, 0);
    EXPECT_EQ(w.Chart->thermo_TempLineSeries->points().size(), 1u);
    EXPECT_TRUE(std::isfinite(chart::TIMESCALE));
}

TEST_F(LoadTest, SavedRunReloadsToTheSameSamples)
{
    window();
    const std::vector<data::DATA_T> run = {sample(1, 3.5, 0, 1.25, 21), sample(2, 3.25, 0, 1.2, 21.1),
                                           sample(3, 3.0, 0, 1.15, 21.2)};
    data::PELTIERM = true;
    data::DATANUM = 3;
    std::copy(run.begin(), run.end(), data::DATA_LIST + 1);
    SAVEREQUEST = true;
    dialogs.saveNames = {folder.filePath("run.txt")};
    window().SaveClick();

    data::DATANUM = 0;
    reload(folder.filePath("run.txt"));
    ASSERT_EQ(data::DATANUM, 3);
    EXPECT_TRUE(data::PELTIERM);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(data::DATA_LIST[i + 1].TIME, run[i].TIME);
        EXPECT_DOUBLE_EQ(data::DATA_LIST[i + 1].DT, run[i].DT);
        EXPECT_DOUBLE_EQ(data::DATA_LIST[i + 1].CURRENT, run[i].CURRENT);
    }
}

} // namespace
