// How the user makes the chart show the data: Autoscale.
#include "files/measurement_file.h"
#include "support/main_window_fixture.h"
#include "support/user_input.h"

#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace thermex;
using namespace thermex::app;
using test_support::typeIntoEdit;

namespace {

class ChartViewTest : public test_support::MainWindowTest {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    TMAIN &load(bool peltier, const std::vector<data::DATA_T> &samples)
    {
        const QString path = folder.filePath(peltier ? "peltier.txt" : "seebeck.txt");
        EXPECT_TRUE(files::writeMeasurementFile(path.toStdString(), peltier, samples).ok);
        TMAIN &w = window();
        w.show();
        dialogs.openNames.push_back(path);
        w.RedrawButtonClick();
        return w;
    }
    std::vector<double> shownRanges()
    {
        const data::Ranges &r = state().ranges;
        return {r.TIMEMIN, r.TIMEMAX, r.TEMPMIN, r.TEMPMAX, r.THERMOMIN, r.THERMOMAX};
    }
    void typeRanges(TMAIN &w, const std::vector<const char *> &typed)
    {
        // Minimum then maximum of each range; a maximum first where the minimum lies above it now.
        const std::vector<chart::FloatSpinEdit *> edits{w.Timeeditmax, w.Timeeditmin, w.Tempeditmax,
                                                        w.Tempeditmin, w.dLeditmax,   w.dLeditmin};
        for (size_t i = 0; i < edits.size(); ++i)
            typeIntoEdit(edits[i], QString::fromLatin1(typed[i]));
    }

    QTemporaryDir folder;
};

// A Seebeck run from 100 s to 200 s heating from dT 1 to 10 K, U_T = 2 dT, with one noisy sample
// just below the first: the loading rule leaves it on the edge, Autoscale takes it in.
std::vector<data::DATA_T> heatingRun()
{
    std::vector<data::DATA_T> samples;
    for (int i = 0; i <= 100; ++i) {
        data::DATA_T s;
        s.TIME = 100 + i;
        s.DT = i == 1 ? 0.98 : 1 + 0.09 * i;
        s.THERMOF = 2 * s.DT;
        samples.push_back(s);
    }
    return samples;
}

TEST_F(ChartViewTest, AutoscaleSetsEveryRangeToTheDataBothWays)
{
    TMAIN &w = load(false, heatingRun());
    QTest::mouseClick(w.xmodeButton, Qt::LeftButton); // the time view: every range on the chart
    const std::vector<double> whole{100, 100 + 1.05 * 100, 0.98, 10.5, 1.96, 20};
    const struct {
        const char *name;
        std::vector<const char *> typed; // time max, min; temperature max, min; U_T max, min
        bool byKey;
    } cases[] = {
        {"zoomed in, the button", {"160", "150", "4", "3", "1", "-1"}, false},
        {"zoomed out, the key", {"100000", "0", "50", "-50", "500", "-500"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        typeRanges(w, c.typed);
        ASSERT_NE(shownRanges(), whole);
        if (c.byKey) {
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            QTest::keyClick(&w, Qt::Key_0, Qt::ControlModifier);
        } else {
            QTest::mouseClick(w.viewControls().AutoscaleButton, Qt::LeftButton);
        }
        const std::vector<double> ranges = shownRanges();
        ASSERT_EQ(ranges.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i)
            EXPECT_NEAR(ranges[i], whole[i], 1e-12) << i;
        EXPECT_EQ(w.Tempeditmin->value(), state().ranges.TEMPMIN) << "the edits show it";
        EXPECT_EQ(w.Chart->Temp_TimeLineSeries->points().size(), 101u);
    }
}

TEST_F(ChartViewTest, AutoscaleLeavesThePeltierViewsHiddenThermovoltage)
{
    std::vector<data::DATA_T> samples = heatingRun();
    TMAIN &w = load(true, samples);
    typeRanges(w, {"160", "150", "4", "3", "150", "-150"});
    QTest::mouseClick(w.viewControls().AutoscaleButton, Qt::LeftButton);
    EXPECT_EQ(shownRanges()[2], 0.98);
    EXPECT_EQ(shownRanges()[4], -150);
    EXPECT_EQ(shownRanges()[5], 150);
}

} // namespace
