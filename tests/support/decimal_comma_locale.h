#pragma once
// A German desktop for as long as the object lives: the C library's locale (Qt sets it from the
// desktop at start-up) and QLocale's default both write a decimal comma.

#include <QLocale>

#include <clocale>
#include <string>

namespace thermex::test_support {

class DecimalCommaLocale {
public:
    DecimalCommaLocale() : mPreviousC(std::setlocale(LC_ALL, nullptr))
    {
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~DecimalCommaLocale()
    {
        std::setlocale(LC_ALL, mPreviousC.c_str());
        QLocale::setDefault(mPreviousDefault);
    }
    DecimalCommaLocale(const DecimalCommaLocale &) = delete;
    DecimalCommaLocale &operator=(const DecimalCommaLocale &) = delete;

    // Whether the C library writes a comma now; scripts/install-deps generates de_DE.UTF-8.
    static bool cLibraryWritesComma() { return std::localeconv()->decimal_point == std::string(","); }

private:
    std::string mPreviousC;
    QLocale mPreviousDefault;
};

} // namespace thermex::test_support
