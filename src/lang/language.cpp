#include "lang/language.h"

#include "lang/words.h"
#include "settings/user_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace thermex::lang {

namespace {

const QString kEnglish = QStringLiteral("en");
const QString kLanguageKey = QStringLiteral("language");

// The one whose texts the libraries without Qt speak.
const Translations *gSpoken = nullptr;

std::string spokenText(const char *context, const char *source)
{
    return gSpoken->translate(context, source).toStdString();
}

// Qt's translations: beside the program where an installer put them (Windows), else the system's.
QStringList qtTranslationFolders()
{
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

} // namespace

std::optional<QString> spokenLanguage(const QString &name)
{
    // QLocale takes "de", "de_DE" and "de-DE" alike, and makes of anything else the C locale.
    switch (QLocale(name).language()) {
    case QLocale::English:
        return kEnglish;
    case QLocale::German:
        return QStringLiteral("de");
    default:
        return std::nullopt;
    }
}

QString desktopLanguage(const QStringList &uiLanguages)
{
    for (const QString &name : uiLanguages) {
        if (const std::optional<QString> language = spokenLanguage(name))
            return *language;
    }
    return kEnglish;
}

QString chosenLanguage()
{
    return spokenLanguage(settings::userSettings().value(kLanguageKey).toString()).value_or(desktopLanguage());
}

void rememberLanguage(const QString &language)
{
    settings::userSettings().setValue(kLanguageKey, language);
}

LanguageOption takeLanguageOption(QStringList &arguments)
{
    LanguageOption option;
    const qsizetype at = arguments.indexOf(QStringLiteral("--lang"));
    if (at < 0)
        return option;
    option.given = true;
    if (at + 1 < arguments.size()) {
        option.language = spokenLanguage(arguments[at + 1]);
        arguments.remove(at + 1);
    }
    arguments.remove(at);
    return option;
}

Translations::Translations(const QString &language) : mLanguage(language)
{
    // Built into the program: only a broken build lacks it, and then speaks English.
    if (language != kEnglish && !mProgram.load(QStringLiteral(":/i18n/thermex_%1.qm").arg(language)))
        mLanguage = kEnglish;
    gSpoken = this;
    useTranslation(&spokenText);
}

Translations::~Translations()
{
    if (gSpoken != this)
        return;
    useTranslation(nullptr);
    gSpoken = nullptr;
}

QString Translations::translate(const char *context, const char *source) const
{
    const QString text = mProgram.translate(context, source);
    return text.isEmpty() ? QString::fromUtf8(source) : text;
}

void Translations::installIn(QCoreApplication &application)
{
    if (mLanguage == kEnglish)
        return;
    for (const QString &folder : qtTranslationFolders()) {
        if (mQt.load(QStringLiteral("qtbase_") + mLanguage, folder))
            break;
    }
    application.installTranslator(&mQt);
    application.installTranslator(&mProgram);
}

} // namespace thermex::lang
