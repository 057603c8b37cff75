/*
 * Builds the main window and the small window that reports the apparatus search, and ties keys,
 * clicks and chart gestures to their handlers. The main window's constructor runs in a fixed
 * order: the controls at their design coordinates, then the helper objects that work on them, then
 * connections, tooltips and tab order, then the capture of the layout in mGrowth. Resizing and
 * enlarging the texts work from that layout; fitting to a small screen takes it anew. The keys
 * collected while the shortcuts are made are read again by the event filter, which keeps the
 * number edits from swallowing them.
 */
#include "app/windows.h"

#include "app/program_state.h"
#include "chart/palette.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace thermex::app {


using namespace palette;

namespace {

// Place and size of the client area in screen coordinates; the title bar lies above y = 198, so
// fitOnScreen has to add its height there. kControlsReach below is the lower right corner of the
// Quit button, 968 + 96 and 664 + 34 in createControls: moving that button means changing it too.
const QRect kDesignGeometry(249, 198, 1085, 717);
// Right and bottom edges of the furthest controls (Save ... Quit), from the client area's corner.
const QPoint kControlsReach(1064, 698);
// This size is also the least the window takes: showSearch makes it taller for a long text but
// keeps the width of 259.
const QRect kConnectingGeometry(1100, 166, 259, 124);
const QMargins kConnectingMargins(8, 8, 8, 8);

// The program's own windows read as windows to a screen reader, not as a filler.
QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    // Qt hands a factory the class name of the object in question; a null answer for another class
    // leaves the object to Qt's other interfaces. A new window class has to join this comparison
    // to be read as a window.
    const bool ours = className == QLatin1String(TMAIN::staticMetaObject.className())
                      || className == QLatin1String(TCONNECTFORM::staticMetaObject.className())
                      || className == QLatin1String(ResultsWindow::staticMetaObject.className());
    if (!ours || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
}

// Before the first window is made.
void offerWindowsToScreenReaders()
{
    // A static's initializer runs once, so both window constructors may call this, and whichever
    // runs first installs the factory.
    static const bool installed = [] {
        QAccessible::installFactory(windowAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// Chooses between three cases: the design place if it fits with its title bar, a smaller scale if
// not even the controls fit, else a shift left and up. An area of 1280 by 760 at 0, 0 with a title
// bar of 30 takes the last: x is min(249, 1280 - 1064) = 216 and y is min(198, 760 - 698) = 62.
ScreenFit fitOnScreen(const QRect &design, const QPoint &controlsReach, const QRect &available, int titleBarHeight)
{
    if (available.contains(design.adjusted(0, -titleBarHeight, 0, 0)))
        return {design.topLeft()};
    const int roomBelowTitle = available.height() - titleBarHeight;
    if (available.width() < controlsReach.x() || roomBelowTitle < controlsReach.y()) {
        // The smaller ratio wins, so the design fits both ways. An area of 1280 by 720 with a
        // title bar of 30 leaves 690 below it, less than 698, and the scale is min(1.18, 0.96) =
        // 0.96. The ratio is taken against the full design size, which exceeds the controls'
        // reach, so with the constants above it is below 1 whenever this branch runs.
        const double scale = std::min(double(available.width()) / design.width(), double(roomBelowTitle) / design.height());
        return {available.topLeft() + QPoint(0, titleBarHeight), scale};
    }
    // Every control on the screen.
    const int x = std::min(design.x(), available.right() + 1 - controlsReach.x());
    // QRect::bottom() is the last row inside the area, hence the + 1. The max calls on the next
    // line then keep the left edge and the title bar on the screen. In the example of 1280 by 760
    // the window ends at 216 + 1085 = 1301: 21 pixels of its right margin, beyond the reach of the
    // controls, lie off the screen.
    const int y = std::min(design.y(), available.bottom() + 1 - controlsReach.y());
    return {{std::max(available.left(), x), std::max(available.top() + titleBarHeight, y)}};
}

TMAIN::~TMAIN() = default;

TCONNECTFORM::TCONNECTFORM() : SearchText(new QLabel(this))
{
    offerWindowsToScreenReaders();
    setObjectName(QStringLiteral("Connectform"));
    setWindowTitle(tr("Connecting"));
    setGeometry(kConnectingGeometry);
    SearchText->setObjectName(QStringLiteral("SearchText"));
    SearchText->setWordWrap(true);
    SearchText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // rect() already has the new size here, so the label gets 259 - 16 by 124 - 16, that is 243 by
    // 108. Before setGeometry it would still be Qt's default size.
    SearchText->setGeometry(rect().marginsRemoved(kConnectingMargins));
}

// Fits the window's height to the text. The label wraps at 259 - 16 = 243 pixels, and
// heightForWidth, which relies on the word wrap set in the constructor, tells how tall that makes
// it. A text 150 high gives a window of 166; one of 60 leaves it at 124, so a short text after a
// long one brings the window back to its usual size.
void TCONNECTFORM::showSearch(const QString &text)
{
    SearchText->setText(text);
    setAccessibleDescription(text); // read with the window's title
    const int width = kConnectingGeometry.width() - kConnectingMargins.left() - kConnectingMargins.right();
    const int height = std::max(kConnectingGeometry.height(), SearchText->heightForWidth(width) +
                                                                   kConnectingMargins.top() + kConnectingMargins.bottom());
    resize(kConnectingGeometry.width(), height);
    SearchText->setGeometry(rect().marginsRemoved(kConnectingMargins));
}

// A free function has no translation context of its own, so the text borrows that of TCONNECTFORM;
// its translation has to stand under that class.
QString permissionRefusedText(const QString &port)
{
    return TCONNECTFORM::tr("Permission to open %1 was refused. On Linux the user must be in the \"dialout\" group "
                            "(sudo usermod -aG dialout $USER, then log in again).")
        .arg(port);
}

// A link passed in is used but not owned; without one the window makes its own and mLink points to
// that. mLink reads mOwnLink here, so mOwnLink has to be declared before it in the class. The
// argument of value_or is evaluated even when a program file is given, so the application object
// must exist before the window.
TMAIN::TMAIN(bool analysisOnly, Dialogs &dialogs, ProcessExit exitProcess, device::Link *link,
             std::optional<QString> programFile, TCONNECTFORM *connectForm)
    : mAnalysisOnly(analysisOnly), mProgramFile(programFile.value_or(QCoreApplication::applicationFilePath())),
      CONNECTFORM(connectForm),
      mDialogs(dialogs), mExitProcess(std::move(exitProcess)),
      mOwnLink(link ? nullptr : std::make_unique<device::Link>()), mLink(link ? link : mOwnLink.get())
{
    offerWindowsToScreenReaders();
    setObjectName(QStringLiteral("main"));
    setGeometry(kDesignGeometry);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    // Order counts from here on. The display takes the chart and the range edits, so
    // createControls comes first; shortcuts, tips, tab order and names reach into mViewControls,
    // mComparison and mDataExport, so these are made before them.
    createControls();
    mDisplay = std::make_unique<chart::ChartDisplay>(
        *Chart, chart::RangeEdits{Timeeditmin, Timeeditmax, Tempeditmin, Tempeditmax, dLeditmin, dLeditmax}, mState.ranges, mState.log, mState.fit);
    mViewControls = std::make_unique<ViewControls>(this, *mDisplay, mState.live, mState.acquisition, mAnalysisOnly);
    mComparison = std::make_unique<Comparison>(this, *Chart, mState.SAVEDIRECTORY, mDialogs);
    mDataExport = std::make_unique<DataExport>(this, mState, *Chart, *mComparison, mDialogs,
                                               [this] { return JOURNALWHOLERUN(); });
    showLogFile({});
    connectHandlers();
    connectShortcuts();
    explainControls();
    orderTabs();
    nameControls();
    connectDeviceHandlers();
    // Taken once the controls stand: one made later would have no place in the layout, and a
    // resize would leave it where it is. showLargeText below reads the labels' sizes from this
    // capture, so it cannot come earlier.
    mGrowth.capture(*this, Chart);
    setMinimumSize(mGrowth.layoutSize());
    connect(mViewControls.get(), &ViewControls::largeTextChosen, this, &TMAIN::showLargeText);
    // The signal connected above tells only of later changes, so the state the box already has is
    // applied here.
    showLargeText(mViewControls->LargeTextBox->isChecked());

    Timer1.setInterval(250);
    connect(&Timer1, &QTimer::timeout, this, &TMAIN::Timer1Timer);
    FormCreate();
    // After the apparatus search, whose event loop would otherwise ask for the folder meanwhile.
    Timer1.start();
}

// Puts the window on the given screen area and shrinks controls and fonts if that is too small.
// The scale is worked out from the design size but applied to the geometry the controls have at
// the moment, so it is right only for a layout neither shrunk nor grown before.
void TMAIN::fitToScreen(const QRect &available)
{
    const ScreenFit fit =
        fitOnScreen(kDesignGeometry, kControlsReach, available, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    // Rounds both corners and not the size, so that controls sharing an edge still share it
    // afterwards. At 0.9 a button from 968 to 1064 runs from 871 to 958, and whatever began at
    // 1064 begins at 958 too. right() and bottom() are the last pixels inside, hence the + 1.
    const auto scaled = [&fit](const QRect &design) {
        const QPoint topLeft(qRound(design.left() * fit.scale), qRound(design.top() * fit.scale));
        const QPoint end(qRound((design.right() + 1) * fit.scale), qRound((design.bottom() + 1) * fit.scale));
        return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
    };
    setMinimumSize(QSize()); // the layout shrunk to a small screen is the one to keep
    if (fit.scale < 1) {
        for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!control->isWindow()) // the results table's window has its own place on the screen
                control->setGeometry(scaled(control->geometry()));
        QFont text = font();
        // pointSizeF() is -1 for a font set in pixels; then its pixel size is scaled instead.
        if (text.pointSizeF() > 0)
            text.setPointSizeF(text.pointSizeF() * fit.scale);
        else
            text.setPixelSize(qRound(text.pixelSize() * fit.scale));
        setFont(text);
        Chart->scaleText(fit.scale);
    }
    // The size comes from the layout captured before: 1085 by 717 at a scale of 0.8 gives 868 by
    // 574. The new capture has to follow this line, as it takes the window's size at that moment
    // as the one from which later growth is measured.
    setGeometry(QRect(fit.topLeft, scaled(QRect(QPoint(), mGrowth.layoutSize())).size()));
    mGrowth.capture(*this, Chart);
    setMinimumSize(mGrowth.layoutSize());
}

void TMAIN::showLargeText(bool large)
{
    // Each call multiplies the present font sizes by 2 or 0.5, so a repeated call with the same
    // choice must stop here or the texts would go on growing or shrinking.
    if (large == Chart->large())
        return;
    Chart->showLarge(large);
    // The cast gives the braced list one element type, QLabel *, without which it could not be
    // deduced.
    for (QLabel *values : {TimeText, TempText, thermofText, CurrentText, T2Text, T1Text, static_cast<QLabel *>(coursortext)}) {
        QFont text = values->font();
        if (text.pointSizeF() > 0)
            text.setPointSizeF(text.pointSizeF() * (large ? 2 : 0.5));
        else
            text.setPixelSize(qRound(text.pixelSize() * (large ? 2 : 0.5)));
        values->setFont(text);
        // Twice as large, within the window, the digits at its top clear of the controls below; or
        // back to its place in the layout. The status line keeps its width: the Large text box and
        // Quit stand beside it.
        const QSize layout = mGrowth.layoutSizeOf(values);
        // A label widens only as far as the window's right edge. In the design layout TempText at
        // x = 368 goes from 128 to 256, while CurrentText at 864 would need 304 and gets 1085 -
        // 864 = 221. The place is read from the layout, since in a grown window the label may
        // stand further right.
        const int room = values == coursortext ? layout.width()
                                               : mGrowth.layoutSize().width() - mGrowth.layoutPlaceOf(values).x();
        values->resize(large ? QSize(std::min(2 * layout.width(), room), 2 * layout.height()) : layout);
        values->setAlignment(Qt::AlignLeft | (large ? Qt::AlignTop : Qt::AlignVCenter));
    }
}

void TMAIN::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The Connecting window, shown first, stays in front of this one, which comes up over it.
    if (CONNECTFORM) {
        // winId() makes the native window if there is none yet; until then windowHandle() can be
        // null.
        CONNECTFORM->winId();
        CONNECTFORM->windowHandle()->setTransientParent(windowHandle());
    }
}

void TMAIN::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Qt holds back the resize event of a hidden widget until it is shown, so setGeometry in the
    // constructor does not lead here before mGrowth has its layout. place() looks the chart up
    // with at(), which throws if nothing was captured.
    mGrowth.place(size());
}

void TMAIN::createControls()
{
    // Creation order is the tab order.
    auto button = [this](const char *name, int x, int y, int w, int h, const QString &caption, const QColor &face) {
        // The window is the parent of each control these three helpers make and deletes it;
        // members such as Save or Time are plain pointers that own nothing.
        auto *b = new FaceButton(this, caption, face);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, y, w, h);
        return b;
    };
    auto spinEdit = [this](const char *name, int x, int y, int w, double min, double max, double step, double value) {
        auto *e = new chart::FloatSpinEdit(this, min, max, step, value);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, w, 23);
        return e;
    };
    auto text = [this](const char *name, int x, int y, int w, int h, const QString &caption, const QColor &colour) {
        auto *t = new QLabel(caption, this);
        t->setObjectName(QLatin1String(name));
        t->setGeometry(x, y, w, h);
        // A QColor made without arguments, as defaultText is, is invalid: such a label gets no
        // style sheet and keeps the palette's text colour.
        if (colour.isValid())
            t->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
        return t;
    };
    const QColor defaultText;

    Save = button("Save", 968, 304, 96, 34, tr("&Save"), kSilver);
    Image = button("Image", 968, 352, 96, 34, tr("Ima&ge"), kSilver);
    Print = button("Print", 968, 400, 96, 34, tr("&Print"), kSilver);
    Quit = button("Quit", 968, 664, 96, 34, tr("&Quit"), kMoneyGreen);
    Time = button("Time", 120, 544, 104, 34, tr("&Time"), kYellow);
    Temperature = button("Temperature", 376, 544, 104, 34, tr("Te&mperature"), kSkyBlue);
    ThermoButton = button("ThermoButton", 624, 544, 104, 34, tr("&U_T"), kLime);
    using data::kTimeReach, data::kTemperatureReach, data::kThermoReach;
    // Each range edit takes its quantity's whole reach: one typed beyond its partner exchanges the two.
    Timeeditmin = spinEdit("Timeeditmin", 51, 600, 109, kTimeReach.min, kTimeReach.max, 1, 0);
    Timeeditmax = spinEdit("Timeeditmax", 176, 600, 109, kTimeReach.min, kTimeReach.max, 1, 1);
    Tempeditmin = spinEdit("Tempeditmin", 304, 600, 109, kTemperatureReach.min, kTemperatureReach.max, 1, 0);
    Tempeditmax = spinEdit("Tempeditmax", 432, 600, 109, kTemperatureReach.min, kTemperatureReach.max, 1, 0);
    dLeditmin = spinEdit("dLeditmin", 555, 600, 109, kThermoReach.min, kThermoReach.max, 0.01, 0);
    // Empty until the apparatus gives a value: the names of the controls are no text for a user.
    TimeText = text("TimeText", 96, 648, 128, 25, QString(), defaultText);
    TempText = text("TempText", 368, 648, 128, 24, QString(), kBlue);
    thermofText = text("thermofText", 616, 648, 128, 25, QString(), kGreen);
    Chart = new chart::ThermoChart(this, mState.log, mState.ranges, mState.fit);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setGeometry(QRect(QPoint(40, 24), chart::ThermoChart::kDesignSize));
    currentButton = button("currentButton", 856, 599, 96, 34, tr("Current"), kWhite);
    SBmode = button("SBmode", 968, 160, 96, 34, tr("See&beck off"), kWhite);
    dLeditmax = spinEdit("dLeditmax", 680, 600, 109, kThermoReach.min, kThermoReach.max, 0.01, 0);
    currentedit = spinEdit("currentedit", 856, 648, 96, 0, 6.8, 0.1, 0);
    manual = button("manual", 968, 552, 96, 34, tr("Manual"), kSilver);
    const device::StatusTexts withoutValues = device::statusTextsWithoutValues();
    CurrentText = text("CurrentText", 864, 16, 152, 25, withoutValues.current, defaultText);
    // The numbers in the names do not follow the values: T2Text takes the text for t0, and T1Text,
    // further down, the one for t.
    T2Text = text("T2Text", 864, 64, 152, 25, withoutValues.t0, defaultText);
    coursortext = new StatusLine(this);
    coursortext->setObjectName(QStringLiteral("coursortext"));
    coursortext->setGeometry(184, 680, 456, 24);
    xmodeButton = button("xmodeButton", 840, 520, 40, 34, tr("&X"), kMoneyGreen);
    T1Text = text("T1Text", 864, 120, 152, 25, withoutValues.t, defaultText);
    currentButton1 = button("currentButton1", 968, 208, 96, 34, tr("&Current set"), kSilver);
    // The same limits as the hidden currentedit, 0 to 6.8 in steps of 0.1; a change of the range
    // concerns both.
    currentedit1 = spinEdit("currentedit1", 856, 209, 96, 0, 6.8, 0.1, 0);
    PEmode = button("PEmode", 968, 256, 96, 34, tr("Pe&ltier off"), kWhite);
    PE_SBmode = button("PE_SBmode", 968, 600, 96, 34, peltierModeCaption(), kSilver);
    Text1 = text("Text1", 656, 680, 56, 24, tr("Test"), kRed);
    Text2 = text("Text2", 728, 680, 72, 25, tr("Measure"), kRed);
    RedrawButton = button("RedrawButton", 856, 304, 96, 34, tr("R&eLoad"), kSilver);
    FitlinButton = button("FitlinButton", 968, 448, 96, 34, fitLinearCaption(), kSilver);
    FitexpButton = button("FitexpButton", 968, 496, 96, 34, fitExpCaption(), kSilver);
    // In the places of the device controls that are never shown.
    ResultsButton = button("ResultsButton", 968, 552, 96, 34, tr("&Results"), kSilver);
    ResidualsButton = button("ResidualsButton", 968, 600, 96, 34, tr("Resi&duals"), kSilver);
    mResults = std::make_unique<ResultsWindow>(*this, mState.results);
    // mResults owns the table's window; Results is a plain pointer to the same object and would
    // dangle if mResults were given another.
    Results = mResults.get();

    // A child hidden explicitly stays hidden when its window is shown. manual and PE_SBmode have
    // the very same geometry as ResultsButton and ResidualsButton, so only one of each pair can be
    // shown at a time.
    for (QWidget *hidden : std::initializer_list<QWidget *>{currentButton, currentedit, manual, PE_SBmode, Text1, Text2})
        hidden->setVisible(false);
}

void TMAIN::connectHandlers()
{
    connect(Save, &QPushButton::clicked, this, &TMAIN::SaveClick);
    connect(Image, &QPushButton::clicked, this, &TMAIN::ImageClick);
    // clicked does not come from the right button, so that one is caught through mouseReleased,
    // which says which button it was. The zoom buttons below use mouseReleased alone, as both
    // buttons mean something there.
    connect(Image, &FaceButton::mouseReleased, this, [this](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            IMAGEAS();
    });
    connect(Print, &QPushButton::clicked, this, &TMAIN::PrintClick);
    connect(Quit, &QPushButton::clicked, this, &TMAIN::QuitClick);
    connect(RedrawButton, &QPushButton::clicked, this, &TMAIN::RedrawButtonClick);
    connect(xmodeButton, &QPushButton::clicked, this, &TMAIN::xmodeButtonClick);
    connect(Time, &FaceButton::mouseReleased, this, &TMAIN::TimeMouseUp);
    connect(Temperature, &FaceButton::mouseReleased, this, &TMAIN::TemperatureMouseUp);
    connect(ThermoButton, &FaceButton::mouseReleased, this, &TMAIN::ThermoButtonMouseUp);
    connect(FitlinButton, &QPushButton::clicked, this, &TMAIN::FitlinButtonClick);
    connect(FitexpButton, &QPushButton::clicked, this, &TMAIN::FitexpButtonClick);
    connect(ResultsButton, &QPushButton::clicked, this, &TMAIN::ResultsButtonClick);
    connect(ResidualsButton, &QPushButton::clicked, this, &TMAIN::ResidualsButtonClick);
    connect(Results, &ResultsWindow::saveTableClicked, this, &TMAIN::SAVETABLE);
    connect(Chart, &chart::ThermoChart::ChartMouseDown, this, &TMAIN::ChartMouseDown);
    connect(Chart, &chart::ThermoChart::ChartMouseUp, this, &TMAIN::ChartMouseUp);
    // The lambdas below keep this raw pointer. The constructor makes mDisplay before it calls this
    // method; giving mDisplay another object later would leave them with a dangling one.
    chart::ChartDisplay *display = mDisplay.get();
    connect(Chart, &chart::ThermoChart::rectangleChosen, this,
            [display](data::RangeLimits unitX, data::RangeLimits unitY) { display->zoomTo(unitX, unitY); });
    connect(Chart, &chart::ThermoChart::panStarted, this, [display] { display->beginPan(); });
    connect(Chart, &chart::ThermoChart::panned, this, [display](QPointF unitDelta) { display->pan(unitDelta); });
    connect(Chart, &chart::ThermoChart::panEnded, this, [display] { display->endPan(); });
    connect(Chart, &chart::ThermoChart::wheelTurned, this,
            [display](QPointF unit, double steps) { display->zoomAbout(unit, steps); });
    connect(Chart, &chart::ThermoChart::fitBoxMenuRequested, this, &TMAIN::FITBOXMENU);
    connect(Chart, &chart::ThermoChart::fitKeyPressed, this, &TMAIN::ChartEnterPressed);

    using chart::Quantity, chart::RangeBound;
    for (Quantity quantity : {Quantity::Time, Quantity::Temperature, Quantity::Thermo}) {
        for (RangeBound bound : {RangeBound::Minimum, RangeBound::Maximum}) {
            chart::FloatSpinEdit *edit = mDisplay->edit(quantity, bound);
            // Captured by value, as quantity and bound are loop variables long gone when a signal
            // comes. Three quantities with two bounds make six edits, each confirmed by Enter as
            // well as by a mouse release.
            auto confirm = [this, quantity, bound] { mDisplay->confirmRangeEdit(quantity, bound); };
            connect(edit, &chart::FloatSpinEdit::enterPressed, this, confirm);
            connect(edit, &chart::FloatSpinEdit::mouseReleased, this, confirm);
        }
    }
}

void TMAIN::connectShortcuts()
{
    // Image saves a picture of the chart: E as in export; T for the results table, R for residuals.
    const struct {
        QAbstractButton *button;
        QKeySequence key;
        QString does;
    } shortcuts[] = {
        {RedrawButton, QKeySequence(Qt::CTRL | Qt::Key_O), tr("Open a measurement file")},
        {Save, QKeySequence(Qt::CTRL | Qt::Key_S), tr("Save the measured run")},
        {Image, QKeySequence(Qt::CTRL | Qt::Key_E),
         tr("Save the chart as a JPEG image in the image folder; right click or Ctrl+Shift+E: as PNG, SVG, PDF or "
            "JPEG where you choose")},
        {Print, QKeySequence(Qt::CTRL | Qt::Key_P), tr("Print the chart")},
        {ResultsButton, QKeySequence(Qt::CTRL | Qt::Key_T), tr("Show the table of fit results")},
        {ResidualsButton, QKeySequence(Qt::CTRL | Qt::Key_R), tr("Show or hide the residuals of the fit under the chart")},
        {Quit, QKeySequence(Qt::CTRL | Qt::Key_Q), tr("Quit")},
        {mViewControls->AutoscaleButton, QKeySequence(Qt::CTRL | Qt::Key_0), tr("Set every range to the data shown")},
        {mViewControls->PauseButton, QKeySequence(Qt::CTRL | Qt::Key_Space),
         tr("Freeze the chart while the run goes on; again: catch up with the run")},
        {mViewControls->LargeTextBox, QKeySequence(Qt::CTRL | Qt::Key_L),
         tr("Large text: the chart's texts, lines and dots and the values beside it twice as large, for a projector; "
            "remembered")},
        {mComparison->CompareButton, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
         tr("Draw one or more other measurement files over this one; right click: remove the one added last")},
        {mDataExport->ExportCsvButton, QKeySequence(Qt::CTRL | Qt::Key_D),
         tr("Write the samples for a spreadsheet: one workbook with a sheet for the log, each compared file and the fit "
            "results, or CSV files")},
    };
    // Each row serves twice: its key becomes a shortcut and goes into mWindowKeys for eventFilter,
    // its text becomes the tooltip with the key added, such as "Quit (Ctrl+Q)". A control listed
    // in explainControls as well would lose this tooltip, since that runs later.
    for (const auto &s : shortcuts) {
        mWindowKeys.append(s.key);
        auto *shortcut = new QShortcut(s.key, this);
        // A control the mode hides does nothing.
        connect(shortcut, &QShortcut::activated, s.button, [button = s.button] {
            if (button->isVisible())
                button->click();
        });
        s.button->setToolTip(QStringLiteral("%1 (%2)").arg(s.does, s.key.toString(QKeySequence::NativeText)));
    }
    // For keys that have no control of their own; they too go into mWindowKeys, so that they work
    // while an edit has the focus.
    const auto key = [this](QKeySequence sequence, auto action) {
        mWindowKeys.append(sequence);
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [this] { IMAGEAS(); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { COPYIMAGE(); });
    // Backspace undoes the last change of the ranges; in an edit it erases, as ever.
    auto *undo = new QShortcut(QKeySequence(Qt::Key_Backspace), this);
    // Made without the helper above on purpose of the rule just given: Backspace stays out of
    // mWindowKeys, and eventFilter leaves it to the edit.
    connect(undo, &QShortcut::activated, this, [this] { mDisplay->undoRangeChange(); });
    // Ctrl+C copies the fit shown, or the samples while no fit is shown, unless an edit has text
    // selected to copy.
    auto *copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &TMAIN::COPYRESULT);
    // Reaches the edits that exist now, hidden ones included. One made after this call needs the
    // filter installed as well, or it could claim the window's keys for itself.
    for (chart::FloatSpinEdit *edit : findChildren<chart::FloatSpinEdit *>())
        edit->installEventFilter(this);
}

void TMAIN::explainControls()
{
    // %1 stays open here: each edit.arg() below returns a new text with its own beginning and
    // leaves this one unchanged.
    const QString edit = tr("%1: Enter or a click takes it; past the other end of the range, the two are exchanged. "
                            "Backspace outside the edits undoes a change");
    const struct {
        QWidget *control;
        QString tip;
    } tips[] = {
        {Time, tr("Left click: halve the time range; right click: double it. Backspace undoes")},
        {Temperature, tr("Left click: halve the temperature range; right click: double it. Backspace undoes")},
        {ThermoButton, tr("Left click: halve the U_T range; right click: double it. Backspace undoes")},
        {Timeeditmin, edit.arg(tr("Start of the time range in s"))},
        {Timeeditmax, edit.arg(tr("End of the time range in s"))},
        {Tempeditmin, edit.arg(tr("Lowest temperature shown in °C"))},
        {Tempeditmax, edit.arg(tr("Highest temperature shown in °C"))},
        {dLeditmin, edit.arg(tr("Lowest U_T shown in mV"))},
        {dLeditmax, edit.arg(tr("Highest U_T shown in mV"))},
        {xmodeButton, tr("Seebeck data: switch between U_T against the temperature difference and the curves "
                         "against time")},
        {FitlinButton, tr("Seebeck data: the first click shows two markers, which the left button drags; the second "
                          "fits the line U = a·ΔT + b between them")},
        {FitexpButton, tr("Peltier data: the first click shows two markers, which the left button drags; the second "
                          "fits the decay ΔT = A·exp(-βt) + T_inf between them")},
        {SBmode, tr("Start a Seebeck run; click again to stop it")},
        {PEmode, tr("Start a Peltier run with the current beside Current set; click again to stop it")},
        {currentButton1, tr("Send the current of the edit beside it to the apparatus")},
        {currentedit1, tr("Current in A: Enter or a click sends it to the apparatus")},
        {mViewControls->LiveScaleBox, tr("How the chart follows a run: Grow widens a range a sample leaves, Follow "
                                         "fits every range to the run, Last N s scrolls; remembered")},
    };
    for (const auto &t : tips)
        t.control->setToolTip(t.tip);
}

void TMAIN::orderTabs()
{
    // Reading order: down the chart's part of the window, then down the column right of it, row by
    // row, left to right. Hidden controls are passed over.
    QWidget *const order[] = {
        Chart, Time, Temperature, ThermoButton, Timeeditmin, Timeeditmax, Tempeditmin, Tempeditmax, dLeditmin,
        dLeditmax, mViewControls->LargeTextBox, SBmode, currentedit1, currentButton1, PEmode, RedrawButton, Save,
        mViewControls->AutoscaleButton, Image, mViewControls->PauseButton, Print, mViewControls->LiveScaleBox,
        FitlinButton, FitexpButton, xmodeButton, ResultsButton, mDataExport->ExportCsvButton, ResidualsButton,
        mComparison->CompareButton, Quit,
    };
    // Each call puts order[i] right behind order[i - 1], so the pairs have to run from front to
    // back to form one chain. It replaces the order of creation; a new control that takes the
    // focus needs its place in the list.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TMAIN::nameControls()
{
    // The buttons are named by their captions, the texts by what they show; the controls without
    // a caption of their own by what they set. Their tooltips describe them.
    const struct {
        QWidget *control;
        QString name;
    } names[] = {
        {Timeeditmin, tr("Time minimum")},
        {Timeeditmax, tr("Time maximum")},
        {Tempeditmin, tr("Temperature minimum")},
        {Tempeditmax, tr("Temperature maximum")},
        {dLeditmin, tr("U_T minimum")},
        {dLeditmax, tr("U_T maximum")},
        {currentedit1, tr("Current in A")},
        {xmodeButton, tr("X view")},
        {mViewControls->LiveScaleBox, tr("Chart during a run")},
    };
    // A name set here takes precedence over the caption: xmodeButton, whose caption is a mere X,
    // is read as "X view".
    for (const auto &n : names)
        n.control->setAccessibleName(n.name);
    // The zoom buttons, Image and Compare... do something else on the right press.
    for (FaceButton *button : {Time, Temperature, ThermoButton, Image, mComparison->CompareButton})
        button->giveRightPressKeys();
}

// Decides who gets a key pressed in an edit. Qt first sends the focused widget a ShortcutOverride;
// if the widget accepts it, the key is typed and no shortcut runs. Ctrl+C goes through to an edit
// with selected text, but without a selection it reaches COPYRESULT. Backspace passes neither test
// below and so stays with the edit.
bool TMAIN::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // An edit on an X11 desktop claims Ctrl+E as "end of line" before the window's shortcut sees
    // it: the window's keys act while the user types into an edit. An edit claims the copy key
    // too, which copies its text only where some is selected.
    const auto *edit = qobject_cast<chart::FloatSpinEdit *>(watched);
    const bool copyKey = key->matches(QKeySequence::Copy);
    const bool copiesItsText = copyKey && edit && edit->hasSelectedText();
    // keyCombination() joins key and modifiers, so a match needs the same modifiers: Ctrl+Shift+E
    // finds the entry of IMAGEAS and not the one of the Image button.
    if (!copiesItsText && (copyKey || mWindowKeys.contains(QKeySequence(key->keyCombination())))) {
        // Returning true keeps the event from the edit, and leaving it ignored tells Qt that
        // nobody claimed the key, so the window's shortcut runs.
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Keeps the full path in mState but shows the file's name alone: /tmp/run7.txt gives the chart
// "run7.txt" and the title "run7.txt - Peltier & Seebeck effects". An empty name stands for a run
// without a file: the chart says "unsaved run" and the title names only the program.
void TMAIN::showLogFile(const QString &fileName)
{
    mState.logFile = fileName;
    Chart->setLogName(fileName.isEmpty() ? tr("unsaved run") : QFileInfo(fileName).fileName());
    const QString title = tr("Peltier & Seebeck effects");
    setWindowTitle(fileName.isEmpty() ? title : QFileInfo(fileName).fileName() + QStringLiteral(" - ") + title);
}

void TMAIN::closeEvent(QCloseEvent *event)
{
    // FormClose has the last word: if it returns false, the ignored event leaves the window open.
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

} // namespace thermex::app

#include "moc_windows.cpp"
