// The language menu: its ten commands, the language each stands for, and the automatic
// choice from the system's language.
#pragma once

#include "platform/win/WinTypes.h"

#include <QString>
#include <Qt>

struct LanguageMenuItem {
    UINT command;
    int number;        // 0 automatic, else the language number
    int textKey;       // IMR_MENU key of the item text; 0 for the fixed texts
    const char* fixed; // the fixed item text (UTF-8) where textKey is 0
};

// The ten items in menu order.
inline constexpr int kLanguageItemCount = 10;
const LanguageMenuItem* LanguageMenuItems();

// The item of a language command; null for any other command.
const LanguageMenuItem* FindLanguageItem(UINT command);

// The command of language number 1..9 (0 for automatic); 0 for any other number.
UINT LanguageCommand(int number);

// The language number for a Windows language id: 1049 Russian 4; 1028 and 3076 traditional
// Chinese 3; 2052, 4100 and 5124 simplified Chinese 1; everything else English 2.
int LanguageNumberForLangId(int langId);

// The Windows language id of a locale ("zh_CN", "ru_RU", "zh-TW" ...); 1033 for anything
// without a known mapping.
int LangIdForLocale(const QString& localeName);

// The language id of the user's locale (LC_ALL, LC_MESSAGES, LANG, then the Qt locale).
int SystemDefaultLangId();

// The direction windows are laid out in for a language number: right to left for Arabic (5) and
// Persian (6), left to right for every other number.
Qt::LayoutDirection LanguageLayoutDirection(int number);

// True when the welcome picture with the Chinese line goes with this language (1 and 3).
bool UsesChineseWelcome(int number);
