// The time and date readers take any text a user or another program typed,
// in the user's locale: they answer or refuse, never crash, and what the
// program writes for a value in the user's formats it reads back as that value.
// (Fixed date text is not among them: where the user's format is d-M-y, as in
// nl_NL, 02-01-2002 reads as the 2nd of January.)
#include "shared/TimeText.h"

#include <QLocale>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Different orders of fields, separators, digits, AM/PM texts and calendars.
const std::array locales = {
    "C",     "en_US", "en_GB", "de_DE", "fr_FR", "ja_JP", "zh_CN", "ko_KR",
    "ar_EG", "fa_IR", "he_IL", "hi_IN", "th_TH", "ru_RU", "pt_BR", "bg_BG",
    "fi_FI", "hu_HU", "nl_NL", "sv_SE", "tr_TR", "vi_VN", "el_GR", "my_MM",
};

void check(bool holds)
{
    if (!holds)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the locale, the rest is the text.
    static QLocale current;
    const QLocale locale{QLatin1String(locales[data[0] % locales.size()])};
    if (locale != current) {
        QLocale::setDefault(locale);
        current = locale;
    }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    if (const auto time = TimeText::readTime(text)) {
        check(time->isValid());
        const QTime second(time->hour(), time->minute(), time->second());
        check(TimeText::readTime(TimeText::systemTimeText(second)) == second);
        check(TimeText::readTime(TimeText::clockText(second)) == second);
    }
    if (const auto date = TimeText::readDate(text)) {
        check(date->isValid());
        check(TimeText::readDate(TimeText::systemDateText(*date)) == *date);
    }
    return 0;
}
