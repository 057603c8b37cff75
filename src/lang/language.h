#pragma once
// The language the programs speak: English, the source of every text, or one whose translation is
// built into them (translations/thermex_CODE.ts). The desktop's by default; --lang chooses one and
// the windowed programs remember it.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <optional>

class QCoreApplication;

namespace thermex::lang {

// The codes of the languages the programs speak, English first: "en", "de".
QStringList spokenLanguages();
// The code of a language the programs speak for a code or a locale name ("de_DE", "en-GB");
// nothing for any other.
std::optional<QString> spokenLanguage(const QString &name);

// The first of the desktop's languages that the programs speak, English when none is. The desktop's
// are Windows' display language, or on Linux those of LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
QString desktopLanguage(const QStringList &uiLanguages = QLocale::system().uiLanguages());

// The language chosen last with --lang, kept in the user's settings; the desktop's until one was.
QString chosenLanguage();
void rememberLanguage(const QString &language);

// The language "--lang CODE" names among the arguments, which are taken out of them.
struct LanguageOption {
    bool given = false;
    std::optional<QString> language; // nothing when CODE is missing or not a language the programs speak
};
LanguageOption takeLanguageOption(QStringList &arguments);

// The texts of one language: the programs' own, built into them, and Qt's for its dialogs and
// buttons, where the system has them. English, the source, has none. While the object lives the
// libraries without Qt speak it too (lang/words.h).
class Translations {
public:
    explicit Translations(const QString &language);
    ~Translations();
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

    // For what is said before the application object exists: --help.
    QString translate(const char *context, const char *source) const;
    // tr() and QCoreApplication::translate speak the language from now on, and Qt's dialogs too.
    void installIn(QCoreApplication &application);

private:
    QString mLanguage;
    QTranslator mProgram;
    QTranslator mQt;
};

} // namespace thermex::lang
