/*
 * Holds the ten language menu items and maps between commands, language numbers, Windows language
 * ids and locale names. SystemDefaultLangId picks a locale from the environment and
 * LangIdForLocale turns it into an id. LanguageNumberForLangId then gives the menu language, so
 * "zh_TW.UTF-8" gives 1028 and then language 3.
 */
#include "app/LanguageChoice.h"

#include "app/MainIds.h"

#include <QLocale>

namespace {

// Entries are in menu order. The first four take their text from text keys 1701 to 1704; the rest
// carry fixed text with key 0.
const LanguageMenuItem kItems[kLanguageItemCount] = {
    {cmd::kLangAuto, 0, 1701, nullptr}, {cmd::kLang1, 1, 1702, nullptr}, {cmd::kLang2, 2, 1703, nullptr},
    {cmd::kLang3, 3, 1704, nullptr},    {cmd::kLang4, 4, 0, "русский "}, {cmd::kLang5, 5, 0, "العربية"},
    {cmd::kLang6, 6, 0, "ایران"},       {cmd::kLang7, 7, 0, "Türk"},     {cmd::kLang8, 8, 0, "Tiếng Việt"},
    {cmd::kLang9, 9, 0, "한국어"},
};

} // namespace

const LanguageMenuItem* LanguageMenuItems()
{
    return kItems;
}

const LanguageMenuItem* FindLanguageItem(UINT command)
{
    for (const auto& item : kItems)
        if (item.command == command)
            return &item;
    return nullptr;
}

// Numbers 0 to 9 each appear once, so any other number gives 0.
UINT LanguageCommand(int number)
{
    for (const auto& item : kItems)
        if (item.number == number)
            return item.command;
    return 0;
}

int LanguageNumberForLangId(int langId)
{
    switch (langId) {
    case 1049:
        return 4;
    case 1028:
    case 3076:
        return 3;
    case 2052:
    case 4100:
    case 5124:
        return 1;
    default:
        return 2;
    }
}

int LangIdForLocale(const QString& localeName)
{
    // "zh_CN.UTF-8@variant" -> language "zh", territory "CN"
    QString name = localeName.section('.', 0, 0).section('@', 0, 0);
    // Accepts "zh-TW" as well as "zh_TW".
    name.replace('-', '_');
    const QString language = name.section('_', 0, 0).toLower();
    // Upper-casing lets a script such as "zh_Hant_TW" match: its second part "Hant" becomes "HANT"
    // and gives 1028.
    const QString territory = name.section('_', 1, 1).toUpper();
    if (language == QLatin1String("ru"))
        return 1049;
    if (language == QLatin1String("zh")) {
        if (territory == QLatin1String("TW"))
            return 1028;
        if (territory == QLatin1String("HK"))
            return 3076;
        if (territory == QLatin1String("SG"))
            return 4100;
        if (territory == QLatin1String("MO"))
            return 5124;
        if (territory == QLatin1String("HANT"))
            return 1028;
        // Plain "zh" or any other territory gives simplified 2052.
        return 2052;
    }
    // Every other language gives 1033, which LanguageNumberForLangId maps to language 2.
    return 1033;
}

int SystemDefaultLangId()
{
    // The first variable that is set and is neither "C" nor "POSIX" decides.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (!value.isEmpty() && value != QLatin1String("C") && value != QLatin1String("POSIX"))
            return LangIdForLocale(value);
    }
    // When none is usable, the Qt system locale name, such as "ru_RU", is used.
    return LangIdForLocale(QLocale::system().name());
}

Qt::LayoutDirection LanguageLayoutDirection(int number)
{
    return number == 5 || number == 6 ? Qt::RightToLeft : Qt::LeftToRight;
}

bool UsesChineseWelcome(int number)
{
    return number == 1 || number == 3;
}
