// The texts of the interface, read from the language file of the chosen language.
//
// Language files are INI files in the program folder's Language/ folder; sections are named
// after the window that shows the texts (DIALOG_VEXALO, PUBLIC, IMR_MENU ...) and keys are the
// decimal ids of controls, commands and messages. Nothing is cached: a language switch takes
// effect with the next lookup. A text that the current language's file lacks (the file, the
// section or the key) is taken from the English file, so a missing file or a language number
// outside 0..9 never blanks the interface.
#pragma once

#include <QString>

class CLangText {
public:
    // Full path of the current language file; empty until SetLanguage gives it one.
    QString path;
    // The section ReadSectionKey reads from; callers set it before a run of lookups.
    QString section;
    // 0..9 as chosen at start or by the language menu; other values are kept as given.
    int languageNumber = 0;

    // Sets the language number and, for 0..9, the path of that language's file; for any other
    // number the path stays as it was.
    void SetLanguage(int number);

    // The text of `key` in the current section (at most 259 characters); English when the
    // current file has none; empty when neither has it.
    QString ReadSectionKey(const QString& key) const;
    QString ReadSectionKey(int key) const { return ReadSectionKey(QString::number(key)); }
};

// The process-wide language texts.
extern CLangText g_langText;

// The file name (relative to the program folder) of a language number 0..9; empty otherwise.
QString LanguageFileName(int number);

// The text of `key` in `section` of the language file of `langText`, with the English
// fallback of ReadSectionKey.
QString LoadLangText(const CLangText& langText, const QString& section, const QString& key);
QString LoadLangText(const CLangText& langText, const QString& section, int key);

// Fills a language text that holds one integer placeholder ("%d", "%i" or "%u", with flags,
// width or length modifiers) with `value`. Only the first such placeholder is filled; "%%"
// gives "%", and any other '%' sequence a translator may have written ("%s", "%n" ...) is
// shown as it stands, so a text never reads arguments that are not there.
QString FormatLangText(const QString& text, int value);
