/*
 * Settles which language is spoken and routes texts through its translation. Names from the
 * desktop, the settings and the command line pass through spokenLanguage, which accepts a code
 * only if spokenLanguages lists it. A Translations object then loads the program's texts and
 * registers itself in gSpoken, so that translate() of lang/words.h reaches it through spokenText.
 * installIn comes later, as it needs the application object.
 */
#include "lang/language.h"

#include "lang/words.h"
#include "settings/user_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace thermex::lang {

namespace {

const QString kEnglish = QStringLiteral("en");
// Where the programs' translations are built in: thermex_CODE.qm.
const QString kBuiltIn = QStringLiteral(":/i18n");
const QString kLanguageKey = QStringLiteral("language");

// The one whose texts the libraries without Qt speak.
const Translations *gSpoken = nullptr;

// A free function, because useTranslation takes a plain function pointer, which carries no object.
// It uses gSpoken unchecked, so it may be registered only while gSpoken is set.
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

QStringList spokenLanguages()
{
    const QString prefix = QStringLiteral("thermex_"), suffix = QStringLiteral(".qm");
    QStringList languages{kEnglish};
    // "thermex_de.qm" has 13 characters; without the prefix's 8 and the suffix's 3, the 2 of "de"
    // remain.
    for (const QString &file : QDir(kBuiltIn).entryList({prefix + QLatin1Char('*') + suffix}))
        languages << file.mid(prefix.size(), file.size() - prefix.size() - suffix.size());
    return languages;
}

std::optional<QString> spokenLanguage(const QString &name)
{
    // QLocale takes "de", "de_DE" and "de-DE" alike, and makes of anything else the C locale.
    const QString language = QLocale::languageToCode(QLocale(name).language(), QLocale::ISO639Part1);
    if (!spokenLanguages().contains(language))
        return std::nullopt;
    return language;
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
        // CODE goes before "--lang": removing the option first would shift CODE down to at.
        arguments.remove(at + 1);
    }
    arguments.remove(at);
    return option;
}

Translations::Translations(const QString &language) : mLanguage(language)
{
    // Built into the program: only a broken build lacks it, and then speaks English.
    if (language != kEnglish && !mProgram.load(QStringLiteral("thermex_") + language, kBuiltIn))
        mLanguage = kEnglish;
    gSpoken = this;
    useTranslation(&spokenText);
}

Translations::~Translations()
{
    // A later object may have taken over gSpoken; the registration is then that object's and
    // stays.
    if (gSpoken != this)
        return;
    useTranslation(nullptr);
    gSpoken = nullptr;
}

QString Translations::translate(const char *context, const char *source) const
{
    const QString text = mProgram.translate(context, source);
    // QTranslator gives an empty string for a text it lacks, which then appears in English.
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
    // Qt asks the translator installed last first, so the program's own texts go before Qt's.
    application.installTranslator(&mQt);
    application.installTranslator(&mProgram);
}

} // namespace thermex::lang
