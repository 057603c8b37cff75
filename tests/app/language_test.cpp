// The language the programs speak: which one is chosen, and the window in German as --lang de or a
// German desktop makes it speak.
#include "app/comparison.h"
#include "app/data_export.h"
#include "app/view_controls.h"
#include "chart/chart_overlay.h"
#include "device/acquisition.h"
#include "fit/curve_fits.h"
#include "lang/language.h"
#include "lang/words.h"
#include "support/fresh_settings.h"
#include "support/main_window_fixture.h"
#include "support/user_input.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <fstream>
#include <tuple>
#include <vector>

using namespace thermex;
using namespace thermex::app;

namespace {

TEST(LanguageChoice, TheDesktopsFirstLanguageTheProgramsSpeakElseEnglish)
{
    EXPECT_EQ(lang::spokenLanguages(), (QStringList{"en", "de"})) << "English and the translations built in";
    // The first desktop language that is spoken wins, whatever its region: with fr-FR, de-CH
    // French is passed over and de-CH counts as de. English is a choice like the others, so en-US
    // before de-DE gives en; it is also the answer when nothing matches or the list is empty.
    const struct {
        QStringList desktop;
        const char *spoken;
    } cases[] = {
        {{"de-DE", "de", "en-US"}, "de"}, {{"en-US", "de-DE"}, "en"}, {{"de-AT"}, "de"},
        {{"fr-FR", "de-CH"}, "de"},        {{"fr-FR", "it-IT"}, "en"}, {{"C"}, "en"},
        {{}, "en"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desktop.join(' ').toStdString());
        EXPECT_EQ(lang::desktopLanguage(c.desktop), c.spoken);
    }
}

TEST(LanguageChoice, LangTakesEnOrDeOutOfTheArgumentsAndTheRememberedChoiceOutranksTheDesktop)
{
    // Two answers are kept apart: given tells whether --lang was there, language whether its value
    // can be spoken. "fr" or a missing value gives true without a language, so a caller can refuse
    // it; no --lang at all gives false. In each case the option leaves the arguments and the
    // others keep their order.
    const struct {
        QStringList arguments;
        bool given;
        std::optional<QString> language;
        QStringList left;
    } cases[] = {
        {{"--port", "/tmp/sim", "--lang", "de", "SETTEMP", "25"}, true, "de", {"--port", "/tmp/sim", "SETTEMP", "25"}},
        {{"--lang", "en_GB"}, true, "en", {}},
        {{"--lang", "fr"}, true, std::nullopt, {}},
        {{"SETTEMP", "25", "--lang"}, true, std::nullopt, {"SETTEMP", "25"}},
        {{"SETTEMP", "25"}, false, std::nullopt, {"SETTEMP", "25"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // A copy, as takeLanguageOption() takes the option out of the list it is handed.
        QStringList arguments = c.arguments;
        const lang::LanguageOption option = lang::takeLanguageOption(arguments);
        EXPECT_EQ(option.given, c.given);
        EXPECT_EQ(option.language, c.language);
        EXPECT_EQ(arguments, c.left);
    }

    // Without a remembered choice the desktop's language must come through, so the settings have
    // to be empty first.
    test_support::useFreshSettings();
    EXPECT_EQ(lang::chosenLanguage(), lang::desktopLanguage());
    // Both languages are tried, so at least one of them differs from the desktop's, whichever that
    // is on the machine running the test.
    for (const char *remembered : {"de", "en"}) {
        lang::rememberLanguage(QString::fromLatin1(remembered));
        EXPECT_EQ(lang::chosenLanguage(), remembered);
    }
}

TEST(LanguageChoice, TheLibrariesWithoutQtSpeakTheLanguageWhileItsTranslationsLive)
{
    // The file name itself contains %2, a place mark. It has to come out as it went in, so an
    // argument that has been filled in must not be searched for marks again.
    const auto message = [] {
        return lang::withArguments(lang::translate("Files", "\"%1\" holds no measurement records."), {"%2.txt"});
    };
    EXPECT_EQ(message(), "\"%2.txt\" holds no measurement records.");
    {
        // Making the object is enough for these libraries; installIn() is not called here. At the
        // end of the block it is destroyed, and the same message is English again.
        const lang::Translations german(QStringLiteral("de"));
        EXPECT_EQ(message(), "„%2.txt“ enthält keine Messwerte.");
        // A default FitResult, with no fit made, gives the message about too few samples.
        EXPECT_EQ(fit::FITMESSAGE(fit::FitResult{}),
                  "Zu wenige Messwerte zwischen den Markern für eine Anpassung: ein breiteres Intervall wählen.");
    }
    EXPECT_EQ(message(), "\"%2.txt\" holds no measurement records.");
    const lang::Translations english(QStringLiteral("en"));
    EXPECT_EQ(message(), "\"%2.txt\" holds no measurement records.");
}

// The window of a program started in a language: its translations installed before it is made.
class LanguageTest : public test_support::MainWindowTest {
protected:
    // Ends the window first, then its translations, then sets up the next language. The next
    // window() call makes a window that speaks it; one made earlier would not have been built with
    // these translations.
    void speak(const QString &language)
    {
        closeWindow();
        mTranslations.reset(); // one language at a time
        // The reset before is needed: an assignment alone would make the new translations while
        // the old ones still live, and destroy the old ones after.
        mTranslations = std::make_unique<lang::Translations>(language);
        mTranslations->installIn(*QCoreApplication::instance());
    }
    void TearDown() override
    {
        // The same order as in speak(): the window goes before the translations it was made with.
        closeWindow();
        mTranslations.reset();
    }

private:
    // Held by the fixture, because the translations must outlive speak() for as long as the window
    // is used.
    std::unique_ptr<lang::Translations> mTranslations;
};

TEST_F(LanguageTest, CaptionsTooltipsAxesAndStatusTextsSpeakGerman)
{
    speak(QStringLiteral("de"));
    TMAIN &w = window();
    w.show();
    EXPECT_EQ(w.windowTitle(), "Peltier- und Seebeck-Effekt");
    // Captions as a user sees them: shownCaption() takes out the & of the Alt letter, so this
    // table does not pin the letters down.
    const struct {
        QWidget *control;
        const char *caption;
    } captions[] = {
        {w.Save, "Speichern"},          {w.Image, "Bild"},
        {w.Print, "Drucken"},           {w.Quit, "Beenden"},
        {w.Time, "Zeit"},               {w.Temperature, "Temperatur"},
        {w.ThermoButton, "U_T"},        {w.SBmode, "Seebeck aus"},
        {w.PEmode, "Peltier aus"},      {w.currentButton1, "Strom setzen"},
        {w.RedrawButton, "Laden"},      {w.FitlinButton, "Geradenfit"},
        {w.FitexpButton, "Exp.-Fit"},   {w.xmodeButton, "X"},
        {w.CurrentText, "Strom="},      {w.T2Text, "T0="},
        {w.T1Text, "T="},               {w.currentButton, "Strom"},
        {w.manual, "Manuell"},          {w.PE_SBmode, "Peltier"},
        {w.Text2, "Messung"},           {w.ResultsButton, "Ergebnisse"},
        {w.ResidualsButton, "Residuen"},
    };
    for (const auto &c : captions) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        // The table mixes buttons, labels and boxes, which share no text() in a common class. The
        // "text" property reads them all through QWidget.
        EXPECT_EQ(test_support::shownCaption(c.control->property("text").toString()), QString::fromUtf8(c.caption));
    }
    // The names of the keys are translated along with the sentence: Strg and Umschalt stand for
    // Ctrl and Shift.
    const struct {
        QWidget *control;
        const char *tip;
    } tips[] = {
        {w.RedrawButton, "Messwertdatei öffnen (Strg+O)"},
        {w.Save, "Messung speichern (Strg+S)"},
        {w.Image, "Diagramm als JPEG-Bild im Bildordner speichern; Rechtsklick oder Strg+Umschalt+E: als PNG, SVG, PDF "
                  "oder JPEG an einem wählbaren Ort (Strg+E)"},
        {w.Print, "Diagramm drucken (Strg+P)"},
        {w.Quit, "Beenden (Strg+Q)"},
        {w.ResultsButton, "Tabelle der Fit-Ergebnisse zeigen (Strg+T)"},
        {w.viewControls().AutoscaleButton, "Alle Bereiche an die angezeigten Daten anpassen (Strg+0)"},
        {w.Time, "Linksklick: Zeitbereich halbieren; Rechtsklick: verdoppeln. Rücktaste macht rückgängig"},
    };
    for (const auto &t : tips)
        EXPECT_EQ(t.control->toolTip(), QString::fromUtf8(t.tip));
    EXPECT_EQ(w.Chart->axis(chart::TimeAxis)->label(), "Zeit [s]");
    EXPECT_EQ(w.Chart->axis(chart::TempAxis)->label(), "Temperatur [°C]");
    EXPECT_EQ(w.Chart->axis(chart::ThermoAxis)->label(), " U_T [mV]");
    EXPECT_EQ(w.Results->windowTitle(), "Fit-Ergebnisse");
    EXPECT_EQ(test_support::shownCaption(w.Results->DeleteButton->text()), "Löschen");
    EXPECT_EQ(test_support::shownCaption(w.Results->SaveTableButton->text()), "Tabelle speichern");
    EXPECT_EQ(w.Results->rowsView->horizontalHeaderItem(6)->text(), "Gefittet am");
    EXPECT_EQ(test_support::shownCaption(w.viewControls().AutoscaleButton->text()), "Autoskala");
    EXPECT_EQ(w.viewControls().LiveScaleBox->itemText(2), "Nur 30 s");
    // Only the beginning is compared, as the rest of the caption after the comma is not a matter
    // of language here.
    EXPECT_TRUE(w.CAPTION().startsWith("nicht gespeicherte Messung, ")) << w.CAPTION().toStdString();

    data::DATA_T sample;
    sample.TIME = 12.5;
    sample.CURRENT = 1.25;
    // The words come from the installed translations, the digits from the locale handed in. It is
    // given outright so that the decimal comma does not depend on the machine: 12.5 becomes
    // "12,50" and 1.25 becomes "1,250".
    const device::StatusTexts status = device::statusTexts(sample, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(status.time, "Zeit=12,50 s");
    EXPECT_EQ(status.current, "Strom=1,250 A");
}

// What the user reads in a real box: its title, its text and its buttons.
struct BoxSeen {
    QString title, text;
    QStringList buttons;
};

// Copies the texts while the box is open; once it has been answered the pointer must not be used.
// The button texts keep their &, so the Alt letters can be checked too.
BoxSeen seen(QMessageBox *box)
{
    BoxSeen s{box->windowTitle(), box->text(), {}};
    for (QAbstractButton *button : box->buttons())
        s.buttons << button->text();
    return s;
}

TEST_F(LanguageTest, AMessageAndTheSaveQuestionAreRealGermanBoxes)
{
    speak(QStringLiteral("de"));
    QTemporaryDir folder;
    const QString empty = folder.filePath("leer.txt");
    // A heading line and no records, which is what brings up the message.
    std::ofstream(empty.toStdString()) << "# Time [s]\r\n";
    TMAIN &w = window();
    w.show();

    dialogs.realMessages = true;
    dialogs.openNames = {empty};
    BoxSeen message;
    // Has to be waiting before the click, since the click returns only after the box is closed.
    // The box is read first and then answered, because the key closes it.
    test_support::onNextModal<QMessageBox>([&message](QMessageBox *box) {
        message = seen(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(w.RedrawButton, Qt::LeftButton);
    EXPECT_EQ(message.text, "„" + empty + "“ enthält keine Messwerte.");
    EXPECT_EQ(message.buttons, QStringList{"OK"});

    // An unsaved run: Quit asks, and Escape answers Cancel, which quits nothing.
    state().log.DATANUM = 1;
    // One record and the request to save are set by hand; together they make Quit ask instead of
    // closing.
    state().SAVEREQUEST = true;
    dialogs.realQuestions = true;
    BoxSeen question;
    test_support::onNextModal<QMessageBox>([&question](QMessageBox *box) {
        question = seen(box);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QTest::mouseClick(w.Quit, Qt::LeftButton);
    EXPECT_EQ(question.title, "Speichern");
    EXPECT_EQ(question.text, "Messung ist nicht gespeichert! Speichern?");
    // The order of a box's buttons follows the platform's style, so they are sorted before the
    // comparison. The & sorts before letters, which puts "&Ja" and "&Nein" ahead of "Abbrechen".
    question.buttons.sort();
    EXPECT_EQ(question.buttons, (QStringList{"&Ja", "&Nein", "Abbrechen"}));
    // Cancel must leave things as they were: no exit code has been set, and the run still waits to
    // be saved.
    EXPECT_FALSE(exitCode.has_value());
    EXPECT_TRUE(state().SAVEREQUEST);
}

// Whatever a control can show, in each language, at the design size and shrunk onto a 1024 x 768
// projector: no text is cut.
// The residual plot's title runs up its side, a quarter of the chart high: whole in German with
// Large text too ("esiduum [°C" was shown).
TEST_F(LanguageTest, TheResidualTitleIsWholeInGermanWithLargeText)
{
    speak(QStringLiteral("de"));
    TMAIN &w = window();
    // The smaller window leaves the residual plot less height, the harder case for a title that
    // runs up its side.
    w.fitToScreen(QRect(0, 0, 1024, 768));
    w.show();
    for (bool large : {false, true}) {
        SCOPED_TRACE(large ? "Large text" : "plain");
        w.Chart->showLarge(large);
        // The residuals belong to a fit, so one is marked as made; no samples are needed for the
        // title.
        state().fit.EXPFITB = true;
        w.Chart->setResidualsShown(true);
        w.Chart->replot();
        w.Chart->replot(); // with the residual plot laid out
        QCPAxis *values = w.Chart->residualRect->axis(QCPAxis::atLeft);
        ASSERT_TRUE(values);
        EXPECT_TRUE(values->label().startsWith(QStringLiteral("Residuum"))) << values->label().toStdString();
        // The title may be broken into lines, and each is measured alone. It is turned by 90
        // degrees, so the length of a line is held against the height of the plot, not its width.
        for (const QString &line : values->label().split(QLatin1Char('\n')))
            EXPECT_LE(QFontMetrics(values->labelFont()).horizontalAdvance(line), w.Chart->residualRect->rect().height())
                << line.toStdString();
    }
}

TEST_F(LanguageTest, EveryTextFitsItsControlAtTheDesignSizeAndOnA1024x768Screen)
{
    // A minus sign, three digits before the point and decimals make the texts long. A format that
    // grows, or a larger value the program can show, has to be tried here as well.
    data::DATA_T widest; // the longest numbers the status texts show
    widest.TIME = 99999.99;
    widest.CURRENT = 6.8;
    widest.T1 = -100.125;
    widest.T2 = -100.125;
    widest.DT = -100.125;
    widest.THERMOF = -500.125;
    for (const QString &language : lang::spokenLanguages()) {
        for (const bool projector : {false, true}) {
            SCOPED_TRACE(language.toStdString() + (projector ? " on 1024 x 768" : " at the design size"));
            // Also closes the window of the pass before, so the projector's shrinking never
            // carries over to the next one.
            speak(language);
            TMAIN &w = window();
            if (projector)
                w.fitToScreen(QRect(0, 0, 1024, 768));
            w.show();
            const device::StatusTexts status = device::statusTexts(widest);
            // The texts are looked up after speak(), so they are in the language of this pass. A
            // control whose caption changes lists every state, since only one of them is on show;
            // a new caption has to be added to its row.
            const struct {
                QWidget *control;
                QStringList texts;
            } controls[] = {
                {w.Save, {TMAIN::tr("&Save")}},
                {w.Image, {TMAIN::tr("Ima&ge")}},
                {w.Print, {TMAIN::tr("&Print")}},
                {w.Quit, {TMAIN::tr("&Quit")}},
                {w.Time, {TMAIN::tr("&Time")}},
                {w.Temperature, {TMAIN::tr("Te&mperature")}},
                {w.ThermoButton, {TMAIN::tr("&U_T")}},
                {w.xmodeButton, {TMAIN::tr("&X")}},
                {w.RedrawButton, {TMAIN::tr("R&eLoad")}},
                {w.SBmode, {TMAIN::tr("See&beck off"), TMAIN::tr("See&beck on"), TMAIN::tr("See&back off")}},
                {w.PEmode, {TMAIN::tr("Pe&ltier off"), TMAIN::tr("Pe&ltier on")}},
                {w.currentButton1, {TMAIN::tr("&Current set")}},
                {w.FitlinButton, {TMAIN::tr("Fit li&near"), TMAIN::tr("Select i&nterval")}},
                {w.FitexpButton, {TMAIN::tr("F&it exp."), TMAIN::tr("Select &interval")}},
                {w.currentButton, {TMAIN::tr("Current")}},
                {w.manual, {TMAIN::tr("Manual"), TMAIN::tr("Remote")}},
                {w.PE_SBmode, {TMAIN::tr("Peltier"), TMAIN::tr("Thermo V")}},
                {w.CurrentText, {status.current}},
                {w.T2Text, {status.t0}},
                {w.T1Text, {status.t}},
                {w.TimeText, {status.time}},
                {w.TempText, {status.dt}},
                {w.thermofText, {status.thermo}},
                {w.Text1, {TMAIN::tr("Test")}},
                {w.Text2, {TMAIN::tr("Measure")}},
                {w.ResultsButton, {TMAIN::tr("&Results")}},
                {w.ResidualsButton, {TMAIN::tr("Resi&duals")}},
                {w.viewControls().AutoscaleButton, {ViewControls::tr("&Autoscale")}},
                {w.viewControls().PauseButton, {ViewControls::tr("Pause vie&w"), ViewControls::tr("Resume vie&w")}},
                {w.comparison().CompareButton, {Comparison::tr("C&ompare...")}},
                {w.dataExport().ExportCsvButton, {DataExport::tr("Export &values")}},
            };
            for (const auto &c : controls) {
                // A button's text keeps clear of its border.
                const int room = c.control->width() - (qobject_cast<QPushButton *>(c.control) ? 2 : 0);
                for (const QString &text : c.texts) {
                    SCOPED_TRACE(text.toStdString());
                    // Measured in the control's own font, which may be smaller on the projector,
                    // and without the &, which takes no room on screen. A push button gives up 2
                    // pixels of its width for the border.
                    EXPECT_LE(QFontMetrics(c.control->font()).horizontalAdvance(test_support::shownCaption(text)), room);
                }
            }
            // The boxes want room for their widest text beside the tick or the arrow.
            for (QWidget *box : std::initializer_list<QWidget *>{w.viewControls().LargeTextBox, w.viewControls().LiveScaleBox}) {
                SCOPED_TRACE(box->objectName().toStdString());
                // sizeHint() takes in the tick or the arrow as well as the text, which a
                // measurement of the text alone would miss.
                EXPECT_LE(box->sizeHint().width(), box->width());
            }

            // The fit box with its longest lines: each warning, inside the plot.
            fit::FitState &shown = state().fit;
            // A fit put together by hand: the box draws what stands in the state, so no samples
            // have to be loaded. Its status must be Ok and its errors filled in for the lines to
            // have their full length.
            shown.BETA = 0.02;
            shown.T_INF = 1.5;
            shown.T_0 = 10.5;
            shown.SHOWNRESULT.status = fit::FitStatus::Ok;
            shown.SHOWNRESULT.errors = {0.01, 0.0002, 0.01};
            fit::TrustVerdict between{fit::Trust::CurrentChange};
            between.stretchFrom = 1474.25, between.stretchTo = 1720.75, between.startsBefore = 12.5;
            fit::TrustVerdict switchedOff = between;
            // The same stretch without an end: NaN stands where stretchTo had a number. The
            // warning is then worded differently and has to fit as well.
            switchedOff.stretchTo = std::nan(""), switchedOff.switchedOff = true;
            for (const auto &[kind, verdict] : {std::pair(fit::FitKind::Exponential, fit::TrustVerdict{fit::Trust::ResidualRuns}),
                                                std::pair(fit::FitKind::Exponential, between),
                                                std::pair(fit::FitKind::Exponential, switchedOff),
                                                std::pair(fit::FitKind::Linear, fit::TrustVerdict{fit::Trust::ResidualRuns})}) {
                // Exactly one of the two flags is set, so the box shows the fit whose warning is
                // being tried.
                shown.LINFITB = kind == fit::FitKind::Linear;
                shown.EXPFITB = !shown.LINFITB;
                shown.SHOWNRESULT.verdict = verdict;
                const std::string warning = fit::TRUSTWARNING(kind, shown.SHOWNRESULT);
                SCOPED_TRACE(warning);
                // An empty warning would add no lines, and the checks below would pass without
                // having tried anything.
                ASSERT_FALSE(warning.empty());
                // drawnArea() tells of the last drawing, so the chart is drawn again with the new
                // verdict before it is asked.
                w.Chart->replot();
                const QRectF drawn = w.Chart->fitText->drawnArea();
                EXPECT_TRUE(QRectF(w.Chart->axisRect()->rect()).contains(drawn));
                const QFont font = w.Chart->fitText->font();
                // The height of a line as one and a half times that of the font, rounded: 14
                // pixels give 21.
                const int h = int(std::lround(1.5 * QFontMetrics(font).size(0, QStringLiteral("A")).height()));
                // Lying inside the plot is not enough, as a box that dropped its last lines would
                // do so too. Its lower edge must reach the place of the last line.
                EXPECT_GE(drawn.bottom(), chart::FITTEXTLINES(shown, h, w.Chart->locale()).back().y)
                    << "down to the warning's last line";
            }
        }
    }
}

} // namespace
