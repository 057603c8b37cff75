/*
 * Checks the way of a fit from raw parameters to a table row and on to CSV text. One hand-made log
 * serves both a linear and an exponential fit, whose rows are compared first as numbers, then as
 * cells of a shared sheet. Erasing comes last, because the earlier checks need both rows.
 */
#include "fit/results_table.h"

#include "files/csv_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace thermex;

namespace {

// A cooling Seebeck run: the linear fit's samples N0..N1-1 span the temperature differences from
// the last fit point's up to the first's; the exponential fit's N0+1..N1 the times between theirs.
TEST(ResultsTableTest, RowsOfBothFitsAndTheirCsv)
{
    // Index 0 stays unfilled: samples count from 1, so sample 3 has TIME 31.5 and DT -6.
    std::vector<data::DATA_T> log(7);
    for (int i = 1; i <= 6; ++i) {
        log[i].TIME = 10.5 * i;
        log[i].DT = -2.0 * i;
    }
    fit::FitResult seebeck;
    seebeck.status = fit::FitStatus::Ok;
    seebeck.parameters = {0.04125, -0.5, 0};
    seebeck.errors = {2.5e-5, 0.125, 0};
    seebeck.r2 = 0.9995;
    fit::FitResult relaxation = seebeck;
    relaxation.parameters = {12, 0.0025, 3.5};
    relaxation.errors = {0.5, 2.5e-6, 0.25};
    // Fitted from before the current was switched off: marked, with the reason.
    relaxation.verdict.trust = fit::Trust::CurrentChange;
    // Agrees with the log: the interval starts at 31.5 s, 10.5 s before 42 s.
    relaxation.verdict.stretchFrom = 42, relaxation.verdict.startsBefore = 10.5, relaxation.verdict.switchedOff = true;

    fit::ResultsTable table;
    table.append(fit::RESULTROW(fit::FitKind::Linear, seebeck, log.data(), {2, 5}, "group 1, \"Anna\".txt",
                                "2024-05-07 09:03:12"));
    table.append(fit::RESULTROW(fit::FitKind::Exponential, relaxation, log.data(), {5, 2}, fit::UNSAVEDRUN,
                                "2024-05-07 09:04:00"));
    const fit::ResultRow &linear = table.rows()[0];
    EXPECT_EQ(linear.from, -8);
    EXPECT_EQ(linear.to, -4);
    EXPECT_DOUBLE_EQ(linear.result.value, 41.25) << "S in µV/K";
    EXPECT_DOUBLE_EQ(linear.result.error, 0.025);
    const fit::ResultRow &exponential = table.rows()[1];
    EXPECT_EQ(exponential.from, 31.5) << "markers in either order";
    EXPECT_EQ(exponential.to, 52.5);
    EXPECT_DOUBLE_EQ(exponential.result.value, 400) << "tau = 1/beta";
    // The error of 1/beta is beta's error over beta squared: 2.5e-6 / 6.25e-6 = 0.4.
    EXPECT_DOUBLE_EQ(exponential.result.error, 0.4);

    const files::Sheet sheet = table.sheet();
    EXPECT_EQ(sheet.name, "Fit results");
    // The literals break after \xB0 because the hex escape would otherwise take the following C as
    // another digit. The file name is quoted for its comma and its quotes, which are doubled.
    EXPECT_EQ(files::formatCsv(sheet.rows, {',', '.'}, "\n"),
              "file,fit,dT from [\xC2\xB0" "C],dT to [\xC2\xB0" "C],t from [s],t to [s],S [\xC2\xB5V/K],"
              "S_err [\xC2\xB5V/K],b [mV],b_err [mV],tau [s],tau_err [s],T_inf [\xC2\xB0" "C],T_inf_err [\xC2\xB0" "C],"
              "r\xC2\xB2,fitted at,trust,trust note\n"
              "\"group 1, \"\"Anna\"\".txt\",linear,-8,-4,,,41.25,0.0250,-0.5,0.1250,,,,,0.9995,2024-05-07 09:03:12,ok,\n"
              "unsaved run,exponential,,,31.5,52.5,,,,,400,0.4,3.5,0.25,0.9995,2024-05-07 09:04:00,current-change,"
              "Not to be trusted: the interval starts 10.5 s before the current was switched off at 42 s. Move the left "
              "marker to 42 s.\n")
        << "each quantity in a column of its own; three decimals get a fourth";
    ASSERT_EQ(sheet.rows[1].size(), sheet.rows[0].size());
    EXPECT_EQ(sheet.rows[1][6].kind, files::Cell::Kind::Number);
    EXPECT_EQ(sheet.rows[1][6].number, 41.25);

    table.append(table.rows()[0]);
    // Index 2, the copy just appended, is named twice and 7 lies past the end; with 0 gone too,
    // only the exponential row remains.
    table.erase({2, 0, 2, 7});
    ASSERT_EQ(table.rows().size(), 1u);
    EXPECT_EQ(table.rows()[0].source, fit::UNSAVEDRUN);
}

} // namespace
